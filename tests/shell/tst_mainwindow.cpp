/*
 * Builds the real main window once, with a local server for its title icon and a database in the
 * working folder, and then checks its look, layouts, masks, title bar and start-up effects. The
 * tests share that window and run in the order declared: the login layout is checked first, then
 * the switch to the logged-in layout and back. Changes that settle through the event loop are
 * polled with QTRY macros, and the rest are compared at once.
 */
#include "LocalRestServer.h"

#include "AppStyle.h"
#include "DbManager.h"
#include "EklvTest.h"
#include "FramelessWindow.h"
#include "MaskWidget.h"
#include "WindowDragger.h"
#include "ZEBFontLoader.h"
#include "ZEBPageView.h"
#include "ZEBShellHooks.h"
#include "ZEBTitleWidgets.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

// Runs on a real X server (Xvfb, no window manager): the window must show without activation.
class TestMainWindow : public QObject
{
    Q_OBJECT
private:
    FramelessWindow* window = nullptr;
    // Counts calls of the searchDevices hook; noLanSearchWithoutUseLocal expects it to stay at
    // zero.
    int searches = 0;
    std::unique_ptr<LocalRestServer> service;

    // Recorded right after the window is built, because a later use of DbManager by a test could
    // create the file itself and hide the difference.
    bool m_databaseAfterConstruction = false;

