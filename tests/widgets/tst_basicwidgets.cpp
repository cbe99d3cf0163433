/*
 * Qt Test cases that check a button, banner, checkbox, combo box, elided label, progress bar and
 * menu through their properties, their signals and the pixels they paint. A slot ending in _data
 * fills a table, and Qt Test then runs the slot of the same name once per row, which reads its
 * columns with QFETCH. Two helpers carry the shared work: renderOf() paints a widget into an
 * image, and showAndFocus() makes a window active before giving a child the focus. Tests build
 * their widgets locally, while the hook in ZEBWidgetHooks outlives a test and is cleared by
 * cleanup().
 */
#include "EklvTest.h"

#include "ZEBBanner.h"
#include "ZEBButton.h"
#include "ZEBCheckBox.h"
#include "ZEBComMenu.h"
#include "ZEBCombobox.h"
#include "ZEBElidedLabel.h"
#include "ZEBProgressbar.h"
#include "ZEBResourcePaths.h"
#include "ZEBWidgetHooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace {

// Has to be long enough that a half or a third of its width cuts it but still leaves some
// characters before the ellipsis.
const QString kCaption = QStringLiteral("Continue with the selected company");

// Records the keys and presses that reach it, to tell whether a child let one through.
class EventSink : public QWidget
{
public:
    QList<int> keys;
    int presses = 0;

protected:
    // Qt hands a key event that a child ignores to its parent, so an entry here means the child
    // ignored the key. The base class is not called, so the event stays accepted and stops here.
    // Releases are not recorded: one keyClick() gives one entry.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
    void mousePressEvent(QMouseEvent* e) override { ++presses; }
};

// Paints synchronously without the widget having to be shown, so a test can also call it just to
// run a widget's paint code. The image takes the size the widget has before painting, and a widget
// that resizes itself while painting does not change it.
QImage renderOf(QWidget& w, QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren)
{
    QImage image(w.size(), QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory. Clearing it also lets a test tell unpainted pixels
    // by their alpha of 0, provided the flags leave out DrawWindowBackground.
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), flags);
    return image;
}

void showAndFocus(QWidget* window, QWidget* target)
{
    window->show();
    // The window must be active first: in an inactive window setFocus() only notes which child
    // gets the focus later, and hasFocus() stays false. QTRY_VERIFY then runs the event loop until
    // the focus has arrived or its time is up.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new test has to be declared under private
// slots to run. As the class is declared in a .cpp file, its generated .moc has to be included at
// the end.
class TestBasicWidgets : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed.
    // The hook set in comboPressClosesTitlePopupsFirst() refers to local variables of that test,
    // so it must not stay installed once the test has returned.
    void cleanup() { ZEBWidgetHooks::setCloseTitlePopups(nullptr); }

    void buttonLook_data();
    void buttonLook();
    void buttonElidesForGood_data();
    void buttonElidesForGood();
    void buttonSetTextKeepsFullText();
    void buttonIgnoresKeys_data();
    void buttonIgnoresKeys();

    void bannerStyled();

    void checkBoxMouse_data();
    void checkBoxMouse();
    void checkBoxKeys_data();
    void checkBoxKeys();
    void checkBoxImage_data();
    void checkBoxImage();

    void comboPlaceholder();
    void comboArrow();
    void comboPopupHasNoLightBands();
    void comboEnabledStyle_data();
    void comboEnabledStyle();
    void comboPressClosesTitlePopupsFirst();

    void elidedTextHeightEmpty_data();
    void elidedTextHeightEmpty();
    void elidedOneLine();
    void elidedSeveralLines();

    void progressPaint_data();
    void progressPaint();

    void menuBubble();
};

