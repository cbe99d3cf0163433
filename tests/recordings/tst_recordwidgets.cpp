// The record calendar's cells (marks, future days, selection, hover, today's dot), its press and wheel
// rules and month header, and the record rows' hover and press highlight.
#include "EklvTest.h"
#include "DbManager.h"
#include "ZEBCalendar.h"
#include "ZEBComFullRecordCalendar.h"
#include "ZEBComFullRecordCalendarLayout.h"
#include "ZEBComFullRecordItem.h"
#include "ZEBResRecordPage.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QWheelEvent>

#include <memory>

namespace {
// The date goes in as yyyy-MM-dd text, and the two flags are independent, so a day can have camera
// records without having any others.
ZEBResRecordDay day(const QDate& date, bool record, bool anr)
{
    ZEBResRecordDay d;
    d.date = date.toString(QStringLiteral("yyyy-MM-dd"));
    d.hasRecord = record;
    d.hasAnr = anr;
    return d;
}

// The brightest grey in the cell above the dot row: how bright its day number is drawn.
int numberBrightness(const QImage& image, const QRect& cell)
{
    // Starting at 0 means an empty rectangle, as cellOf() gives for a date not on the page, comes
    // out as 0, the same as a black cell.
    int best = 0;
    // The outermost pixels and the bottom rows are left out so that an edge line or today's dot
    // cannot pass for the number. In a cell 40 high starting at 0, bottom() is 39 and y runs from
    // 1 to 28, while dot() samples at 34.
    for (int y = cell.top() + 1; y < cell.bottom() - 10; ++y) {
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            best = qMax(best, qGray(image.pixel(x, y)));
    }
    return best;
}

// Samples the background: two pixels in from the top left, past any line along the cell's edge.
QColor corner(const QImage& image, const QRect& cell)
{
    return image.pixelColor(cell.left() + 2, cell.top() + 2);
}

// Samples the middle of the cell's width, 6 pixels above its lower end. A cell 40 wide and 36 high
// at the origin is read at (20, 30), below the rows that numberBrightness() scans.
QColor dot(const QImage& image, const QRect& cell)
{
    return image.pixelColor(cell.left() + cell.width() / 2, cell.top() + cell.height() - 6);
}

// Start and end are full date and time text; rowHoverAndPress() checks that the row shortens them
// to hours and minutes.
ZEBResRecord record(const QString& start, const QString& end)
{
    ZEBResRecord r;
    r.recordTimestamp = start;
    r.endTime = end;
    r.file = QStringLiteral("https://127.0.0.1/rec.mp4");
    return r;
}
} // namespace

class TestRecordWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pastMonthCells();
    void hoverBrightensMarkedDay();
    void todayCarriesDot();
    void pressRules();
    void wheelNeverChangesMonth();
    void monthHeaderButtons();
    void rowHoverAndPress();
    void rowsWithoutDownloads();

private:
    QRect cellOf(const QDate& date) const;
    // Paints the viewport afresh on each call, so a state just changed is in the image without
    // waiting for a repaint. Its pixels use the viewport's coordinates, the same as cellOf(), as
    // long as the device pixel ratio is 1.
    QImage grab() const { return m_calendar->view()->viewport()->grab().toImage(); }
    void moveTo(const QDate& date);

    // Built anew for each test by init(). It is null after monthHeaderButtons() releases it, and
    // from then on cellOf(), grab() and moveTo() must not be called in that test.
    std::unique_ptr<ZEBComFullRecordCalendar> m_calendar;
};

void TestRecordWidgets::initTestCase()
{
    // Runs once before the first init(), so the folder is chosen before any calendar exists.
    DbManager::setPreferredFolderForTests(QDir::currentPath());
}

void TestRecordWidgets::init()
{
    // Set up as the full-record screen does.
    m_calendar = std::make_unique<ZEBComFullRecordCalendar>();
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setGridVisible(false);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setFixedSize(290, 260);
    const QDate today = QDate::currentDate();
    const QDate monthStart(today.year(), today.month(), 1);
    // Twelve months, ending with the last day of the current one: on 15 March 2026 the range is 1
    // April 2025 to 31 March 2026. Counting from the first of the month keeps addMonths() from
    // shortening the day. Days after today stay inside the range, so the refusal in pressRules()
    // has to come from the calendar's own rule and not from the range.
    m_calendar->setDateRange(monthStart.addMonths(-11), monthStart.addMonths(1).addDays(-1));
    m_calendar->setSelectedDate(today);
    m_calendar->show();
    // Cell rectangles are only meaningful once the view has been shown and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_calendar.get()));
}

void TestRecordWidgets::cleanup()
{
    // Does nothing after monthHeaderButtons(), which has already given the calendar away.
    m_calendar.reset();
}

