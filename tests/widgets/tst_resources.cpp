/*
 * Checks that the style sheets, fonts, pictures, animation and translations compiled into the
 * program can be opened, decoded and used. Most tests are table driven: a data slot fills rows
 * with paths or with folder and name pairs, and the matching test fetches one row and loads that
 * resource. Picture paths for the folder and name tables come from resourceImagePath, which also
 * takes the scale. The rows share no state, so one missing resource fails its own row and the
 * others still run. The last test needs no resource and covers how addWidgetClass edits a list of
 * style classes.
 */
#include "EklvTest.h"

#include "ZEBResourcePaths.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QMovie>
#include <QRegularExpression>
#include <QTranslator>

// Everything the program addresses under ":/Resources/..." must be compiled in and usable.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs slots by name: it calls X_data() first to fill the table, then X() once for
    // each row. Renaming one half of a pair breaks the link, and QFETCH then finds no data. A slot
    // without a _data partner, such as spinner(), runs once.
    void styleSheets_data();
    void styleSheets();
    void styleSheetImages_data();
    void styleSheetImages();
    void fonts_data();
    void fonts();
    void images_data();
    void images();
    void namedImages_data();
    void namedImages();
    void spinner();
    void translations_data();
    void translations();
    void styleClasses();
};

void TestResources::styleSheets_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("common") << ":/Resources/Qss/common.qss";
    QTest::newRow("title bar") << ":/Resources/Qss/TitleBar/titlebar.qss";
}

void TestResources::styleSheets()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Trimming first makes a sheet of nothing but blanks or line ends fail like an empty one.
    QVERIFY(!file.readAll().trimmed().isEmpty());
}

// Builds the table from the sheets themselves, so a picture newly named in either sheet is tested
// without an edit here.
void TestResources::styleSheetImages_data()
{
    QTest::addColumn<QString>("image");
    // Group 1 is the path between the brackets, without its quotes: url(":/a/b.png") and
    // url(:/a/b.png) both give :/a/b.png.
    const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)"));
    for (const QString sheet : {":/Resources/Qss/common.qss", ":/Resources/Qss/TitleBar/titlebar.qss"}) {
        QFile file(sheet);
        if (!file.open(QIODevice::ReadOnly))
            continue; // reported by styleSheets()
        // Latin-1 turns each byte into one character, so decoding cannot fail, and ASCII paths
        // come through unchanged.
        const QString text = QString::fromLatin1(file.readAll());
        auto it = url.globalMatch(text);
        while (it.hasNext()) {
            const QString image = it.next().captured(1);
            // The part after the sheet's last slash starts the row name, for example
            // "titlebar.qss: " and then the image path. An image named twice in a sheet gets two
            // rows.
            QTest::newRow(qPrintable(sheet.section('/', -1) + ": " + image)) << image;
        }
    }
}

void TestResources::styleSheetImages()
{
    // An image a style sheet names but the resources lack shows as nothing, silently.
    QFETCH(QString, image);
    QVERIFY2(!QImage(image).isNull(), qPrintable(image));
}

void TestResources::fonts_data()
{
    QTest::addColumn<QString>("path");
    // Written as the font loader registers them: no slash after the colon.
    for (const char* face : {"BoldItalic", "ExtraBold", "ExtraBoldItalic", "Italic", "Light", "LightItalic",
                             "Regular", "SemiBold", "SemiBoldItalic", "Bold"})
        QTest::newRow(face) << QStringLiteral(":Resources/fonts/OpenSans/OpenSans-%1.ttf").arg(face);
}

void TestResources::fonts()
{
    QFETCH(QString, path);
    // Checked apart from loading, so that a missing file and a file that is no usable font fail on
    // different lines.
    QVERIFY(QFile::exists(path));
    // Returns -1 when the font cannot be loaded; valid ids start at 0.
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY(id >= 0);
    // The list is searched for a whole entry, not a part of one: a face registered just as "Open
    // Sans Light" would fail here.
    QVERIFY2(QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Open Sans")),
             qPrintable(QFontDatabase::applicationFontFamilies(id).join(',')));
}