void TestBasicWidgets::buttonLook_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<int>("fixedHeight"); // 0: none
    QTest::addColumn<bool>("flat");
    QTest::newRow("primary") << 0 << QStringList{"primary"} << 48 << true;
    QTest::newRow("secondary") << 1 << QStringList{"secondary"} << 48 << false;
    QTest::newRow("text_blue") << 2 << QStringList{"text_blue"} << 0 << true;
    QTest::newRow("text_white") << 3 << QStringList{"text_white"} << 48 << true;
    // 7 lies outside the four values used above and checks the fallback: an empty class list, no
    // fixed height and not flat.
    QTest::newRow("unknown type") << 7 << QStringList() << 0 << false;
}

void TestBasicWidgets::buttonLook()
{
    QFETCH(int, type);
    QFETCH(QStringList, classes);
    QFETCH(int, fixedHeight);
    QFETCH(bool, flat);
    ZEBButton b(kCaption, ZEBButton::eButtonType(type), 0);
    QCOMPARE(b.property("class").toStringList(), classes);
    QCOMPARE(b.isFlat(), flat);
    // Holds for a button that has not had the focus yet; buttonIgnoresKeys() expects the opposite
    // once it has.
    QVERIFY(!b.autoDefault());
    // A fixed height shows as equal minimum and maximum, so a button without one must have them
    // differ.
    if (fixedHeight) {
        QCOMPARE(b.minimumHeight(), fixedHeight);
        QCOMPARE(b.maximumHeight(), fixedHeight);
    } else {
        QVERIFY(b.minimumHeight() != b.maximumHeight());
    }
}

void TestBasicWidgets::buttonElidesForGood_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("margin");
    QTest::newRow("primary") << 0 << 0;
    QTest::newRow("primary, margin 24") << 0 << 24;
    QTest::newRow("secondary") << 1 << 0;
    QTest::newRow("text_white, margin 10") << 3 << 10;
}

void TestBasicWidgets::buttonElidesForGood()
{
    QFETCH(int, type);
    QFETCH(int, margin);
    ZEBButton b(kCaption, ZEBButton::eButtonType(type), margin);
    const int full = b.fontMetrics().horizontalAdvance(kCaption);
    // Leaves 40 pixels to spare beyond text and margin, so nothing may be cut at this width.
    b.resize(full + margin + 40, 48);
    // Needed before the narrow resize, because a hidden button keeps its whole text.
    b.show();
    QCOMPARE(b.text(), kCaption);

    const int narrow = full / 2;
    b.resize(narrow, 48);
    QVERIFY2(b.text().endsWith(QChar(0x2026)), qPrintable(b.text()));
    QVERIFY(b.text().size() < kCaption.size());
    // The margin is taken off the room for the text. With a caption 240 pixels wide and a margin
    // of 24, the button becomes 120 wide and the cut text may take at most 96.
    QVERIFY(b.fontMetrics().horizontalAdvance(b.text()) <= narrow - margin);
    QCOMPARE(b.fullText(), kCaption);

    // The cut text replaced the text: widening does not bring the cut characters back.
    const QString cut = b.text();
    b.resize(full + margin + 40, 48);
    QCOMPARE(b.text(), cut);
    QCOMPARE(b.fullText(), kCaption);
}

