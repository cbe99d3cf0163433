#include "EklvTest.h"

#include "ZEBComImage.h"
#include "ZEBLiveButton.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBRecordThumnail.h"
#include "ZEBResourcePaths.h"
#include "ZEBSingleLive.h"
#include "ZEBStreamLiveBar.h"

#include <QHBoxLayout>
#include <QLabel>

// Stands for the cell in picture-in-picture: the indicator follows its moves.
class PipCell : public QWidget
{
    Q_OBJECT
signals:
    void snEMove();
};

class TestLiveControls : public QObject
{
    Q_OBJECT
private:
    static void tick(ZEBRecordButtonV2* button, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QVERIFY(QMetaObject::invokeMethod(button, "slUiTimeout"));
    }
    static void pressOn(QWidget* target, QWidget* child)
    {
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, child->geometry().center());
    }

private slots:
    void cleanup()
    {
        ZEBRecordButtonV2::setCountdownMsForTest(0);
        ZEBRecordButtonV2::setPlacement({});
        ZEBLiveButton::setClickLockMsForTest(0);
    }

    void format_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 90000 << "1:30";
        QTest::newRow("one minute") << 60000 << "1:00";
        QTest::newRow("below a minute") << 59000 << "0:59";
        QTest::newRow("leading zero") << 9000 << "0:09";
        QTest::newRow("end") << 0 << "0:00";
        QTest::newRow("part of a second") << 61500 << "1:01";
    }
    void format()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(ZEBRecordButtonV2::format(ms), text);
    }

    void indicatorLook()
    {
        ZEBRecordButtonV2 button;
        QVERIFY(button.isHidden());
        QCOMPARE(button.sizeHint(), QSize(111, 36));
        QCOMPARE(button.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(button.dot()->size(), QSize(8, 8));
        QCOMPARE(button.stopIcon()->minimumSize(), QSize(24, 24));
        QVERIFY(!button.stopIcon()->pixmap(Qt::ReturnByValue).isNull());
    }

    // Real intervals: a tick per second, the stop 91 s after the start.
    void indicatorStartsTimers()
    {
        ZEBRecordButtonV2 button;
        button.start();
        QVERIFY(button.isRunning());
        QVERIFY(!button.isHidden());
        QCOMPARE(button.text(), QStringLiteral("1:30"));
        QCOMPARE(button.remainingMs(), 90000);
        QCOMPARE(button.uiInterval(), 1000);
        QCOMPARE(button.processInterval(), 91000);
        button.slStop(false);
    }

    // Step by step: 1:30 down to 0:00, 0:00 for one more second, hidden at the tick after it; the stop
    // is the process timer's.
    void indicatorCountsDown()
    {
        ZEBRecordButtonV2 button;
        QSignalSpy stopped(&button, &ZEBRecordButtonV2::snStop);
        button.start();
        tick(&button);
        QCOMPARE(button.text(), QStringLiteral("1:29"));
        tick(&button, 29);
        QCOMPARE(button.text(), QStringLiteral("1:00"));
        tick(&button);
        QCOMPARE(button.text(), QStringLiteral("0:59"));
        tick(&button, 50);
        QCOMPARE(button.text(), QStringLiteral("0:09"));
        tick(&button, 9);
        QCOMPARE(button.text(), QStringLiteral("0:00"));
        QVERIFY(!button.isHidden());
        QVERIFY(button.isRunning());
        tick(&button);
        QVERIFY(button.isHidden());
        QCOMPARE(button.text(), QStringLiteral("0:00"));
        QCOMPARE(stopped.count(), 0);
        QVERIFY(QMetaObject::invokeMethod(&button, "slProcessTimeout"));
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toBool(), true);
        QVERIFY(!button.isRunning());
    }

    // Left to run on a shortened clock, the recording ends by itself with the time-off flag.
    void indicatorStopsAfter91Ticks()
    {
        ZEBRecordButtonV2::setCountdownMsForTest(900);
        ZEBRecordButtonV2 button;
        QSignalSpy stopped(&button, &ZEBRecordButtonV2::snStop);
        button.start();
        QCOMPARE(button.uiInterval(), 10);
        QCOMPARE(button.processInterval(), 910);
        QTRY_COMPARE(stopped.count(), 1);
        QCOMPARE(stopped.at(0).at(0).toBool(), true);
        QVERIFY(button.isHidden());
        QVERIFY(!button.isRunning());
    }

    void indicatorRestartsFrom90()
    {
        ZEBRecordButtonV2 button;
        button.start();
        tick(&button, 20);
        QCOMPARE(button.text(), QStringLiteral("1:10"));
        button.start();
        QCOMPARE(button.text(), QStringLiteral("1:30"));
        QCOMPARE(button.remainingMs(), 90000);
        QVERIFY(button.isRunning());
        button.slStop(false);
    }

    void onlyStopIconStops_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("stops");
        QTest::newRow("stop icon") << "stop" << 1;
        QTest::newRow("dot") << "dot" << 0;
        QTest::newRow("time") << "text" << 0;
    }
    void onlyStopIconStops()
    {
        QFETCH(QString, target);
        QFETCH(int, stops);
        QWidget header;
        auto* layout = new QHBoxLayout(&header);
        auto* button = new ZEBRecordButtonV2(&header);
        layout->addWidget(button);
        header.show();
        button->start();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QSignalSpy stopped(button, &ZEBRecordButtonV2::snStop);
        QWidget* child = target == QLatin1String("stop") ? button->stopIcon()
                         : target == QLatin1String("dot") ? button->dot()
                                                          : static_cast<QWidget*>(button->textLabel());
        pressOn(button, child);
        QCOMPARE(stopped.count(), stops);
        if (stops) {
            QCOMPARE(stopped.at(0).at(0).toBool(), false);
            QVERIFY(button->isHidden());
            QVERIFY(!button->isRunning());
        } else {
            QVERIFY(button->isRunning());
        }
    }

    void pipFollowsCellAndComesBack()
    {
        QWidget header;
        auto* headerLayout = new QHBoxLayout(&header);
        auto* button = new ZEBRecordButtonV2(&header);
        headerLayout->addWidget(button);
        PipCell cell;
        cell.resize(224, 126);
        cell.move(300, 200);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QList<QWidget*> insertedBack;
        ZEBRecordButtonV2::setPlacement({[&cell]() -> QWidget* { return &cell; },
                                         [&insertedBack, &header, headerLayout](QWidget* w) {
                                             insertedBack << w;
                                             w->setParent(&header);
                                             headerLayout->addWidget(w);
                                         }});
        header.show();
        button->start();
        QSignalSpy pipChanged(button, &ZEBRecordButtonV2::snIsPipChanged);

        button->setIsPip(true);
        QCOMPARE(pipChanged.count(), 1);
        QVERIFY(button->isPip());
        QCOMPARE(button->parentWidget(), &cell);
        // A tool window of the small window: above it and the main window, not above other programs.
        QVERIFY(button->isWindow());
        QCOMPARE(button->windowType(), Qt::Tool);
        QVERIFY(!(button->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(button->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(button->pipPos(), QPoint((224 - 111) / 2, 126 - 36 - 8));
        QVERIFY(button->isVisible());
        QCOMPARE(button->pos(), cell.mapToGlobal(QPoint(0, 0)) + button->pipPos());

        // The user drags the small window: the indicator keeps its place on it.
        cell.move(350, 260);
        emit cell.snEMove();
        QCOMPARE(button->pos(), cell.mapToGlobal(QPoint(0, 0)) + button->pipPos());

        button->setIsPip(true);
        QCOMPARE(pipChanged.count(), 1);

        // Back into the header, hidden as the recording stopped meanwhile.
        button->slStop(false);
        button->setIsPip(false);
        QCOMPARE(insertedBack, QList<QWidget*>{button});
        QCOMPARE(button->parentWidget(), &header);
        QVERIFY(!button->isWindow());
        QVERIFY(button->isHidden());
        // No longer tied to the cell's moves.
        const QPoint at = button->pos();
        emit cell.snEMove();
        QCOMPARE(button->pos(), at);
    }

    void pipWithoutCellStaysInHeader()
    {
        QWidget header;
        auto* layout = new QHBoxLayout(&header);
        auto* button = new ZEBRecordButtonV2(&header);
        layout->addWidget(button);
        header.show();
        button->start();
        button->setIsPip(true);
        QCOMPARE(button->parentWidget(), &header);
        QVERIFY(!button->isWindow());
        QVERIFY(button->isVisible());
        button->slStop(false);
    }

    void liveButtonStates()
    {
        ZEBLiveButton button(QStringLiteral("IMG_Capture"), QStringLiteral("Chụp lại"));
        QCOMPARE(button.sizeHint(), QSize(116, 36));
        // Built inactive.
        QCOMPARE(button.state(), int(ZEBLiveButton::Inactive));
        QCOMPARE(button.iconPath(), imageHome(QStringLiteral("IMG_CaptureOff")));
        QVERIFY(button.textLabel()->text().contains(QStringLiteral("color: rgba(255, 255, 255, 0.2);'>Chụp lại</div>")));
        button.setActive(true);
        QCOMPARE(button.state(), int(ZEBLiveButton::Normal));
        QCOMPARE(button.iconPath(), imageHome(QStringLiteral("IMG_Capture")));
        QCOMPARE(button.textLabel()->text(),
                 QStringLiteral("<div style = 'font-size: 14px;font-weight: normal;font-stretch: normal;"
                                "font-style: normal;letter-spacing: normal;text-align: left;"
                                "color: rgba(255, 255, 255, 0.8);'>Chụp lại</div>"));

        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.state(), int(ZEBLiveButton::Hovered));
        QApplication::sendEvent(&button, &leave);
        QCOMPARE(button.state(), int(ZEBLiveButton::Normal));
        button.setActive(false);
        QApplication::sendEvent(&button, &enter);
        QCOMPARE(button.state(), int(ZEBLiveButton::Inactive));
    }

    void liveButtonClickLock()
    {
        ZEBLiveButton::setClickLockMsForTest(50);
        ZEBLiveButton button(QStringLiteral("IMG_Record"), QStringLiteral("Ghi hình"));
        button.resize(button.sizeHint());
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &ZEBLiveButton::snClicked);

        // Inactive: presses are ignored, yet the widget stays enabled.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(button.isEnabled());

        button.setActive(true);
        QTest::mousePress(&button, Qt::LeftButton);
        // The click acts on the press.
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(button.state(), int(ZEBLiveButton::Pressed));
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(button.state(), int(ZEBLiveButton::Hovered));
        QVERIFY(!button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        QTRY_VERIFY(button.isEnabled());
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 2);
    }

    void liveButtonLockIsOneSecond()
    {
        ZEBLiveButton button(QStringLiteral("IMG_Record"), QStringLiteral("Ghi hình"));
        button.setActive(true);
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        const QTimer& lock = button.clickLock();
        QVERIFY(lock.isActive());
        QVERIFY(lock.isSingleShot());
        QCOMPARE(lock.interval(), 1000);
    }

    void liveBarMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("image");
        QTest::newRow("HD") << "HD" << imageHome(QStringLiteral("IMG_FHDOff"));
        QTest::newRow("FHD") << "FHD" << imageHome(QStringLiteral("IMG_FHDOn"));
        QTest::newRow("other label") << "SD" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void liveBarMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, image);
        ZEBStreamLiveBar bar;
        QCOMPARE(bar.height(), 32);
        QCOMPARE(bar.modeImage()->imagePath(), imageHome(QStringLiteral("IMG_FHDOff")));
        bar.slSetMode(QStringLiteral("FHD"));
        bar.slSetMode(mode);
        QCOMPARE(bar.modeImage()->imagePath(), image);
        QCOMPARE(bar.modeImage()->imageLabel()->pixmap(Qt::ReturnByValue).isNull(),
                 image.isEmpty());
    }

    void liveBarFullScreenAndClicks()
    {
        ZEBStreamLiveBar bar;
        bar.resize(600, 32);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.fullScreenImage()->imagePath(), imageHome(QStringLiteral("IMG_FullScreenWhite")));
        bar.slSetFullScreens(true);
        QCOMPARE(bar.fullScreenImage()->imagePath(), imageHome(QStringLiteral("IMG_FullScreenExitWhite")));
        bar.slSetFullScreens(false);
        QCOMPARE(bar.fullScreenImage()->imagePath(), imageHome(QStringLiteral("IMG_FullScreenWhite")));

        QSignalSpy mode(&bar, &ZEBStreamLiveBar::snModeClicked);
        QSignalSpy fullScreen(&bar, &ZEBStreamLiveBar::snFullScrClicked);
        QTest::mouseClick(bar.modeImage(), Qt::LeftButton);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(fullScreen.count(), 0);
        QTest::mouseClick(bar.fullScreenImage(), Qt::LeftButton);
        QCOMPARE(fullScreen.count(), 1);
        QCOMPARE(mode.count(), 1);
    }

    void singleLiveHideAndShow()
    {
        QWidget home;
        auto* container = new ZEBSingleLive(&home);
        QCOMPARE(ZEBSingleLive::instance().data(), container);
        QVERIFY(container->isHidden());
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        QSignalSpy shown(container, &ZEBSingleLive::snShown);
        QSignalSpy hidden(container, &ZEBSingleLive::snHide);

        container->show();
        QCOMPARE(shown.count(), 1);
        // The first hide after creation says nothing.
        container->hide();
        QCOMPARE(hidden.count(), 0);
        container->show();
        QCOMPARE(shown.count(), 2);
        container->hide();
        QCOMPARE(hidden.count(), 1);

        delete container;
        QVERIFY(!ZEBSingleLive::instance());
    }

    void thumbnailPaintsPictureUnderPlayIcon()
    {
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("thumb.png"));
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(QColor(Qt::green));
        QVERIFY(picture.save(path));

        ZEBRecordThumnail thumb(path);
        QCOMPARE(thumb.sizeHint(), QSize(118, 66));
        QCOMPARE(thumb.playIcon()->geometry(), QRect(12, 0, 94, 66));
        QVERIFY(!thumb.playIcon()->pixmap(Qt::ReturnByValue).isNull());
        thumb.resize(thumb.sizeHint());
        const QImage shot = thumb.grab().toImage();
        // Left of the play icon the picture shows; its rounded corner does not.
        QCOMPARE(shot.pixelColor(6, 33), QColor(Qt::green));
        QVERIFY(shot.pixelColor(0, 0) != QColor(Qt::green));

        ZEBRecordThumnail missing(QStringLiteral("/nonexistent/none.png"));
        missing.resize(missing.sizeHint());
        QVERIFY(missing.grab().toImage().pixelColor(6, 33) != QColor(Qt::green));
    }
};

EKLV_TEST_MAIN(TestLiveControls)
#include "tst_livecontrols.moc"