// Searches the page now shown, so the date's month must be brought up with setCurrentPage() first.
// The lookup goes through dateAt(), which keeps the tests free of any arithmetic about where a
// month starts in the grid.
QRect TestRecordWidgets::cellOf(const QDate& date) const
{
    QAbstractItemModel* model = m_calendar->view()->model();
    // Row 0 holds the weekday names, so days start at row 1. Column 0 is a day column because
    // init() turned the week numbers off.
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            if (ZEBCalendar::dateAt(m_calendar.get(), row, column) == date)
                return m_calendar->view()->visualRect(model->index(row, column));
        }
    }
    // A date that is not on the page gives an empty rectangle rather than a failure.
    return QRect();
}

void TestRecordWidgets::moveTo(const QDate& date)
{
    // Sent straight to the viewport, so neither the real cursor nor mouse tracking matters.
    // sendEvent() returns after delivery, which lets callers read hoveredDate() on the next line.
    QMouseEvent move(QEvent::MouseMove, cellOf(date).center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_calendar->view()->viewport(), &move);
}

// Last month, where every day is past: marked days brighter than unmarked ones, a day with only
// records kept on the camera marked too, the selected day on its own background.
void TestRecordWidgets::pastMonthCells()
{
    // Only the year and month of this date are used, because addMonths() shortens the day where
    // needed: 31 March becomes 28 or 29 February. Days 10 to 13 exist in every month.
    const QDate first = QDate::currentDate().addMonths(-1);
    const QDate marked(first.year(), first.month(), 10);
    const QDate anrOnly(first.year(), first.month(), 11);
    const QDate plain(first.year(), first.month(), 12);
    const QDate selected(first.year(), first.month(), 13);
    m_calendar->setCalendarStatus({day(marked, true, false), day(anrOnly, false, true), day(plain, false, false),
                                   day(selected, true, false)});
    m_calendar->setSelectedDate(selected);
    // Brings up the month the cells are looked up in; without it cellOf() could find nothing.
    m_calendar->setCurrentPage(first.year(), first.month());
    QVERIFY(m_calendar->isMarked(anrOnly));
    QVERIFY(!m_calendar->isMarked(plain));
    // One image serves all the comparisons below, so every cell is judged in the same state.
    const QImage image = grab();
    // Marked or not, these days share one background, so a mark shows in the brightness of the
    // number alone.
    for (const QDate& d : {marked, anrOnly, plain})
        QCOMPARE(corner(image, cellOf(d)), QColor(QStringLiteral("#1a1b1d")));
    QCOMPARE(corner(image, cellOf(selected)), QColor(QStringLiteral("#282a2f")));
    const int markedLevel = numberBrightness(image, cellOf(marked));
    const int plainLevel = numberBrightness(image, cellOf(plain));
    // The three bands do not touch: unmarked stays below 90, marked lies between 110 and 170, and
    // selected is above 180. The width of each band leaves room for differences in font smoothing.
    QVERIFY2(markedLevel > 110 && markedLevel < 170, qPrintable(QString::number(markedLevel)));
    // Compared exactly, because a camera-only day must be drawn in the same grey as one with
    // ordinary records, not in a shade of its own.
    QCOMPARE(numberBrightness(image, cellOf(anrOnly)), markedLevel);
    QVERIFY2(plainLevel > 40 && plainLevel < 90, qPrintable(QString::number(plainLevel)));
    QVERIFY(numberBrightness(image, cellOf(selected)) > 180);
}

void TestRecordWidgets::hoverBrightensMarkedDay()
{
    const QDate first = QDate::currentDate().addMonths(-1);
    const QDate marked(first.year(), first.month(), 10);
    const QDate plain(first.year(), first.month(), 12);
    m_calendar->setCalendarStatus({day(marked, true, false)});
    m_calendar->setCurrentPage(first.year(), first.month());
    // The level without the mouse, which line by line below is first exceeded and at the end must
    // be met again.
    const int before = numberBrightness(grab(), cellOf(marked));
    moveTo(marked);
    QCOMPARE(m_calendar->hoveredDate(), marked);
    // A rise of more than 40 grey levels is well beyond smoothing noise, so it has to come from
    // another colour.
    QVERIFY(numberBrightness(grab(), cellOf(marked)) > before + 40);
    // An unmarked day stays dim under the mouse.
    const int plainBefore = numberBrightness(grab(), cellOf(plain));
    // Moving straight to another cell, with no leave event between, also tests that the first cell
    // loses its hover.
    moveTo(plain);
    QCOMPARE(m_calendar->hoveredDate(), plain);
    QVERIFY(qAbs(numberBrightness(grab(), cellOf(plain)) - plainBefore) < 10);
    // Exactly the starting level: nothing of the hover may stay behind on the cell the mouse has
    // left.
    QCOMPARE(numberBrightness(grab(), cellOf(marked)), before);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_calendar->view()->viewport(), &leave);
    // 1 January 1970 is what hoveredDate() returns when no cell is under the mouse, so code
    // reading it must compare with that date and not test for an invalid one.
    QCOMPARE(m_calendar->hoveredDate(), QDate(1970, 1, 1));
}

