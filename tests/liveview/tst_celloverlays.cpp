/*
 * Checks the overlays of a camera cell (error, empty, loading, drop hint) and the grid chooser
 * with its menu rows, each widget on its own and without a camera service. The tests drive a
 * widget through setters, clicks or sent events and then compare texts, style sheets, sizes and
 * icon paths literally, so a changed wording or colour in a widget has to be changed here too. The
 * state shared between tests is the active input in ZEBConfig, which keeps the chooser closed and
 * is reset after each run.
 */
#include "EklvTest.h"

#include "CustomAction.h"
#include "ZEBButton.h"
#include "ZEBComGridChangeBtn.h"
#include "ZEBComMenu.h"
#include "ZEBConfig.h"
#include "ZEBGridUIDragOut.h"
#include "ZEBGridUIEmpty.h"
#include "ZEBGridUIError.h"
#include "ZEBGridUILoading.h"
#include "ZEBInputText.h"
#include "ZEBResourcePaths.h"

#include <QMovie>

using Err = ZEBCamProcessV2::eStreamErr;

namespace {
// Rebuilds the complete markup of the title label, so the comparison covers the style as well as
// the text. Qt reads #CCFFFFFF with alpha first: white at 0xCC, 204 of 255, which is 80 percent
// opaque.
QString titleHtml(const QString& text)
{
    return QStringLiteral("<div align='center' style='font-size: 20px; color: #CCFFFFFF; font-weight: normal; "
                          "font-style: normal; line-height: 1.4; letter-spacing: normal; '>%1</div>")
        .arg(text);
}
// The same for the description, in a smaller font and with alpha 0x80, 128 of 255, so about half
// opaque.
QString descriptionHtml(const QString& text)
{
    return QStringLiteral("<div align='center' style='font-size: 16px; font-weight: normal; font-style: normal; "
                          "line-height: 1.38; letter-spacing: normal; color: #80FFFFFF; '>%1</div>")
        .arg(text);
}
} // namespace