void TestBasicWidgets::buttonSetTextKeepsFullText()
{
    ZEBButton b(kCaption, ZEBButton::primary, 0);
    const int narrow = b.fontMetrics().horizontalAdvance(kCaption) / 3;
    b.resize(narrow, 48);
    b.show();
    QVERIFY(b.text().endsWith(QChar(0x2026)));

    const QString other = QStringLiteral("Send the one-time code again");
    b.setText(other);
    QCOMPARE(b.fullText(), other);
    QVERIFY(b.text().endsWith(QChar(0x2026)));
    // chopped(1) drops the ellipsis; what remains must be the start of the new text, so the cut is
    // made at the end and not from the previous caption.
    QVERIFY(other.startsWith(b.text().chopped(1)));
    const QString cut = b.text();
    // Wide enough for the whole text, yet the cut one stays until setText() is called again.
    b.resize(b.fontMetrics().horizontalAdvance(other) + 40, 48);
    QCOMPARE(b.text(), cut);
    // A new text on the wide button shows whole.
    b.setText(other);
    QCOMPARE(b.text(), other);

    // A text set through the base class (no ZEBButton::setText) becomes the full text too.
    static_cast<QAbstractButton&>(b).setText(kCaption);
    // QAbstractButton::setText() is not virtual, so the call through the base reference bypasses
    // the button's own version. Reading the full text before the resize shows that it is taken
    // over without one, and reading it again afterwards shows that the cut does not overwrite it.
    QCOMPARE(b.fullText(), kCaption);
    b.resize(narrow, 48);
    QCOMPARE(b.fullText(), kCaption);
    QVERIFY(b.text().endsWith(QChar(0x2026)));

    // A hidden button keeps the whole text until it is shown at its width.
    ZEBButton hidden(QString(), ZEBButton::secondary, 0);
    hidden.setText(kCaption);
    QCOMPARE(hidden.text(), kCaption);

    // A shown link in a row grows to a longer text instead of keeping the old width.
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* link = new ZEBButton(QStringLiteral("Resend"), ZEBButton::text_blue, 0);
    layout->addWidget(link, 0, Qt::AlignCenter);
    // Twice the width of the longer text leaves the link room to grow; in a tighter row a cut text
    // would be correct.
    row.resize(link->fontMetrics().horizontalAdvance(other) * 2, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    link->setText(other);
    // No event loop runs between setText() and these checks, so the link must have its new width
    // by the time the call returns, not at a later layout pass.
    QCOMPARE(link->text(), other);
    QVERIFY(link->width() >= link->fontMetrics().horizontalAdvance(other));
}

void TestBasicWidgets::buttonIgnoresKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inDialog");
    // The dialog rows cover a second path: QDialog itself clicks its default button on Return and
    // Enter, so a button that merely ignored the key could still be clicked by its parent.
    for (bool dialog : {false, true}) {
        const char* where = dialog ? "dialog" : "widget";
        // newRow() copies the name, so the temporary string may go at the end of the statement.
        QTest::newRow(qPrintable(QString("space, %1").arg(where))) << int(Qt::Key_Space) << dialog;
        QTest::newRow(qPrintable(QString("return, %1").arg(where))) << int(Qt::Key_Return) << dialog;
        QTest::newRow(qPrintable(QString("enter, %1").arg(where))) << int(Qt::Key_Enter) << dialog;
    }
}

