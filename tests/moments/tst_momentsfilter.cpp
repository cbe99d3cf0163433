// The moments filter panel and the month calendar list.
#include "EklvTest.h"
#include "MomentsThread.h"
#include "ZEBCalendar.h"
#include "ZEBCalendarList.h"
#include "ZEBCheckBoxCustom.h"
#include "ZEBFilterWidget.h"
#include "ZEBMomentCheckBox.h"
#include "ZEBMomentEntry.h"
#include "ZEBMomentsViewItem.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

namespace {
// Serials and names are numbered from zero, so cameras(2) holds CAM-0 and CAM-1 and a camera's
// place in the list matches the number in its serial.
QList<ZEBResCamera> cameras(int count)
{
    QList<ZEBResCamera> out;
    for (int i = 0; i < count; ++i)
        out << ZEBResCamera(QJsonObject{{"serial", QStringLiteral("CAM-%1").arg(i)}, {"name", QStringLiteral("cam %1").arg(i)}});
    return out;
}

// Looks the row widget up among the list items and reads the item's own hidden flag, so the answer
// does not depend on the panel being on screen. A widget that is in no item also gives false.
bool rowShown(const ZEBFilterWidget& filter, QWidget* row)
{
    for (int i = 0; i < filter.list()->count(); ++i) {
        if (filter.list()->itemWidget(filter.list()->item(i)) == row)
            return !filter.list()->item(i)->isHidden();
    }
    return false;
}

// The row's position counts every list item, hidden ones included; -1 means that no item holds the
// widget.
int rowOf(const ZEBFilterWidget& filter, QWidget* row)
{
    for (int i = 0; i < filter.list()->count(); ++i) {
        if (filter.list()->itemWidget(filter.list()->item(i)) == row)
            return i;
    }
    return -1;
}

// Going to the first of the month before stepping back keeps addMonths from shortening the day in
// a shorter month. In March, 2 gives January 1.
QDate firstOfMonthsBefore(int months)
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-months);
}
} // namespace

namespace {
// The list at the side bar's size, its first months loaded and scrollable; null when that never happens.
QScrollBar* shownScrollable(ZEBCalendarList& list)
{
    // The fixed size decides how much there is to scroll, which the tests that use this bar depend
    // on.
    list.resize(332, 600);
    list.show();
    QScrollBar* bar = list.monthList()->verticalScrollBar();
    // Both conditions are needed: the months can be there before the layout has given the bar a
    // range. qWaitFor runs the event loop meanwhile, so the loading can go on.
    const bool ready = QTest::qWaitFor([&]() { return !list.isLoadingMonths() && bar->maximum() > 0; });
    return ready ? bar : nullptr;
}
} // namespace

// Each test builds its own widgets. What they share is the MomentsThread tick, so a test that
// changes it has to put it back to 1 for those that follow.
class TestMomentsFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { MomentsThread::setTickMs(1); }
    void cameraRowsAndViewAll_data();
    void cameraRowsAndViewAll();
    void rowTexts();
    void serviceNamesAsPlainText();
    void rowLookFollowsTickAndHover();
    void resetAndUncheckAreSilent();
    void firstTwelveMonths();
    void scrollAddsMonthsOncePerBatch();
    void yearFollowsScroll();
    void selectingDays();
    void todayButtonReturnsWithTodaySelected();
    void outOfRangeSelectionsIgnored_data();
    void outOfRangeSelectionsIgnored();
    void marksBeforeMonthExists();
    void oldestMonthIsJanuary1970();
};

void TestMomentsFilter::cameraRowsAndViewAll_data()
{
    // Ten is the largest count shown in full, eleven the smallest that folds, and twenty folds a
    // longer tail.
    QTest::addColumn<int>("count");
    QTest::newRow("ten") << 10;
    QTest::newRow("eleven") << 11;
    QTest::newRow("twenty") << 20;
}