class TestCellOverlays : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after every data row, also after a failed one. chooserBlocked() registers
    // an input field that lives on its stack, and without the reset the configuration would keep a
    // pointer to a destroyed widget.
    void cleanup() { ZEBConfig::instance()->setActiveInput(nullptr); }

    void errorKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("button");
        // These two texts are used by several rows. Kind 0 expects exactly what kind 3 does, so
        // "no error" shows the no-package message if it is ever set.
        const QString paused = QStringLiteral("Tạm ngừng quan sát");
        const QString noPackage = QStringLiteral("Vui lòng nâng cấp gói để <br/>sử dụng tính năng.");
        QTest::newRow("0 no error") << 0 << "IMG_Caution" << paused << noPackage << "Làm mới";
        QTest::newRow("1 offline") << 1 << "IMG_Offline" << "Camera đang ngoại tuyến"
                                   << "Hãy chắc chắn rằng camera được bật và <br/>kết nối với Internet."
                                   << "Làm mới";
        QTest::newRow("2 connection lost")
            << 2 << "IMG_Network" << "Kết nối gián đoạn"
            << "Đã xảy ra lỗi kết nối, vui lòng <br/>kiểm tra lại đường truyền." << "Thử lại";
        QTest::newRow("3 no package") << 3 << "IMG_Caution" << paused << noPackage << "Làm mới";
        QTest::newRow("4 unpaid") << 4 << "IMG_Caution" << paused << "Vui lòng thanh toán để <br/>tiếp tục sử dụng."
                                  << "Làm mới";
        QTest::newRow("5 storage expired")
            << 5 << "IMG_Offline" << paused << "Gói lưu trữ đã hết hạn <br/>sử dụng." << "Làm mới";
        QTest::newRow("6 too many viewers")
            << 6 << "IMG_UserMax" << "Vượt số người xem đồng thời"
            << "Đã vượt số lượng người xem <br/>đồng thời trên camera." << "Làm mới";
    }
    void errorKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QString, description);
        QFETCH(QString, button);
        ZEBGridUIError overlay;
        // Read before a kind is set. The starting label equals the one of kind 2, so the other six
        // rows show that setErrorKind() really replaces the text.
        QCOMPARE(overlay.actionButton()->fullText(), QStringLiteral("Thử lại"));
        overlay.setErrorKind(Err(kind));
        QCOMPARE(overlay.iconPath(), imageHome(icon));
        QVERIFY(!overlay.iconLabel()->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(overlay.titleLabel()->text(), titleHtml(title));
        QCOMPARE(overlay.descriptionLabel()->text(), descriptionHtml(description));
        QCOMPARE(overlay.actionButton()->fullText(), button);

        // The action reopens whatever it reads.
        QSignalSpy action(&overlay, &ZEBGridUIError::snActionClick);
        overlay.actionButton()->click();
        QCOMPARE(action.count(), 1);
    }

    void errorKindOutsideChangesNothing()
    {
        ZEBGridUIError overlay;
        overlay.setErrorKind(ZEBCamProcessV2::CameraOffline);
        const QString title = overlay.titleLabel()->text();
        // 7 is one past the last kind in the table above and -1 one below the first. The offline
        // kind is set beforehand because its button text differs from that of a new overlay, so a
        // reset to the starting state would be noticed.
        for (int kind : {7, -1, 100}) {
            overlay.setErrorKind(Err(kind));
            QCOMPARE(overlay.titleLabel()->text(), title);
            QCOMPARE(overlay.iconPath(), imageHome(QStringLiteral("IMG_Offline")));
            QCOMPARE(overlay.actionButton()->fullText(), QStringLiteral("Làm mới"));
        }
    }

    void errorButtonLook()
    {
        ZEBGridUIError overlay;
        ZEBButton* button = overlay.actionButton();
        // The style sheet checked below selects the button by this object name; with another name
        // its rules would no longer apply.
        QCOMPARE(button->objectName(), QStringLiteral("m_mask_retry"));
        // Equal minimum and maximum fix the width, whatever the length of the text.
        QCOMPARE(button->minimumWidth(), 152);
        QCOMPARE(button->maximumWidth(), 152);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(button->styleSheet().startsWith(QStringLiteral("#m_mask_retry {font-size: 18px;")));
        QVERIFY(button->styleSheet().contains(QStringLiteral("#m_mask_retry:hover:pressed {")));
        QVERIFY(!overlay.titleLabel()->isEnabled());
        QVERIFY(!overlay.descriptionLabel()->isEnabled());
    }

    // The 16-cell grid shows only the title and the button, over the last picture.
    void compactFormOverLastImage()
    {
        QWidget cell;
        cell.resize(160, 90);
        auto* overlay = new ZEBGridUIError(&cell);
        overlay->setErrorKind(ZEBCamProcessV2::ConnectionLost);
        QPixmap last(40, 30);
        last.fill(Qt::red);
        overlay->slSetPixLstImg(last);
        overlay->hideDetails();
        overlay->resize(160, 90);
        cell.show();
        // isVisible() is true only when all ancestors are shown too, so the checks below would say
        // nothing about hideDetails() before the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        QVERIFY(!overlay->iconLabel()->isVisible());
        QVERIFY(!overlay->descriptionLabel()->isVisible());
        QVERIFY(overlay->titleLabel()->isVisible());
        QVERIFY(overlay->actionButton()->isVisible());
        // The picture is stretched to the overlay, whatever its shape.
        QCOMPARE(overlay->pixmap(Qt::ReturnByValue).size(), QSize(160, 90));
        // The picture is 4:3 and the new size 4:1. Scaling that kept the shape would give about 67
        // x 50 and fail; the pixel tested next is the middle of the stretched picture.
        overlay->resize(200, 50);
        QCOMPARE(overlay->pixmap(Qt::ReturnByValue).size(), QSize(200, 50));
        QCOMPARE(overlay->pixmap(Qt::ReturnByValue).toImage().pixelColor(100, 25), QColor(Qt::red));

        overlay->showDetails();
        QVERIFY(overlay->iconLabel()->isVisible());
        QVERIFY(overlay->descriptionLabel()->isVisible());
    }

    void emptyLogoPerGrid_data()
    {
        // The modes are applied in order to one widget, and the size is the one expected after the
        // last.
        QTest::addColumn<QList<int>>("modes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1") << QList<int>{1} << QSize(130, 175);
        QTest::newRow("4") << QList<int>{4} << QSize(64, 86);
        QTest::newRow("16") << QList<int>{16} << QSize(32, 43);
        // The last two rows start from different modes, 4 and 16, before the unsupported one. A
        // fallback to one fixed size could therefore not pass both.
        QTest::newRow("9 keeps the previous") << QList<int>{4, 9} << QSize(64, 86);
        QTest::newRow("0 keeps the previous") << QList<int>{16, 0} << QSize(32, 43);
    }
    void emptyLogoPerGrid()
    {
        QFETCH(QList<int>, modes);
        QFETCH(QSize, size);
        ZEBGridUIEmpty empty;
        for (int mode : modes)
            empty.slSetGridMode(mode);
        // Minimum and maximum are both compared because together they fix the size, so a layout
        // cannot stretch the logo.
        QCOMPARE(empty.logo()->minimumSize(), size);
        QCOMPARE(empty.logo()->maximumSize(), size);
        QVERIFY(!empty.logo()->pixmap(Qt::ReturnByValue).isNull());
    }

    void loadingSpins()
    {
        ZEBGridUILoading loading;
        QVERIFY(loading.spinner()->isValid());
        // The movie has to run from construction on, as the overlay is never shown here.
        QCOMPARE(loading.spinner()->state(), QMovie::Running);
        QCOMPARE(loading.spinner()->scaledSize(), QSize(28, 28));
        // The label must display the very movie that spinner() returns, not a second one.
        QCOMPARE(loading.movie(), loading.spinner());
    }

    void chooserRows()
    {
        ZEBComGridChangeBtn chooser(4);
        QStringList texts;
        QList<int> grids;
        // Collected in the order of rows(), which chooserMarksCurrentAndEmitsChoice() depends on
        // when it picks a row by index.
        for (CustomAction* row : chooser.rows()) {
            texts << row->text();
            grids << row->grid();
            QCOMPARE(row->textLabel()->text(), row->text());
        }
        QCOMPARE(texts, (QStringList{"1 camera", "4 camera", "16 camera"}));
        QCOMPARE(grids, (QList<int>{1, 4, 16}));
        QCOMPARE(chooser.menu()->actions().size(), 3);
        QCOMPARE(chooser.menu()->layoutDirection(), Qt::LeftToRight);
    }

    void chooserMarksCurrentAndEmitsChoice_data()
    {
        // current is a grid size, but pressed is an index into rows(): index 2 is the row for 16
        // cameras. An emitted value of 0 means that no signal is expected.
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("emitted");
        QTest::newRow("4 -> 16") << 4 << 2 << 16;
        QTest::newRow("16 -> 1") << 16 << 0 << 1;
        QTest::newRow("1 -> 4") << 1 << 1 << 4;
        QTest::newRow("current row again") << 4 << 1 << 0;
    }
    void chooserMarksCurrentAndEmitsChoice()
    {
        QFETCH(int, current);
        QFETCH(int, pressed);
        QFETCH(int, emitted);
        QWidget header;
        // Built with 1 and then changed, so that for 4 and 16 the mark must come from setGrid()
        // and not from the constructor.
        auto* chooser = new ZEBComGridChangeBtn(1, &header);
        chooser->setGrid(current);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QSignalSpy selected(chooser, &ZEBComGridChangeBtn::snSelectedGrid);

        QTest::mouseClick(chooser, Qt::LeftButton);
        QTRY_VERIFY(chooser->menu()->isVisible());
        // State 3 marks the current grid. With 4 current the rows must read 0, 3, 0.
        for (CustomAction* row : chooser->rows())
            QCOMPARE(row->state(), row->grid() == current ? 3 : 0);

        QTest::mouseClick(chooser->rows().at(pressed), Qt::LeftButton);
        // Pressing the row that is already current must stay silent, so receivers do not rebuild
        // an unchanged grid.
        if (emitted == 0) {
            QCOMPARE(selected.count(), 0);
        } else {
            QCOMPARE(selected.count(), 1);
            QCOMPARE(selected.at(0).at(0).toInt(), emitted);
        }
        // Closes the menu in any case, so the test does not depend on a choice closing it.
        chooser->menu()->hide();
    }

    void chooserBlocked_data()
    {
        QTest::addColumn<bool>("disabled");
        QTest::newRow("view not editable") << true;
        QTest::newRow("a name being edited") << false;
    }
    void chooserBlocked()
    {
        QFETCH(bool, disabled);
        QWidget header;
        auto* chooser = new ZEBComGridChangeBtn(4, &header);
        // A stack object with a parent. It is declared after header, so it is destroyed first and
        // leaves the parent's child list; in the opposite order header would try to delete it.
        ZEBInputText edit(ZEBInputText::Plain, QString(), &header);
        if (disabled) {
            chooser->setGridDisabled();
            QCOMPARE(chooser->iconPath(), imageHome(QStringLiteral("IMG_GridBtn_Dis")));
        } else {
            ZEBConfig::instance()->setActiveInput(&edit);
        }
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QTest::mouseClick(chooser, Qt::LeftButton);
        // Gives a menu opened through a posted event the chance to appear, so that the check below
        // does not pass merely by being early.
        QCoreApplication::processEvents();
        QVERIFY(!chooser->menu()->isVisible());
    }

    void rowStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("icon");
        // Hovered and current share text colour and icon and differ only in the background, white
        // with alpha 0x05 against 0x1a, that is 5 and 26 of 255.
        QTest::newRow("normal") << 0 << "#00ffffff" << "#7d7d7d" << "IMG_Grid16Off";
        QTest::newRow("hovered") << 1 << "#05ffffff" << "#ccffffff" << "IMG_Grid16On";
        QTest::newRow("current") << 3 << "#1affffff" << "#ccffffff" << "IMG_Grid16On";
    }
    void rowStates()
    {
        QFETCH(int, state);
        QFETCH(QString, background);
        QFETCH(QString, colour);
        QFETCH(QString, icon);
        CustomAction row(16);
        QCOMPARE(row.minimumWidth(), 143);
        row.setState(state);
        QCOMPARE(row.state(), state);
        QCOMPARE(row.styleSheet(), QStringLiteral("padding: 8px;background-color: %1;").arg(background));
        QCOMPARE(row.textLabel()->styleSheet(),
                 QStringLiteral("font-size: 14px;font-weight: normal;font-style: normal;color: %1;"
                                "padding: 0px 8px 0px 0px")
                     .arg(colour));
        QCOMPARE(row.iconPath(), imageHome(icon));

        // Another value is kept without a new look.
        const QString style = row.styleSheet();
        row.setState(2);
        QCOMPARE(row.state(), 2);
        QCOMPARE(row.styleSheet(), style);
    }

    // The events are sent straight to a row that is never shown, so the real pointer has no
    // influence. Enter and leave switch between 0 and 1, but state 3 must survive both, or the
    // current row would lose its mark when the pointer passes over it.
    void rowHoverKeepsCurrent()
    {
        CustomAction row(1);
        QEvent enter(QEvent::Enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&row, &enter);
        QCOMPARE(row.state(), 1);
        QApplication::sendEvent(&row, &leave);
        QCOMPARE(row.state(), 0);
        row.setState(3);
        QApplication::sendEvent(&row, &enter);
        QCOMPARE(row.state(), 3);
        QApplication::sendEvent(&row, &leave);
        QCOMPARE(row.state(), 3);
    }

    void dropHint_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("style");
        // Alpha 0x99 is 153 of 255, so black at 60 percent leaves the camera picture visible
        // below. The other colour has no alpha part and covers the cell completely.
        QTest::newRow("over a camera: dimmed") << 1 << "background-color: #99000000";
        QTest::newRow("over an empty cell") << 0 << "background-color: #1a1b1d";
    }
    void dropHint()
    {
        QFETCH(int, mode);
        QFETCH(QString, style);
        QWidget cell;
        cell.resize(300, 200);
        auto* hint = new ZEBGridUIDragOut(&cell);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        // Showing a parent also shows its children unless they were hidden explicitly, so the hint
        // has to hide itself when it is created.
        QVERIFY(!hint->isVisible());
        QVERIFY(hint->testAttribute(Qt::WA_TranslucentBackground));

        QSignalSpy modeChanged(hint, &ZEBGridUIDragOut::modeChanged);
        // setProperty() returns true only for a property declared in the class; a merely dynamic
        // one would give false.
        QVERIFY(hint->setProperty("mode", mode));
        // Both rows expect one signal, so a setter that ignores equal values must start with a
        // mode that is neither 0 nor 1.
        QCOMPARE(modeChanged.count(), 1);
        QCOMPARE(hint->styleSheet(), style);

        hint->slShow();
        QVERIFY(hint->isVisible());
        // slShow() fits the hint to its parent cell. The icon of 40 x 40 is centred in it: (300 -
        // 40) / 2 = 130 and (200 - 40) / 2 = 80.
        QCOMPARE(hint->geometry(), QRect(0, 0, 300, 200));
        QCOMPARE(hint->icon()->geometry(), QRect(130, 80, 40, 40));
        // Showing the hint alone does not highlight it; that takes the status Over, and Away
        // removes the highlight while the hint itself stays.
        QVERIFY(!hint->highlight()->isVisible());

        hint->setStatus(ZEBGridUIDragOut::Over);
        QVERIFY(hint->highlight()->isVisible());
        QCOMPARE(hint->highlight()->size(), QSize(300, 200));
        hint->setStatus(ZEBGridUIDragOut::Away);
        QVERIFY(!hint->highlight()->isVisible());

        hint->slHide();
        QVERIFY(!hint->isVisible());
    }
};

EKLV_TEST_MAIN(TestCellOverlays)
#include "tst_celloverlays.moc"