void TestBasicWidgets::buttonIgnoresKeys()
{
    QFETCH(int, key);
    QFETCH(bool, inDialog);
    // The window owns the button as its child, so the button must not be deleted separately. The
    // cast gives both branches of the conditional a common type.
    std::unique_ptr<QWidget> window(inDialog ? static_cast<QWidget*>(new QDialog) : new EventSink);
    auto* b = new ZEBButton(kCaption, ZEBButton::primary, 0, window.get());
    b->resize(400, 48);
    QSignalSpy clicked(b, &QAbstractButton::clicked);
    QSignalSpy focused(b, &ZEBButton::focused);
    showAndFocus(window.get(), b);
    QCOMPARE(focused.count(), 1);
    // Gaining the focus has turned this on, which is the state in which a dialog would treat the
    // button as its default on Return.
    QVERIFY(b->autoDefault());

    QTest::keyClick(b, Qt::Key(key));
    // Holds in the dialog as well, where the dialog must neither click the button nor close.
    QCOMPARE(clicked.count(), 0);
    if (!inDialog)
        QCOMPARE(static_cast<EventSink*>(window.get())->keys, QList<int>{key});
    else
        QVERIFY(window->isVisible());

    // The mouse still works.
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestBasicWidgets::bannerStyled()
{
    // The class property must select the common style sheet's banner rule.
    QFile qss(QStringLiteral(":/Resources/Qss/common.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    QWidget host;
    // Set on the parent, since a style sheet also applies to child widgets; the banner needs none
    // of its own.
    host.setStyleSheet(QString::fromLatin1(qss.readAll()));
    auto* banner = new ZEBBanner(&host);
    banner->setText(QStringLiteral("Wrong phone number or password"));
    banner->setGeometry(0, 0, 300, 60);
    QCOMPARE(banner->property("class").toStringList(), QStringList{"commonBanner"});
    QVERIFY(banner->wordWrap());
    QCOMPARE(banner->alignment(), Qt::AlignCenter);
    QCOMPARE(banner->contentsMargins(), QMargins(16, 10, 16, 8));
    host.resize(300, 60);
    const QImage image = renderOf(host);
    // The point lies inside the contents margins, 16 from the left and 10 from the top, so no text
    // can cover it and the colour is the banner's background.
    QCOMPARE(image.pixelColor(2, 2), QColor("#dc3545"));
}

void TestBasicWidgets::checkBoxMouse_data()
{
    QTest::addColumn<int>("buttonValue");
    // The rows share one expectation: left, right and middle button toggle the box alike.
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestBasicWidgets::checkBoxMouse()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    EventSink parent;
    auto* box = new ZEBCheckBox(&parent);
    QCOMPARE(box->size(), QSize(24, 24));
    QSignalSpy clicked(box, &ZEBCheckBox::clicked);
    QVERIFY(!box->isChecked());

    // The press alone changes nothing and does not reach the parent.
    QTest::mousePress(box, button, Qt::NoModifier, QPoint(12, 12));
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!box->isChecked());
    // An ignored press would go on to the parent and be counted there.
    QCOMPARE(parent.presses, 0);

    QTest::mouseRelease(box, button, Qt::NoModifier, QPoint(12, 12));
    QCOMPARE(clicked.count(), 1);
    QVERIFY(box->isChecked());

    QTest::mouseClick(box, button, Qt::NoModifier, QPoint(12, 12));
    QCOMPARE(clicked.count(), 2);
    QVERIFY(!box->isChecked());
}

void TestBasicWidgets::checkBoxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("return") << int(Qt::Key_Return) << true;
    QTest::newRow("enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << false;
    QTest::newRow("letter") << int(Qt::Key_A) << false;
}

void TestBasicWidgets::checkBoxKeys()
{
    QFETCH(int, key);
    QFETCH(bool, toggles);
    EventSink parent;
    auto* box = new ZEBCheckBox(&parent);
    QSignalSpy clicked(box, &ZEBCheckBox::clicked);

    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(clicked.count(), toggles ? 1 : 0);
    QCOMPARE(box->isChecked(), toggles);
    // Keys it does not use go on to the parent.
    QCOMPARE(parent.keys, toggles ? QList<int>() : QList<int>{key});

    // A second key press brings a toggled box back, so the box ends unchecked in each row: after
    // two clicks for Return and Enter, after none for the other keys.
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(clicked.count(), toggles ? 2 : 0);
    QVERIFY(!box->isChecked());
}

void TestBasicWidgets::checkBoxImage_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QString>("image");
    QTest::newRow("checked, focused") << true << true << "IMG_ToggleChecked";
    QTest::newRow("checked") << true << false << "IMG_CheckBoxChecked";
    QTest::newRow("unchecked, focused") << false << true << "IMG_CheckBoxFocus";
    QTest::newRow("unchecked") << false << false << "IMG_CheckBox";
}

void TestBasicWidgets::checkBoxImage()
{
    QFETCH(bool, checked);
    QFETCH(bool, focused);
    QFETCH(QString, image);
    QWidget window;
    // Takes the focus in the unfocused rows, so that the box does not get it when the window
    // becomes active.
    auto* other = new QLineEdit(&window);
    auto* box = new ZEBCheckBox(&window);
    box->move(0, 40);
    QSignalSpy focusSpy(box, &ZEBCheckBox::focused);
    showAndFocus(&window, focused ? static_cast<QWidget*>(box) : other);
    QCOMPARE(focusSpy.count(), focused ? 1 : 0);
    // Set after the focus is settled, so the image has to follow a later change of state as well.
    box->setChecked(checked);

    QCOMPARE(box->imagePath(), imageUser(image));
    QVERIFY(QFile::exists(box->imagePath()));
    // What is painted is that image scaled to the box over its filled background.
    QImage expected(24, 24, QImage::Format_ARGB32);
    // Fills the part that shows through transparent pixels of the image, as the box is rendered
    // together with its background.
    expected.fill(box->palette().color(QPalette::Window));
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, 24, 24), QImage(box->imagePath()));
    }
    const QImage painted = renderOf(*box);
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const QColor a = painted.pixelColor(x, y), b = expected.pixelColor(x, y);
            // Allows for small differences in scaling. A pixel counts as different when its red,
            // green and blue differences add up to more than 120 of a possible 765, and fewer than
            // 12 of the 24 * 24 = 576 pixels may do so.
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 120)
                ++differing;
        }
    QVERIFY2(differing < 12, qPrintable(QString::number(differing)));
}