void TestRecordWidgets::todayCarriesDot()
{
    const QDate today = QDate::currentDate();
    const QColor blue(QStringLiteral("#0960bd"));
    // init() selected today, so the first dot check covers today while it is selected.
    QCOMPARE(m_calendar->selectedDate(), today);
    QCOMPARE(dot(grab(), cellOf(today)), blue);
    // Not selected, it keeps its dot; other days have none.
    const QDate other = today.day() > 1 ? today.addDays(-1) : today.addDays(1);
    // The other day has to be in today's month to be on the same page. On 1 March that means 2
    // March, as 28 February belongs to the month before; on 15 March it is the 14th.
    m_calendar->setSelectedDate(other);
    m_calendar->setCurrentPage(today.year(), today.month());
    const QImage image = grab();
    QCOMPARE(dot(image, cellOf(today)), blue);
    QVERIFY(dot(image, cellOf(other)) != blue);
}

void TestRecordWidgets::pressRules()
{
    const QDate today = QDate::currentDate();
    // One spy covers the whole test, so the single click counted at the end also proves that the
    // refused presses emitted nothing.
    QSignalSpy clicked(m_calendar.get(), &QCalendarWidget::clicked);
    QWidget* viewport = m_calendar->view()->viewport();
    const QDate selected = m_calendar->selectedDate();

    // A future day of this month: drawn faint, refused.
    if (today.day() < today.daysInMonth()) {
        const QDate future = today.addDays(1);
        // Fainter than a future day's limit of 60 is checked before the press, while the page is
        // still untouched.
        QVERIFY(numberBrightness(grab(), cellOf(future)) < 60);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellOf(future).center());
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(m_calendar->selectedDate(), selected);
    }
    // A day of a neighbouring month shown in the grid: refused.
    QDate outside;
    QAbstractItemModel* model = m_calendar->view()->model();
    // The break leaves only the inner loop, hence the extra condition here. Six rows of seven make
    // 42 cells and a month fills at most 31, so there are neighbouring days to find.
    for (int row = 1; row < model->rowCount() && !outside.isValid(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QDate d = ZEBCalendar::dateAt(m_calendar.get(), row, column);
            if (d.isValid() && d.month() != today.month()) {
                outside = d;
                break;
            }
        }
    }
    QVERIFY(outside.isValid());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellOf(outside).center());
    QCOMPARE(clicked.count(), 0);
    // The page must stay as well: refusing the selection but turning to the neighbour's month
    // would still be wrong.
    QCOMPARE(m_calendar->monthShown(), today.month());

    // A day up to today goes through.
    const QDate first(today.year(), today.month(), 1);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellOf(first).center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(0).toDate(), first);
    QCOMPARE(m_calendar->selectedDate(), first);
}

void TestRecordWidgets::wheelNeverChangesMonth()
{
    const int month = m_calendar->monthShown();
    QWidget* viewport = m_calendar->view()->viewport();
    const QPoint at = viewport->rect().center();
    // One wheel notch is 120, tried in both directions because a plain QCalendarWidget turns its
    // page on the wheel.
    for (int delta : {120, -120}) {
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(m_calendar->monthShown(), month);
    }
}

void TestRecordWidgets::monthHeaderButtons()
{
    // The header takes the calendar into its own layout.
    ZEBComFullRecordCalendar* calendar = m_calendar.get();
    ZEBComFullRecordCalendarLayout header(nullptr, m_calendar.release());
    const QDate today = QDate::currentDate();
    QCOMPARE(header.monthLabel()->text(), QStringLiteral("Tháng %1").arg(today.month()));
    // The range set in init() ends with the current month, so there is no page to go forward to at
    // the start.
    QVERIFY(!header.nextButton()->isEnabled());
    QVERIFY(header.previousButton()->isEnabled());

    header.previousButton()->click();
    // Only the month is compared, so it does no harm that 31 March minus one month gives a day in
    // late February.
    const QDate previous = today.addMonths(-1);
    QCOMPARE(calendar->monthShown(), previous.month());
    QCOMPARE(header.monthLabel()->text(), QStringLiteral("Tháng %1").arg(previous.month()));
    QVERIFY(header.nextButton()->isEnabled());

    // At the oldest month of the range previous stops and next goes back.
    const QDate oldest = calendar->minimumDate();
    // Turned on the calendar itself, not with the header's buttons, so the header has to follow
    // the calendar's page to set its buttons correctly.
    calendar->setCurrentPage(oldest.year(), oldest.month());
    QVERIFY(!header.previousButton()->isEnabled());
    QVERIFY(header.nextButton()->isEnabled());
    header.nextButton()->click();
    QCOMPARE(calendar->monthShown(), oldest.addMonths(1).month());
    QVERIFY(header.previousButton()->isEnabled());
}