void TestMomentsFilter::cameraRowsAndViewAll()
{
    QFETCH(int, count);
    ZEBFilterWidget filter;
    filter.cameraListChange(cameras(count));
    QCOMPARE(filter.cameraRows().size(), count);
    for (int i = 0; i < count; ++i) {
        // List row 0 is not a camera, so camera i sits at row i + 1. The first ten, indexes 0 to
        // 9, start out shown and the rest hidden.
        QCOMPARE(rowOf(filter, filter.cameraRows().at(i)), i + 1);
        QCOMPARE(rowShown(filter, filter.cameraRows().at(i)), i < 10);
    }
    // Up to ten cameras there is no button, and even a direct request to fold leaves the panel
    // expanded. The rest of the test needs the button, so it ends here.
    if (count <= 10) {
        QVERIFY(!filter.viewAllButton());
        filter.colapseCameraList();
        QVERIFY(filter.isExpanded());
        return;
    }
    QPushButton* button = filter.viewAllButton();
    QVERIFY(button);
    // The list item holds the button's parent widget, not the button itself, so the parent is what
    // is looked up. With eleven cameras they fill rows 1 to 11 and the button comes at row 12.
    QCOMPARE(rowOf(filter, button->parentWidget()), count + 1);
    QCOMPARE(button->text(), QStringLiteral("Xem tất cả"));
    button->click();
    QVERIFY(filter.isExpanded());
    QCOMPARE(button->text(), QStringLiteral("Thu gọn"));
    for (ZEBCheckBoxCustom* row : filter.cameraRows())
        QVERIFY(rowShown(filter, row));
    // The second click folds again. Indexes 9 and 10 are the two sides of the limit: the tenth
    // camera stays and the eleventh goes.
    button->click();
    QCOMPARE(button->text(), QStringLiteral("Xem tất cả"));
    QVERIFY(!rowShown(filter, filter.cameraRows().at(10)));
    QVERIFY(rowShown(filter, filter.cameraRows().at(9)));
}

void TestMomentsFilter::rowTexts()
{
    // An empty name still gets the "#" prefix of a camera row, so the label is never blank.
    ZEBCheckBoxCustom empty(ZEBResCamera(QJsonObject{{"serial", "CAM-X"}, {"name", ""}}), QString());
    QCOMPARE(empty.look().text()->text(), QStringLiteral("#"));
    // Eighty wide letters overflow both kinds of row. The cut text must end in the ellipsis
    // character and, measured in the label's own font, stay within 220 pixels for a camera row and
    // 175 for a filter box.
    const QString longName(80, QLatin1Char('w'));
    ZEBCheckBoxCustom longRow(ZEBResCamera(QJsonObject{{"serial", "CAM-Y"}, {"name", longName}}), QString());
    const QString shown = longRow.look().text()->text();
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(longRow.look().text()->font()).horizontalAdvance(shown) <= 220);
    ZEBMomentCheckBox longBox(longName);
    QVERIFY(longBox.look().text()->text().endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(longBox.look().text()->font()).horizontalAdvance(longBox.look().text()->text()) <= 175);
    ZEBMomentCheckBox shortBox(QStringLiteral("Video"));
    // A text that fits is left whole, and this kind of box puts no "#" before it.
    QCOMPARE(shortBox.look().text()->text(), QStringLiteral("Video"));
}

// A camera name from the service is shown as written in the filter rows and the moment card: markup in
// it loads no local picture.
void TestMomentsFilter::serviceNamesAsPlainText()
{
    // The picture is saved in the working directory under the relative name used by the markup.
    // Its 400 pixel height is what later tells a loaded picture from a line of text.
    QImage planted(400, 400, QImage::Format_RGB32);
    planted.fill(Qt::red);
    QVERIFY(planted.save(QStringLiteral("p.png")));
    const QString hostile = QStringLiteral("<img src=\"p.png\">");
    // Read as markup, the name would show the local picture.
    QLabel rich(hostile);
    rich.setTextFormat(Qt::RichText);
    // This control shows that the picture can be found and does make a label tall. Without it the
    // height checks below would pass even if the file were missing.
    QVERIFY(rich.sizeHint().height() >= 400);

    ZEBCheckBoxCustom row(ZEBResCamera(QJsonObject{{"serial", "CAM-H"}, {"name", hostile}}), QString());
    QCOMPARE(row.look().text()->text(), QStringLiteral("#") + hostile);
    // text() returns the same string whether or not the label reads it as markup, so only the
    // height tells the two apart: one line of text stays well under 100 pixels.
    QVERIFY(row.look().text()->sizeHint().height() < 100);

    ZEBResMomentDataV2 item;
    item.serial = QStringLiteral("CAM-H");
    item.cameraName = hostile;
    item.momentType = QStringLiteral("MotionDetect");
    item.startTime = 1772600000;
    // The card is given the entry's address. The entry is declared first, so it is destroyed after
    // the card.
    const ZEBMomentEntry entry(item);
    ZEBMomentsViewItem card(&entry, 0);
    QLabel* name = nullptr;
    // The label is found by its raw text among all the card's labels. If none matches, name stays
    // null and the QVERIFY below stops the test before it is used.
    for (QLabel* label : card.findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("#") + hostile)
            name = label;
    }
    QVERIFY(name);
    QVERIFY(name->sizeHint().height() < 100);
}