void TestBasicWidgets::comboPlaceholder()
{
    ZEBCombobox box;
    box.setPlaceholder(QStringLiteral("Choose a company"));
    QCOMPARE(box.size(), QSize(456, 48));
    // Nothing chosen: the placeholder.
    QCOMPARE(box.labelText(), QStringLiteral("Choose a company"));

    box.addItems({"Head office", "Warehouse"});
    // QComboBox makes the first item added to an empty box the current one, so the placeholder
    // goes without a call to setCurrentIndex().
    QCOMPARE(box.labelText(), QStringLiteral("Head office"));
    box.show();
    box.showPopup();
    QVERIFY(box.isPopupOpen());
    // While the list is open the label shows the placeholder even though an item is chosen;
    // closing the list brings the item back.
    QCOMPARE(box.labelText(), QStringLiteral("Choose a company"));
    box.hidePopup();
    QVERIFY(!box.isPopupOpen());
    QCOMPARE(box.labelText(), QStringLiteral("Head office"));

    box.setCurrentIndex(-1);
    QCOMPARE(box.labelText(), QStringLiteral("Choose a company"));
    box.setEditable(true);
    // An editable box shows its text in its own line edit, so the label must be empty or two texts
    // would be drawn over each other.
    QCOMPARE(box.labelText(), QString());
}

void TestBasicWidgets::comboArrow()
{
    const QString shown = imageCombobox("IMG_Show"), open = imageCombobox("IMG_Hide");
    QVERIFY(QFile::exists(shown));
    QVERIFY(QFile::exists(open));

    ZEBCombobox box;
    box.setEnabledStyle(true);
    box.show();
    // An empty box opens its empty list with the down arrow kept.
    box.showPopup();
    QVERIFY(box.isPopupOpen());
    // The arrow is chosen by an image path written into the style sheet, so the test looks for one
    // path and makes sure the other has gone.
    QVERIFY(box.styleSheet().contains(shown));
    QVERIFY(!box.styleSheet().contains(open));
    box.hidePopup();

    box.addItem(QStringLiteral("Head office"));
    box.showPopup();
    QVERIFY(box.styleSheet().contains(open));
    QVERIFY(!box.styleSheet().contains(shown));
    box.hidePopup();
    QVERIFY(box.styleSheet().contains(shown));
    QVERIFY(!box.styleSheet().contains(open));
}

// The open list's frame, margins included, is as dark as its rows: no light band above or below.
void TestBasicWidgets::comboPopupHasNoLightBands()
{
    ZEBCombobox box;
    box.setEnabledStyle(true);
    box.addItems({"Xem trực tiếp", "Lưu trữ đám mây"});
    box.setCurrentIndex(-1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    // The view sits in a container that QComboBox opens as the popup. Grabbing that container, not
    // the view, brings the margins above and below the rows into the image.
    QWidget* popup = box.view()->parentWidget();
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    const QImage image = popup->grab().toImage();
    QVERIFY(!image.isNull());
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            light += qGray(image.pixel(x, y)) > 160 ? 1 : 0;
    // Only the rows' text may be light.
    QVERIFY2(light < image.width() * 4, qPrintable(QString::number(light)));
    box.hidePopup();
}

void TestBasicWidgets::comboEnabledStyle_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("enabled") << true
                             << QStringList{"color: #CCffffff", "background-color: #25272c",
                                            imageCombobox("IMG_Show")}
                             << QStringList{"#464649", "#191a1d", "IMG_Show_Disable"};
    // Looks for the path of IMG_Show_Disable and the absence of the full path of IMG_Show. This
    // works only while the second path is not contained in the first, so the bare name would not
    // do here.
    QTest::newRow("disabled") << false
                              << QStringList{"color: #464649", "background-color: #191a1d",
                                             imageCombobox("IMG_Show_Disable")}
                              << QStringList{"#CCffffff;", "#25272c", imageCombobox("IMG_Show")};
}

