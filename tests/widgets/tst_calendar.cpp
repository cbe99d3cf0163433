/*
 * Exercises a month calendar through its accessors, its item model and real mouse events. Each
 * calendar is built from a first-of-month date, an integer index and a chosen day, which is an
 * invalid QDate where the test needs none. Rows and columns are those of the view's model: row 0
 * is the weekday header and rows 1 to 6 hold the weeks, so the row-hiding, date-mapping and click
 * tests share one numbering. The click test also installs a callback in a process-wide hook, which
 * has to be cleared before the counter it writes to goes away.
 */
#include "EklvTest.h"
#include "ZEBCalendar.h"
#include "ZEBCanlendarDelegate.h"
#include "ZEBWidgetHooks.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>

// The month calendar: first day, hidden week rows, the cell-to-date mapping, hover and clicks.
class TestCalendar : public QObject
{
    Q_OBJECT
private:
    static QDate older(int y, int m, int d) { return QDate(y, m, d); }

private slots:
    // May 2024 is long over, so the selectable range runs to the 31st; the running month, tested
    // further down, stops at today instead.
    void firstDayIsMonday()
    {
        ZEBCalendar calendar(older(2024, 5, 1), 2, QDate());
        QCOMPARE(calendar.firstDayOfWeek(), Qt::Monday);
        QCOMPARE(calendar.verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        QVERIFY(!calendar.isNavigationBarVisible());
        QCOMPARE(calendar.minimumDate(), QDate(2024, 5, 1));
        QCOMPARE(calendar.maximumDate(), QDate(2024, 5, 31));
        QCOMPARE(calendar.monthShown(), 5);
        // One entry for each day of the month, so 31 for May. The entry for a day sits at its
        // number minus one.
        QCOMPARE(calendar.markedDays().size(), 31);
        QCOMPARE(calendar.monthTitle()->text(), QStringLiteral("Tháng 5"));
        // The header row starts with Monday, shortened by the delegate.
        const QAbstractItemModel* model = calendar.view()->model();
        // A delegate made on its own is enough: it is fed the raw header text from the model, so
        // the wording is checked without painting anything.
        ZEBCanlendarDelegate delegate;
        QCOMPARE(delegate.displayText(model->index(0, 0).data(), QLocale()), QStringLiteral("T.2"));
        QCOMPARE(delegate.displayText(model->index(0, 6).data(), QLocale()), QStringLiteral("CN"));
    }

    void delegateShortensNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Sunday's name comes back unchanged, with its case kept: "cn" stays lower case.
        QTest::newRow("CN") << QStringLiteral("CN") << QStringLiteral("CN");
        QTest::newRow("cn lower") << QStringLiteral("cn") << QStringLiteral("cn");
        QTest::newRow("Th 2") << QStringLiteral("Th 2") << QStringLiteral("T.2");
        QTest::newRow("TH 6") << QStringLiteral("TH 6") << QStringLiteral("T.6");
        QTest::newRow("Th 7") << QStringLiteral("Th 7") << QStringLiteral("T.7");
        // "Sat" contains no digit, so the 7 in the result cannot have been copied from the input
        // as it could be for "Th 7".
        QTest::newRow("other") << QStringLiteral("Sat") << QStringLiteral("T.7");
    }
    void delegateShortensNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        ZEBCanlendarDelegate delegate;
        QCOMPARE(delegate.displayText(name, QLocale()), shown);
    }

    // The expected heights follow from the hidden rows: 320 with nothing hidden and 40 less for
    // each hidden week. One hidden row gives 280, two give 240.
    void rowHiding_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<bool>("firstHidden");
        QTest::addColumn<bool>("lastHidden");
        QTest::addColumn<int>("height");
        // July 2024 begins on a Monday: a full week of June first; its last row still holds 29 to 31.
        QTest::newRow("begins on Monday") << QDate(2024, 7, 1) << true << false << 280;
        // February 2021 begins on a Monday and ends on a Sunday: the rows on both sides go.
        QTest::newRow("begins Monday, ends Sunday") << QDate(2021, 2, 1) << true << true << 240;
        // March 2024 begins on a Friday and ends on a Sunday: the last row is all April.
        QTest::newRow("ends on Sunday") << QDate(2024, 3, 1) << false << true << 280;
        // September 2024 begins on a Sunday and ends on a Monday in the sixth row: nothing hidden.
        QTest::newRow("six rows used") << QDate(2024, 9, 1) << false << false << 320;
    }
    void rowHiding()
    {
        QFETCH(QDate, month);
        QFETCH(bool, firstHidden);
        QFETCH(bool, lastHidden);
        QFETCH(int, height);
        ZEBCalendar calendar(month, 3, QDate());
        // Row 1 is the first week and row 6 the last; these are the two rows that can lie wholly
        // outside the month.
        QCOMPARE(calendar.view()->isRowHidden(1), firstHidden);
        QCOMPARE(calendar.view()->isRowHidden(6), lastHidden);
        // Counts visible rows only, header included. July 2024 hides the first week: 7 - 1 - 0 =
        // 6. February 2021 hides both: 7 - 1 - 1 = 5.
        QCOMPARE(calendar.rowCount(), 7 - int(firstHidden) - int(lastHidden));
        QCOMPARE(calendar.height(), height);
    }

    // A month that starts on a Monday is laid out with a whole week of the previous month above
    // it, so 1 July 2024 is at row 2, column 0 and row 1 starts on 24 June. Any other start puts
    // day 1 in row 1: Wednesday 1 May is at column 2. From there 31 May is 30 cells on: 2 + 30 =
    // 32 = 4 x 7 + 4, which is four rows down at column 4, so row 5.
    void dateAt_data()
    {
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QDate>("date");
        const QDate july(2024, 7, 1); // Monday
        const QDate may(2024, 5, 1);  // Wednesday
        QTest::newRow("Monday month, hidden first row") << july << 1 << 0 << QDate(2024, 6, 24);
        QTest::newRow("Monday month, first day") << july << 2 << 0 << QDate(2024, 7, 1);
        QTest::newRow("Monday month, first Sunday") << july << 2 << 6 << QDate(2024, 7, 7);
        // From 1 July at row 2, column 0 this is 4 x 7 + 6 = 34 days on, past the end of the
        // month: 4 August.
        QTest::newRow("Monday month, last row") << july << 6 << 6 << QDate(2024, 8, 4);
        QTest::newRow("mid-week, leading April day") << may << 1 << 0 << QDate(2024, 4, 29);
        QTest::newRow("mid-week, first day") << may << 1 << 2 << QDate(2024, 5, 1);
        QTest::newRow("mid-week, last day") << may << 5 << 4 << QDate(2024, 5, 31);
        // The header and cells outside the grid of six weeks by seven days must give an invalid
        // date, not a neighbouring one.
        QTest::newRow("header row") << may << 0 << 3 << QDate();
        QTest::newRow("below the grid") << may << 7 << 0 << QDate();
        QTest::newRow("right of the grid") << may << 3 << 7 << QDate();
        QTest::newRow("negative column") << may << 3 << -1 << QDate();
    }
    void dateAt()
    {
        QFETCH(QDate, month);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QDate, date);
        ZEBCalendar calendar(month, 1, QDate());
        // Hiding a row does not renumber the others: row 1 of July 2024 is hidden and still maps
        // to 24 June.
        QCOMPARE(calendar.dateAt(row, column), date);
        // The same cells as Qt's own model shows.
        if (date.isValid()) {
            // The model shows only the day number, so that is all that can be compared. It ties
            // the calendar's own arithmetic to the layout Qt really uses; if the two drifted
            // apart, a click would report a different day from the one displayed.
            const QModelIndex cell = calendar.view()->model()->index(row, column);
            QCOMPARE(cell.data(Qt::DisplayRole).toInt(), date.day());
        }
    }

    // In the running month the range ends at today, so later days cannot be picked. The chosen day
    // passed in is today as well and must come back as both the selected and the remembered date.
    void currentMonthEndsToday()
    {
        const QDate today = QDate::currentDate();
        const QDate start(today.year(), today.month(), 1);
        ZEBCalendar calendar(start, 0, today);
        QCOMPARE(calendar.maximumDate(), today);
        QCOMPARE(calendar.selectedDate(), today);
        QCOMPARE(calendar.rememberedDate(), today);
    }

    // Marking a day and flagging it are separate: both days end up marked, but only the one passed
    // with true has its flag set. 10 May is at index 9 and 11 May at index 10. The final count
    // also shows that a new calendar starts with no day marked.
    void markDayKeepsFlag()
    {
        ZEBCalendar calendar(QDate(2024, 5, 1), 1, QDate());
        calendar.markDay(QDate(2024, 5, 10), false);
        calendar.markDay(QDate(2024, 5, 11), true);
        QVERIFY(calendar.markedDays().at(9));
        QVERIFY(!calendar.dayFlags().at(9));
        QVERIFY(calendar.markedDays().at(10));
        QVERIFY(calendar.dayFlags().at(10));
        QCOMPARE(calendar.markedDays().count(true), 2);
    }

    // A month without the chosen day shows no chosen day, though the view holds its first day selected.
    void monthWithoutTheChosenDayShowsNoSelection()
    {
        // The chosen day is today, far outside May 2024. QCalendarWidget moves its selection into
        // the allowed range, which is why 1 May ends up selected although nobody chose it.
        ZEBCalendar calendar(QDate(2024, 5, 1), 3, QDate::currentDate());
        // Only the width is changed; the height is handed back as it is, because it follows from
        // the visible rows.
        calendar.resize(332, calendar.height());
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QTableView* view = calendar.view();
        // Row 1, column 2: Wednesday 1 May, the date the view keeps selected.
        QCOMPARE(calendar.selectedDate(), QDate(2024, 5, 1));
        const QRect cell = view->visualRect(view->model()->index(1, 2));
        // visualRect() is in viewport coordinates, so the viewport is what gets grabbed. Widget
        // coordinates can serve as pixel coordinates only at a device pixel ratio of 1.
        const QImage picture = view->viewport()->grab().toImage();
        const QColor base(0x1a, 0x1b, 0x1d);
        // Two opposite corners, 2 px inside the cell, stay clear of the day number. A selection
        // fill would cover them and change their colour.
        QCOMPARE(picture.pixelColor(cell.topLeft() + QPoint(2, 2)).rgb(), base.rgb());
        QCOMPARE(picture.pixelColor(cell.bottomRight() - QPoint(2, 2)).rgb(), base.rgb());
    }

    void clickReportsIndexAndPressClosesPopups()
    {
        int closes = 0;
        ZEBWidgetHooks::setCloseTitlePopups([&closes]() { ++closes; });
        // The 4 is the calendar's index; it must come back as the first argument of indexClicked,
        // which is how a receiver can tell several calendars apart.
        ZEBCalendar calendar(QDate(2024, 5, 1), 4, QDate());
        calendar.resize(320, calendar.height());
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QSignalSpy clicked(&calendar, &ZEBCalendar::indexClicked);
        QTableView* view = calendar.view();
        // Row 2, column 3: Thursday 9 May.
        const QPoint cell = view->visualRect(view->model()->index(2, 3)).center();
        // The pointer is moved before the click because hovering is a state of its own. The move
        // may arrive only once events are processed, hence the retrying check.
        QTest::mouseMove(view->viewport(), cell);
        QTRY_COMPARE(calendar.hoveredDate(), QDate(2024, 5, 9));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 4);
        QCOMPARE(clicked.at(0).at(1).toDate(), QDate(2024, 5, 9));
        QCOMPARE(calendar.rememberedDate(), QDate(2024, 5, 9));
        // At least one close is required, not an exact number: the press has to close the popups,
        // and further calls do no harm to the test.
        QVERIFY(closes >= 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view->viewport(), &leave);
        // 1 January 1970 stands for "no day hovered"; it is a valid date, so isValid() cannot be
        // used to test for this state.
        QCOMPARE(calendar.hoveredDate(), QDate(1970, 1, 1));
        // The installed callback holds a reference to the local counter and would dangle after
        // this function returns.
        ZEBWidgetHooks::setCloseTitlePopups({});
    }
};

EKLV_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