void TestResources::images_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    const QList<QPair<const char*, const char*>> images{
        // common style sheet
        {"Dialog", "IMG_Close"},
        {"Combobox", "IMG_ShowSmall"},
        // main window's window buttons
        {"TilteBar", "IMG_MaximinzeBtn"},
        {"TilteBar", "IMG_DMaximinzeBtn"},
        {"TilteBar", "IMG_Resize"},
        // recording thumbnail of the toast
        {"Home", "IMG_PlayButtonBig"},
        // combo box arrows
        {"Combobox", "IMG_Show"},
        {"Combobox", "IMG_Hide"},
        {"Combobox", "IMG_Show_Disable"},
        // check box states
        {"User", "IMG_CheckBox"},
        {"User", "IMG_CheckBoxFocus"},
        {"User", "IMG_CheckBoxChecked"},
        {"User", "IMG_ToggleChecked"},
    };
    for (const auto& image : images)
        QTest::newRow(qPrintable(QString("%1/%2").arg(image.first, image.second))) << image.first << image.second;
}

void TestResources::images()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    // Scale 1 is the reference that the larger scales are measured against.
    const QImage one(resourceImagePath(folder, name, 1));
    QVERIFY2(!one.isNull(), qPrintable(resourceImagePath(folder, name, 1)));
    QVERIFY(!one.size().isEmpty());
    for (int scale : {2, 3}) {
        const QString path = resourceImagePath(folder, name, scale);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // Both sides must grow exactly: a 16x12 picture needs 32x24 at scale 2 and 48x36 at scale
        // 3. A file rounded one pixel off fails.
        QCOMPARE(image.size(), one.size() * scale);
    }
}

void TestResources::namedImages_data()
{
    // Every picture the program names, by its folder (the tab icons and live buttons add "On"/"Off").
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    // The names of a folder form one string separated by single spaces. Adjacent literals are
    // joined as they stand, so each line that continues needs its trailing space; without it two
    // names would fuse into one. A double space would add a row with an empty name.
    const QList<QPair<const char*, const char*>> folders{
        {"AccessPermission", "IMG_Company IMG_Icon IMG_Key IMG_Warning"},
        {"Combobox", "IMG_Hide IMG_Show IMG_ShowSmall IMG_Show_Disable"},
        {"Dialog", "IMG_Close"},
        {"Home",
         "IMG_Action IMG_ActionOff IMG_Add16 IMG_ArrowDownSmall IMG_ArrowRightSmall IMG_CameraSmall "
         "IMG_CameraSmallOff IMG_Capture IMG_CaptureOff IMG_Caution IMG_DeleteCam IMG_DeleteSmall IMG_Drag "
         "IMG_DragCursor IMG_FHDOff IMG_FHDOn IMG_FullRecordANR IMG_FullRecordCalendar_NextHover "
         "IMG_FullRecordCalendar_NextOff IMG_FullRecordCalendar_NextOn IMG_FullRecordCalendar_PrevHover "
         "IMG_FullRecordCalendar_PrevOff IMG_FullRecordCalendar_PrevOn IMG_FullRecordCameraIn "
         "IMG_FullRecordCheckSmall IMG_FullRecordDL IMG_FullRecordDLFailed IMG_FullRecordDLSuccess "
         "IMG_FullRecordDownload IMG_FullRecordExCalenDarOff IMG_FullRecordExCalenDarOn "
         "IMG_FullRecordLineCenterOff IMG_FullRecordLineCenterOn IMG_FullRecordLineFinishOff "
         "IMG_FullRecordLineFinishOn IMG_FullRecordLineStartOff IMG_FullRecordLineStartOn "
         "IMG_FullRecordPlayer_ExitFullScreenOn IMG_FullRecordPlayer_FastForwardOff "
         "IMG_FullRecordPlayer_FastForwardOn IMG_FullRecordPlayer_FullScreenOn IMG_FullRecordPlayer_NextOff "
         "IMG_FullRecordPlayer_NextOn IMG_FullRecordPlayer_Pause IMG_FullRecordPlayer_Play "
         "IMG_FullRecordPlayer_PlayOff IMG_FullRecordPlayer_PreviousOff IMG_FullRecordPlayer_PreviousOn "
         "IMG_FullRecordPlayer_RewindOff IMG_FullRecordPlayer_RewindOn IMG_FullRecordPlayer_SpeedOn "
         "IMG_FullScreenExitWhite IMG_FullScreenWhite IMG_Grid16Off IMG_Grid16On IMG_Grid1Off IMG_Grid1On "
         "IMG_Grid4Off IMG_Grid4On IMG_GridBtn IMG_GridBtn_Dis IMG_HomeOn IMG_HomeOff IMG_LogoGrid "
         "IMG_ManagementOn IMG_ManagementOff IMG_MomentOn IMG_MomentOff IMG_Network IMG_Offline "
         "IMG_PlayButtonBig IMG_Record IMG_RecordOff IMG_RedCircle IMG_SidebarHide IMG_SidebarShow IMG_Stop "
         "IMG_UserMax IMG_ViewSmallOff"},
        {"ManageCamera", "IMG_Close IMG_Empty IMG_LogoGrid"},
        {"Moments",
         "IMG_ButtonPlayUpdate IMG_CAMError IMG_CAMNetwork IMG_Check IMG_Close IMG_Emty IMG_FCheck IMG_Filter "
         "IMG_FilterActive IMG_FilterDisable IMG_Folder IMG_FolderHover IMG_HButtonPlayUpdate IMG_LabelCapture "
         "IMG_LabelHuman IMG_LabelMotion IMG_LabelRecord IMG_UCheck IMG_UFCheck"},
        {"Notification", "IMG_Default IMG_Error"},
        {"Setting", "IMG_Empty IMG_Next"},
        {"TilteBar",
         "IMG_ArrowDownSmall IMG_BackOff IMG_BackOn IMG_Check IMG_CloseBtn IMG_Company IMG_DMaximinzeBtn "
         "IMG_Error IMG_Family IMG_Logo IMG_Logo_Mini IMG_MaximinzeBtn IMG_Minimize IMG_Next IMG_NextOff "
         "IMG_NextOn IMG_Notification IMG_NotificationOn IMG_Resize IMG_ShowSmall IMG_User IMG_setting"},
        {"User", "IMG_CheckBox IMG_CheckBoxChecked IMG_CheckBoxFocus IMG_Logo IMG_Logo_Mini IMG_ToggleChecked"},
    };
    for (const auto& folder : folders) {
        // The "Setting" entry, for instance, becomes the rows Setting/IMG_Empty and
        // Setting/IMG_Next.
        for (const QString& name : QString::fromLatin1(folder.second).split(' '))
            QTest::newRow(qPrintable(QString("%1/%2").arg(folder.first, name))) << folder.first << name;
    }
}

