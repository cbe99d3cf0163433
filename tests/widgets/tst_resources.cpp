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
    void styleSheets_data();
    void styleSheets();
    void styleSheetImages_data();
    void styleSheetImages();
    void fonts_data();
    void fonts();
    void images_data();
    void images();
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
    QVERIFY(!file.readAll().trimmed().isEmpty());
}

void TestResources::styleSheetImages_data()
{
    QTest::addColumn<QString>("image");
    const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?([^'\")]+)['\"]?\\s*\\)"));
    for (const QString sheet : {":/Resources/Qss/common.qss", ":/Resources/Qss/TitleBar/titlebar.qss"}) {
        QFile file(sheet);
        if (!file.open(QIODevice::ReadOnly))
            continue; // reported by styleSheets()
        const QString text = QString::fromLatin1(file.readAll());
        auto it = url.globalMatch(text);
        while (it.hasNext()) {
            const QString image = it.next().captured(1);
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
    QVERIFY(QFile::exists(path));
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY(id >= 0);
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
    const QImage one(resourceImagePath(folder, name, 1));
    QVERIFY2(!one.isNull(), qPrintable(resourceImagePath(folder, name, 1)));
    QVERIFY(!one.size().isEmpty());
    for (int scale : {2, 3}) {
        const QString path = resourceImagePath(folder, name, scale);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), one.size() * scale);
    }
}

void TestResources::spinner()
{
    QMovie movie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"));
    QVERIFY(movie.isValid());
    QVERIFY2(movie.frameCount() > 1, qPrintable(QString::number(movie.frameCount())));
    // Every frame decodes, and the animation is not one picture repeated.
    QSet<uint> distinct;
    for (int i = 0; i < movie.frameCount(); ++i) {
        QVERIFY(movie.jumpToNextFrame());
        const QImage frame = movie.currentImage();
        QVERIFY2(!frame.isNull(), qPrintable(QString::number(i)));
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
    QVERIFY(!translator.isEmpty());
}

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

EKLV_TEST_MAIN(TestResources)
#include "tst_resources.moc"