void TestBasicWidgets::comboEnabledStyle()
{
    QFETCH(bool, enabled);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    ZEBCombobox box;
    // Starting from the opposite style makes the second call a real change, so anything left over
    // from the first style is caught by the absent list.
    box.setEnabledStyle(!enabled);
    box.setEnabledStyle(enabled);
    QCOMPARE(box.isEnabled(), enabled);
    for (const QString& s : expected)
        QVERIFY2(box.styleSheet().contains(s), qPrintable(s));
    for (const QString& s : absent)
        QVERIFY2(!box.styleSheet().contains(s), qPrintable(s));
    QVERIFY(QFile::exists(imageCombobox(enabled ? "IMG_Show" : "IMG_Show_Disable")));
}

void TestBasicWidgets::comboPressClosesTitlePopupsFirst()
{
    ZEBCombobox box;
    box.addItems({"Head office", "Warehouse"});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QList<bool> openWhenCalled;
    // Records whether the list was open at each call. The single false expected below therefore
    // checks two things: the hook ran once, and it ran before the list opened.
    ZEBWidgetHooks::setCloseTitlePopups([&] { openWhenCalled << box.isPopupOpen(); });
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(openWhenCalled, QList<bool>{false});
    QVERIFY(box.isPopupOpen());
    box.hidePopup();
}

void TestBasicWidgets::elidedTextHeightEmpty_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("5") << 5;
}

void TestBasicWidgets::elidedTextHeightEmpty()
{
    QFETCH(int, maxLines);
    ZEBElidedLabel label;
    label.setMaxLines(maxLines);
    label.resize(200, 20);
    // Empty text takes no height, whatever the line limit; one character takes exactly one line,
    // also with a limit of 5.
    QCOMPARE(label.textHeight(), 0);
    label.setText(QStringLiteral("x"));
    QCOMPARE(label.textHeight(), label.fontMetrics().height());
}

void TestBasicWidgets::elidedOneLine()
{
    ZEBElidedLabel label(QStringLiteral("Camera"));
    label.resize(120, 40);
    QSignalSpy spy(&label, &ZEBElidedLabel::elisionChanged);
    const int h = label.fontMetrics().height();
    // Runs the label's paint code. Each check of elision and height comes after a render, since
    // the state is expected to be up to date once the label has painted.
    renderOf(label);
    // The label starts as not elided, so a first paint with text that fits is no change and sends
    // no signal.
    QCOMPARE(spy.count(), 0);
    QVERIFY(!label.isElided());
    QCOMPARE(label.height(), h);

    label.setText(QStringLiteral("Motion was detected by the front door camera of the warehouse"));
    renderOf(label);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QVERIFY(label.isElided());
    QVERIFY(label.property("isElided").toBool());
    QCOMPARE(label.height(), h);
    renderOf(label);
    // Painting again with the same result must not signal again; the signal marks a change, not a
    // paint.
    QCOMPARE(spy.count(), 1);

    label.setText(QStringLiteral("Door"));
    renderOf(label);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
}