void TestResources::namedImages()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    // At every scale, and something drawn: an empty picture shows as a blank (or black) square.
    for (int scale : {1, 2, 3}) {
        const QString path = resourceImagePath(folder, name, scale);
        // Converting a null image gives a null image, so the check below still catches a failed
        // load. Formats without alpha become fully opaque, so such a picture counts as drawn
        // whatever its colours.
        const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(path));
        bool drawn = false;
        // Both loops stop at the first pixel that is not fully transparent, so just a blank
        // picture is scanned to its end.
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        }
        QVERIFY2(drawn, qPrintable(path));
    }
}

void TestResources::spinner()
{
    QMovie movie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"));
    QVERIFY(movie.isValid());
    QVERIFY2(movie.frameCount() > 1, qPrintable(QString::number(movie.frameCount())));
    // Every frame decodes, and the animation is not one picture repeated.
    QSet<uint> distinct;
    // The movie is never started, so no timer moves it: the first jump loads frame 0, and
    // frameCount() jumps visit each frame once.
    for (int i = 0; i < movie.frameCount(); ++i) {
        QVERIFY(movie.jumpToNextFrame());
        const QImage frame = movie.currentImage();
        QVERIFY2(!frame.isNull(), qPrintable(QString::number(i)));
        // Equal frames give equal hashes and collapse into one entry, so two entries prove that
        // two frames differ.
        distinct.insert(qHashBits(frame.constBits(), size_t(frame.sizeInBytes())));
    }
    QVERIFY(distinct.size() > 1);
}

void TestResources::translations_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("vi_VN") << ":/Resources/Language/vi_VN.qm";
    QTest::newRow("en_GB") << ":/Resources/Language/en_GB.qm";
}

void TestResources::translations()
{
    QFETCH(QString, path);
    QTranslator translator;
    QVERIFY(translator.load(path));
    // Asked separately from load(), because a catalogue without messages would translate nothing.
    QVERIFY(!translator.isEmpty());
}

// A plain QObject is enough, since the classes are kept as a string list in its "class" property.
// Adding "primary" twice leaves one entry, false as the last argument appends "wide", and true
// replaces the whole list with "only".
void TestResources::styleClasses()
{
    QObject o;
    addWidgetClass(&o, QStringLiteral("primary"));
    addWidgetClass(&o, QStringLiteral("primary"));
    addWidgetClass(&o, "class", QStringLiteral("wide"), false);
    QCOMPARE(o.property("class").toStringList(), (QStringList{"primary", "wide"}));
    addWidgetClass(&o, "class", QStringLiteral("only"), true);
    QCOMPARE(o.property("class").toStringList(), QStringList{"only"});
}

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included after
// it, as the next line does.
EKLV_TEST_MAIN(TestResources)
#include "tst_resources.moc"