void TestMomentsFilter::rowLookFollowsTickAndHover()
{
    ZEBMomentCheckBox box(QStringLiteral("Video"));
    QSignalSpy spy(&box, &ZEBMomentCheckBox::clicked);
    QCOMPARE(box.look().iconName(), QStringLiteral("IMG_UCheck"));
    // Hover is driven by sent events, so the result does not depend on where the real pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&box, &enter);
    QCOMPARE(box.look().iconName(), QStringLiteral("IMG_UFCheck"));
    // The icon depends on tick and hover together. Under hover a click moves it from IMG_UFCheck
    // to IMG_FCheck and back, and the signal carries the state after the click: true, then false.
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(box.look().iconName(), QStringLiteral("IMG_FCheck"));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toBool(), true);
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(box.look().iconName(), QStringLiteral("IMG_UFCheck"));
    QCOMPARE(spy.last().first().toBool(), false);
    // The third click leaves the box ticked, so the leave event shows the fourth combination,
    // ticked without hover.
    QTest::mouseClick(&box, Qt::LeftButton);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&box, &leave);
    QCOMPARE(box.look().iconName(), QStringLiteral("IMG_Check"));
    QVERIFY(box.styleSheet().contains(QStringLiteral("#1a1b1d")));

    ZEBCheckBoxCustom row(cameras(1).first(), QString());
    QSignalSpy camSpy(&row, &ZEBCheckBoxCustom::camClicked);
    // The row is entered but never left, so after the click it must show the ticked icon for
    // hover.
    QCoreApplication::sendEvent(&row, &enter);
    QVERIFY(row.styleSheet().contains(QStringLiteral("#1f2022")));
    QTest::mouseClick(&row, Qt::LeftButton);
    QCOMPARE(camSpy.size(), 1);
    QVERIFY(row.isChecked());
    QCOMPARE(row.look().iconName(), QStringLiteral("IMG_FCheck"));
}

// Clicks by the user emit signals, while changes made by code do not. The five clicks give four
// type signals and one camera signal, and both counts must stand still after the reset and
// uncheck().
void TestMomentsFilter::resetAndUncheckAreSilent()
{
    ZEBFilterWidget filter;
    filter.cameraListChange(cameras(2));
    QSignalSpy types(&filter, &ZEBFilterWidget::clicked_type);
    QList<ZEBCheckBoxCustom*> rows;
    connect(&filter, &ZEBFilterWidget::clicked, this, [&rows](ZEBCheckBoxCustom* row) { rows << row; });
    for (ZEBMomentCheckBox* box : {filter.imageBox(), filter.videoBox(), filter.autoBox(), filter.manualBox()})
        QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(filter.cameraRows().at(1), Qt::LeftButton);
    QCOMPARE(types.size(), 4);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first(), filter.cameraRows().at(1));

    filter.resetTypeAndMode();
    filter.cameraRows().at(1)->uncheck();
    QCOMPARE(types.size(), 4);
    QCOMPARE(rows.size(), 1);
    for (ZEBMomentCheckBox* box : {filter.imageBox(), filter.videoBox(), filter.autoBox(), filter.manualBox()}) {
        QVERIFY(!box->isChecked());
        // The icon is checked along with the state, because a silent change still has to repaint
        // the box.
        QCOMPARE(box->look().iconName(), QStringLiteral("IMG_UCheck"));
    }
    QVERIFY(!filter.cameraRows().at(1)->isChecked());
}

void TestMomentsFilter::firstTwelveMonths()
{
    // The constructor only starts the loading of months, so the list has to be waited for before
    // months() is read.
    ZEBCalendarList list(QDate::currentDate());
    QTRY_VERIFY(!list.isLoadingMonths());
    QCOMPARE(list.months().size(), 12);
    for (int i = 0; i < 12; ++i) {
        // Index 0 is the current month and each further index is one month older, so the index is
        // also the distance in months.
        QCOMPARE(list.months().at(i)->index(), i);
        QCOMPARE(list.months().at(i)->minimumDate(), firstOfMonthsBefore(i));
    }
    // Today is selected from the start and the list is at its top, so there is nothing to go back
    // to.
    QVERIFY(!list.todayButton()->isEnabled());
    QCOMPARE(list.todayButton()->text(), QStringLiteral("Đi đến hôm nay"));
}