    static QString databaseFile() { return QDir::currentPath() + QStringLiteral("/eKLVCamera.sqlite"); }
    // Looks a title bar button up by object name; a renamed button gives null, and the callers
    // dereference the result unchecked.
    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        // QApplication takes ownership of the style, so it is not deleted here.
        auto* style = new AppStyle;
        QApplication::setStyle(style);
        QApplication::setPalette(style->standardPalette());
        // Replaces the device search with a counter, so a started search shows up as a number.
        ZEBShellHooks::instance().searchDevices = [this]() { ++searches; };
        service = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
        QVERIFY(service->valid());
        // A real PNG is encoded in memory, so titleIconFetched has a known size of 24 x 24 to
        // compare.
        QImage icon(24, 24, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        ScriptedReply reply;
        reply.body = png.toStdString();
        reply.contentType = "image/png";
        service->script("/media/images/desktop/icon_title_1.4.0_3x.png", reply);
        // Set before the window exists, so that its icon request goes to the local server.
        qputenv("EKLV_BASE_URL", service->url("http", "/").toUtf8());
        DbManager::setPreferredFolderForTests(QDir::currentPath());
        // A file left by an earlier run would make the check after construction pass even if the
        // window had opened nothing.
        QVERIFY(!QFile::exists(databaseFile()));
        window = FramelessWindow::instance();
        // Built without anything asking for the database: the window opened it itself.
        m_databaseAfterConstruction = QFile::exists(databaseFile());
        window->setPageView(ZEBPageView::instance());
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void applicationStyle()
    {
        // Each of the three colours is read from a different colour group, so a palette filled for
        // only one state fails.
        const QPalette pal = QApplication::palette();
        QCOMPARE(pal.color(QPalette::Active, QPalette::Window), QColor("#202124"));
        QCOMPARE(pal.color(QPalette::Inactive, QPalette::Dark), QColor("#33353a"));
        QCOMPARE(pal.color(QPalette::Disabled, QPalette::AlternateBase), QColor(255, 255, 255, 0x33));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Open Sans"));
        QCOMPARE(ZEBFontLoader::instance()->registeredCount(), 10);
        QVERIFY(qApp->styleSheet().contains(QLatin1String(".commonBanner")));
    }

    void loginLayoutIsSmallCentredAndVisible()
    {
        QCOMPARE(window->size(), QSize(924, 520));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Both rectangles are in screen coordinates, so their centres can be compared directly.
        QCOMPARE(window->frameGeometry().center(), screen.center());
        QTRY_COMPARE(window->windowOpacity(), 1.0);
        // In this layout maximize is shown but disabled, while restore, settings and back are
        // hidden.
        QVERIFY(button("maximizeButton")->isVisible());
        QVERIFY(!button("maximizeButton")->isEnabled());
        QVERIFY(!button("restoreButton")->isVisible());
        QVERIFY(!button("settingButton")->isVisible());
        QVERIFY(!button("back")->isVisible());
        QCOMPARE(window->titleBar()->height(), 32);
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    }

    void blockMaskCoversWindow()
    {
        window->slShowBlockMask();
        QWidget* mask = window->blockMask();
        QVERIFY(mask->isVisible());
        QCOMPARE(mask->size(), window->size());
        // The mask's position is compared in screen coordinates, so moving the window without the
        // mask would leave part of it uncovered.
        QCOMPARE(mask->pos(), window->mapToGlobal(QPoint(0, 0)));
        window->slHideBlockMask();
        QVERIFY(!mask->isVisible());
    }

    void dialogMaskFollowsFrame()
    {
        // This mask is a child of the inner frame, unlike the block mask, so its size is held
        // against the frame and not the window.
        QCOMPARE(MaskWidget::instance()->parentWidget(), window->windowFrame());
        QCOMPARE(MaskWidget::instance()->size(), window->windowFrame()->size());
        // The comparison includes the order of the names.
        QCOMPARE(MaskWidget::instance()->names(),
                 (QStringList{QStringLiteral("ZEBDialog"), QStringLiteral("ZEBDlgChangePassword")}));
    }

    void loggedInLayoutFillsWorkArea()
    {
        window->setConfigFrameless(true);
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect g = screen->geometry();
        // The normal size is 95 percent of the whole screen, each side rounded: 1920 x 1080 would
        // give 1824 x 1026. It also serves as the smallest size for resizing.
        QCOMPARE(window->normalSize(), QSize(qRound(g.width() * 0.95), qRound(g.height() * 0.95)));
        QCOMPARE(window->minimumResizeSize(), window->normalSize());
        // The window itself fills the available area, which can be smaller than the screen
        // geometry used above.
        QTRY_COMPARE(window->size(), screen->availableGeometry().size());
        // The dialog mask grows with the frame, not only with the window.
        QTRY_COMPARE(MaskWidget::instance()->size(), window->windowFrame()->size());
        QCOMPARE(window->titleBar()->height(), 48);
        QVERIFY(button("restoreButton")->isVisible());
        QVERIFY(!button("maximizeButton")->isVisible());
        QVERIFY(button("settingButton")->isVisible());
        QVERIFY(button("back")->isVisible());
        QVERIFY(!button("back")->isEnabled());
    }

    void backToLoginLayout()
    {
        // Depends on loggedInLayoutFillsWorkArea having left the window in the logged-in layout.
        window->setConfigFrameless(false);
        QTRY_COMPARE(window->size(), QSize(924, 520));
        QVERIFY(!window->isLoggedInLayout());
        QVERIFY(!button("restoreButton")->isVisible());
    }

    void titleIconFetched()
    {
        QTRY_VERIFY(!window->titleIcon().isNull());
        QCOMPARE(window->titleIcon().size(), QSize(24, 24));
        // One hit in total: the layout changes of the earlier tests did not fetch the icon again.
        QCOMPARE(service->hits("/media/images/desktop/icon_title_1.4.0_3x.png"), 1);
    }

    // Company names come from the service: markup in one is shown as written.
    void companyNameIsShownAsWritten()
    {
        // A QLabel left at its default text format would detect these tags and render them as rich
        // text.
        const QString markup = QStringLiteral("<b>Kho</b><img src=\"x.png\">");
        window->company()->setName(markup);
        QCOMPARE(window->company()->name(), markup);
        QLabel* shown = nullptr;
        // The label is found by its text, so the test needs no object name for it.
        for (QLabel* label : window->company()->findChildren<QLabel*>()) {
            if (label->text() == markup)
                shown = label;
        }
        QVERIFY(shown);
        QCOMPARE(shown->textFormat(), Qt::PlainText);
    }

    void databaseOpenedWhileBuilt()
    {
        QVERIFY(m_databaseAfterConstruction);
        // The window must have used the folder set in initTestCase and not a default location.
        QCOMPARE(DbManager::instance()->databasePath(), databaseFile());
        QVERIFY(DbManager::instance()->database().isOpen());
        const QStringList tables = DbManager::instance()->database().tables();
        // The table name doubles as the failure message, so a missing table is named in the
        // output.
        for (const char* table : {"VERSIONDB", "tbl_view_mode", "tbl_user_moment"})
            QVERIFY2(tables.contains(QLatin1String(table)), table);
    }

    void noLanSearchWithoutUseLocal()
    {
        // USE_LOCAL defaults to 0: the timer never starts.
        QVERIFY(!window->lanSearchTimer()->isActive());
        // Gives events already queued a chance to run, so a search posted during start-up would be
        // counted before the check.
        QCoreApplication::processEvents();
        QCOMPARE(searches, 0);
    }
};

EKLV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