void TestBasicWidgets::elidedSeveralLines()
{
    // Open Sans lines are spaced no wider than the font height, so further lines fit under the limit.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/Resources/fonts/OpenSans/OpenSans-Regular.ttf"));
    QVERIFY(id >= 0);
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(14);
    const QFontMetrics fm(font);
    // lineSpacing() is height() plus the leading. The test counts in whole font heights, so with
    // leading it is skipped, not failed.
    if (fm.lineSpacing() > fm.height())
        QSKIP("the font has leading: a second line never fits");

    const QString longText = QStringLiteral("Motion was detected by the front door camera of the warehouse at "
                                            "the north entrance while the place was closed for the night");
    ZEBElidedLabel label(longText);
    label.setFont(font);
    // 150 pixels force the long text to wrap, and a height of 10 is less than one line, so the
    // height checked below has to come from the label itself.
    label.resize(150, 10);
    label.setMaxLines(3);
    QSignalSpy spy(&label, &ZEBElidedLabel::elisionChanged);
    // The text needs more than three lines at this width, so the measure stops at the limit.
    QCOMPARE(label.textHeight(), 3 * fm.height());
    renderOf(label);
    QCOMPARE(label.height(), 3 * fm.height());
    QVERIFY(label.isElided());
    QCOMPARE(spy.count(), 1);

    // Two lines of text in a label of three: drawn whole. The measure adds a short tail, so it may
    // ask for one more line, never fewer.
    label.setText(QStringLiteral("Front door camera went offline"));
    renderOf(label);
    QVERIFY(!label.isElided());
    // The label shrinks again for shorter text instead of keeping the height of three lines.
    QVERIFY(label.height() <= 2 * fm.height());
    QVERIFY(label.textHeight() >= label.height());
}

void TestBasicWidgets::progressPaint_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("0") << 0;
    QTest::newRow("100") << 100;
    QTest::newRow("150") << 150;
    QTest::newRow("300") << 300;
}

void TestBasicWidgets::progressPaint()
{
    QFETCH(int, value);
    ZEBProgressbar bar;
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), 300);
    QCOMPARE(bar.value(), 0);
    QVERIFY(!bar.isTextVisible());
    bar.resize(240, 10);
    bar.setValue(value);
    const QImage image = renderOf(bar, QWidget::DrawChildren);
    const QColor done("#fc6e51"), rest("#55332f");
    // The first unfilled column, with 240 the bar's width and 300 its maximum: 100 gives 80, 150
    // gives 120, 300 gives 240. Multiplying first matters, as value / 300 in integers would be 0
    // for anything below 300.
    const int p = 240 * value / 300;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 240; ++x) {
            // Skips one pixel on each side as well: for 100, where p is 80, columns 79 to 81. An
            // empty or full bar has no boundary, so there each column is compared.
            if (qAbs(x - p) <= 1 && value != 0 && value != 300)
                continue; // the boundary pixel belongs to either part
            const QColor want = x < p ? done : rest;
            QVERIFY2(image.pixelColor(x, y) == want,
                     qPrintable(QString("(%1,%2) %3").arg(x).arg(y).arg(image.pixelColor(x, y).name())));
        }
    }
}

void TestBasicWidgets::menuBubble()
{
    ZEBComMenu menu;
    QVERIFY(menu.windowFlags() & Qt::Popup);
    QVERIFY(menu.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(menu.layoutDirection(), Qt::RightToLeft);
    menu.resize(200, 100);
    // Without DrawWindowBackground only what the menu paints itself reaches the image, so the area
    // outside the bubble keeps alpha 0.
    const QImage image = renderOf(menu, QWidget::DrawChildren);
    const QColor bubble("#25272c");
    QCOMPARE(image.pixelColor(100, 50), bubble);
    // The pointer sits near the right edge: x is 200 - 18 = 182. The next check takes the same
    // strip near the left edge, where nothing may be painted.
    QCOMPARE(image.pixelColor(200 - 18, 4), bubble);   // the pointer
    QCOMPARE(image.pixelColor(20, 3).alpha(), 0);      // beside the pointer, above the box
    QCOMPARE(image.pixelColor(100, 100 - 3).alpha(), 0); // below the box
}

EKLV_TEST_MAIN(TestBasicWidgets)
#include "tst_basicwidgets.moc"