void TestMomentsFilter::scrollAddsMonthsOncePerBatch()
{
    ZEBCalendarList list(QDate::currentDate());
    QScrollBar* bar = shownScrollable(list);
    QVERIFY(bar);
    // Two scroll steps past 75 % while the batch runs start one batch.
    MomentsThread::setTickMs(20);
    // The 20 ms tick keeps the batch running long enough for the second call to fall inside it.
    list.scrollHandle(bar->maximum());
    QVERIFY(list.isLoadingMonths());
    list.scrollHandle(bar->maximum());
    QTRY_VERIFY(!list.isLoadingMonths());
    MomentsThread::setTickMs(1);
    // The first 12 months and one batch of 6. Had the second call started its own batch, there
    // would be 24.
    QCOMPARE(list.months().size(), 18);
    // The top is short of the 75 % mark, so no batch starts there.
    list.scrollHandle(0);
    QVERIFY(!list.isLoadingMonths());
}

void TestMomentsFilter::yearFollowsScroll()
{
    ZEBCalendarList list(QDate::currentDate());
    QTRY_VERIFY(!list.isLoadingMonths());
    QSignalSpy years(&list, &ZEBCalendarList::ScrollChangeYear);
    const int year = QDate::currentDate().year();
    // Heights of the months up to and including this year's January.
    int boundary = 0;
    // The month's number is also how many months of this year are in the list: in March, indexes 0
    // to 2 are March, February and January. Even in December the 12 loaded months are enough.
    for (int i = 0; i < QDate::currentDate().month(); ++i)
        boundary += list.months().at(i)->height();
    // The last pixel of January still belongs to this year, so no signal comes. One pixel further
    // begins December of the year before, and stepping back emits this year again.
    list.scrollHandle(boundary - 1);
    QCOMPARE(years.size(), 0);
    list.scrollHandle(boundary);
    QCOMPARE(years.size(), 1);
    QCOMPARE(years.last().first().toInt(), year - 1);
    QCOMPARE(list.shownYear(), year - 1);
    list.scrollHandle(boundary - 1);
    QCOMPARE(years.size(), 2);
    QCOMPARE(years.last().first().toInt(), year);
}

void TestMomentsFilter::selectingDays()
{
    ZEBCalendarList list(QDate::currentDate());
    QTRY_VERIFY(!list.isLoadingMonths());
    QSignalSpy selected(&list, &ZEBCalendarList::selectedDate);
    // The fifth of the month exists in every month, so the date is valid on any day the test runs.
    const QDate older = firstOfMonthsBefore(2).addDays(4);
    // This mark alone is enough for both flags of selectedDate to arrive as true further down.
    list.months().at(2)->markDay(older, true);

    list.changeDate(2, older);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.last().at(0).toDate(), older);
    QVERIFY(selected.last().at(1).toBool());
    QVERIFY(selected.last().at(2).toBool());
    QVERIFY(list.todayButton()->isEnabled());
    QCOMPARE(list.months().at(2)->rememberedDate(), older);

    const QDate today = QDate::currentDate();
    list.changeDate(0, today);
    QCOMPARE(selected.last().at(0).toDate(), today);
    QVERIFY(!list.todayButton()->isEnabled());
    QCOMPARE(list.months().at(0)->rememberedDate(), today);
    QCOMPARE(list.months().at(2)->rememberedDate(), today); // repainted without the old selection

    // Starting from the far end shows that gotoCurrentDate scrolls to the top as well as selecting
    // today. Today was never marked here, so the first flag comes as false.
    list.monthList()->verticalScrollBar()->setValue(list.monthList()->verticalScrollBar()->maximum());
    list.gotoCurrentDate();
    QCOMPARE(list.monthList()->verticalScrollBar()->value(), 0);
    QCOMPARE(selected.last().at(0).toDate(), today);
    QVERIFY(!selected.last().at(1).toBool());
}