// Hovering a row highlights it (indicator, bright time, the cloud button); leaving takes that away
// unless the row is the pressed or the current one.
void TestRecordWidgets::rowHoverAndPress()
{
    QWidget list;
    list.resize(332, 200);
    // The third argument allows downloads and the fourth marks a row whose record is kept on the
    // camera. The rows belong to the list and are freed with it.
    auto* current = new ZEBComFullRecordItem(&list, false, true, false);
    auto* other = new ZEBComFullRecordItem(&list, false, true, false);
    auto* onCamera = new ZEBComFullRecordItem(&list, false, true, true);
    current->setGeometry(0, 0, 332, 50);
    other->setGeometry(0, 50, 332, 50);
    onCamera->setGeometry(0, 100, 332, 50);
    // The trailing space lets a time be appended directly, as in "2026-03-01 07:30:00". Inside
    // this function the name hides the day() helper.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "));
    current->setTimeText(QStringLiteral("CAM"), record(day + "07:30:00", day + "07:45:00"), 0);
    other->setTimeText(QStringLiteral("CAM"), record(day + "08:30:00", day + "08:45:00"), 1);
    onCamera->setTimeText(QStringLiteral("CAM"), record(day + "09:30:00", day + "09:45:00"), 2);
    for (auto* row : {current, other, onCamera})
        row->setLinePosition(ZEBComFullRecordItem::LineCenter);
    list.show();
    // isVisible() is false for any child of a window that is not shown, so the button checks below
    // need the list on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(current->timeText(), QStringLiteral("07:30 - 07:45"));

    current->showHighlight();
    current->makeCurrent();
    // The current row is a single static value shared by all rows, not kept by the list.
    QCOMPARE(ZEBComFullRecordItem::currentRow(), current);
    // An on-camera row shows its own download button all the time, the cloud one only on highlight.
    QVERIFY(onCamera->anrButton()->isVisible());
    QVERIFY(!onCamera->cloudButton()->isVisible());
    QVERIFY(!other->anrButton()->isVisible());

    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // Enter and leave are sent by hand, so the result does not depend on where the real cursor is.
    QApplication::sendEvent(other, &enter);
    QVERIFY(other->isBright());
    QVERIFY(other->indicator()->isVisible());
    QVERIFY(other->cloudButton()->isVisible());
    QApplication::sendEvent(other, &leave);
    QVERIFY(!other->isBright());
    QVERIFY(!other->indicator()->isVisible());
    QVERIFY(!other->cloudButton()->isVisible());

    // Leaving the current row keeps its highlight.
    QApplication::sendEvent(current, &enter);
    QApplication::sendEvent(current, &leave);
    QVERIFY(current->isBright());
    QVERIFY(current->indicator()->isVisible());

    // A pressed row keeps its highlight when the mouse leaves it.
    QTest::mousePress(other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 25));
    QCOMPARE(ZEBComFullRecordItem::pressedRow(), other);
    QVERIFY(other->isBright());
    QApplication::sendEvent(other, &leave);
    QVERIFY(other->isBright());
    QVERIFY(other->indicator()->isVisible());
    QTest::mouseRelease(other, Qt::LeftButton, Qt::NoModifier, QPoint(5, 25));
    // Making a row current clears the pressed mark.
    other->makeCurrent();
    QVERIFY(!ZEBComFullRecordItem::pressedRow());
    // The mark has moved here from the first row, as only one row can be current.
    QCOMPARE(ZEBComFullRecordItem::currentRow(), other);
}

// Downloads not allowed: no download button ever, neither on hover nor on selection.
void TestRecordWidgets::rowsWithoutDownloads()
{
    QWidget list;
    auto* cloud = new ZEBComFullRecordItem(&list, false, false, false);
    auto* onCamera = new ZEBComFullRecordItem(&list, false, false, true);
    onCamera->move(0, 50);
    // Without this the buttons would count as hidden in any case and the checks below would prove
    // nothing.
    list.show();
    QEvent enter(QEvent::Enter);
    for (auto* row : {cloud, onCamera}) {
        QApplication::sendEvent(row, &enter);
        row->showHighlight();
        // Confirms that the highlight really is on, so the hidden buttons are due to the download
        // rule and not to a highlight that never came.
        QVERIFY(row->isBright());
        QVERIFY(!row->cloudButton()->isVisible());
        QVERIFY(!row->anrButton()->isVisible());
    }
}

EKLV_TEST_MAIN(TestRecordWidgets)
#include "tst_recordwidgets.moc"