// Today selected and the list scrolled to older months: the button is offered, and a click on it
// brings today back into view.
void TestMomentsFilter::todayButtonReturnsWithTodaySelected()
{
    ZEBCalendarList list(QDate::currentDate());
    QScrollBar* bar = shownScrollable(list);
    QVERIFY(bar);
    QSignalSpy selected(&list, &ZEBCalendarList::selectedDate);
    QVERIFY(!list.todayButton()->isEnabled());

    bar->setValue(bar->maximum() / 2);
    QVERIFY(list.todayButton()->isEnabled());
    QTest::mouseClick(list.todayButton(), Qt::LeftButton);
    QCOMPARE(bar->value(), 0);
    // Today was already selected, yet the click emits selectedDate for it once more.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.last().at(0).toDate(), QDate::currentDate());
    QVERIFY(!list.todayButton()->isEnabled());

    // Scrolling back to the top by hand leaves nothing to return to.
    bar->setValue(bar->maximum() / 2);
    QVERIFY(list.todayButton()->isEnabled());
    bar->setValue(0);
    QVERIFY(!list.todayButton()->isEnabled());
    // Another day selected keeps it offered at the top too.
    list.changeDate(1, list.months().at(1)->minimumDate());
    QCOMPARE(bar->value(), 0);
    QVERIFY(list.todayButton()->isEnabled());
}

void TestMomentsFilter::outOfRangeSelectionsIgnored_data()
{
    // Each row breaks one condition. Index 40 lies past the 12 loaded months, though its date fits
    // it, and index 1 exists but the date given with it belongs to index 3.
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("date");
    QTest::newRow("invalid date") << 0 << QDate();
    QTest::newRow("negative index") << -1 << QDate::currentDate();
    QTest::newRow("month not made") << 40 << firstOfMonthsBefore(40);
    QTest::newRow("date of another month") << 1 << firstOfMonthsBefore(3);
}

void TestMomentsFilter::outOfRangeSelectionsIgnored()
{
    QFETCH(int, index);
    QFETCH(QDate, date);
    ZEBCalendarList list(QDate::currentDate());
    QTRY_VERIFY(!list.isLoadingMonths());
    QSignalSpy selected(&list, &ZEBCalendarList::selectedDate);
    list.changeDate(index, date);
    // An ignored call neither emits nor moves the selection away from today.
    QCOMPARE(selected.size(), 0);
    QCOMPARE(list.currentSelection(), QDate::currentDate());
}

void TestMomentsFilter::marksBeforeMonthExists()
{
    ZEBCalendarList list(QDate::currentDate());
    QTRY_VERIFY(!list.isLoadingMonths());
    // Twenty months back lies outside the 12 loaded ones. The list itself keeps the marks, without
    // making a month for them, until that month exists.
    const QDate old = firstOfMonthsBefore(20).addDays(9);
    list.markDay(old, false);
    list.markDay(old, true);
    QCOMPARE(list.months().size(), 12);
    QCOMPARE(list.marksOf(old), qMakePair(true, true));
    QSignalSpy selected(&list, &ZEBCalendarList::selectedDate);
    list.selectDay(old);
    // Selecting the day makes all the months down to it: index 20 needs 21 of them. The new month
    // takes over the kept marks, and the 10th is at position 9 because markedDays() counts from
    // zero.
    QCOMPARE(list.months().size(), 21);
    QCOMPARE(selected.size(), 1);
    QVERIFY(selected.last().at(1).toBool());
    QVERIFY(selected.last().at(2).toBool());
    QVERIFY(list.months().at(20)->markedDays().at(9));
    // Days after today never are.
    list.selectDay(QDate::currentDate().addMonths(1));
    QCOMPARE(selected.size(), 1);
}

void TestMomentsFilter::oldestMonthIsJanuary1970()
{
    ZEBCalendarList list(QDate::currentDate());
    // Selected without waiting for the first batch, so the months are made directly while that
    // batch may still be running.
    list.selectDay(QDate(1970, 1, 2));
    const QDate today = QDate::currentDate();
    // Counts January 1970 and the current month, both included. In March 2026 it is 56 * 12 + 3 =
    // 675.
    const int months = (today.year() - 1970) * 12 + today.month();
    QCOMPARE(list.months().size(), months);
    QCOMPARE(list.months().last()->minimumDate(), QDate(1970, 1, 1));
    // Neither another created value nor a day before 1970 may add a month past the oldest one. The
    // count is read again once loading has ended, in case the first batch adds some late.
    list.onValueCreated(0);
    list.selectDay(QDate(1969, 12, 31));
    QCOMPARE(list.months().size(), months);
    QTRY_VERIFY(!list.isLoadingMonths());
    QCOMPARE(list.months().size(), months);
}

EKLV_TEST_MAIN(TestMomentsFilter)
#include "tst_momentsfilter.moc"
