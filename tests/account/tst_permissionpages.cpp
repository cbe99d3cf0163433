// The lost-permission pages against the local service: the lost-access page in its forms for no, one and
// many companies, its choices, a reply that comes after the page is gone; the lost-permission page; and
// the one chooser of a page for a service code.
#include "EklvTest.h"
#include "ShellScenario.h"
#include "ZEBButton.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyPermission.h"
#include "ZEBPermissionPages.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"
#include "ZEBTabScreen.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>

namespace {
// Builds n companies counted from 0, so the number in a name is also the position in the list: for
// n = 3 the last is "Công ty 2" at index 2. With n = 0 the array is empty, the case of a user with
// no company left.
QJsonArray namedCompanies(int n)
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(Shell::company(QStringLiteral("c-%1").arg(i), QStringLiteral("Công ty %1").arg(i),
                                   QStringLiteral("LIC-%1").arg(i), 2,
                                   QJsonArray{Shell::place(QStringLiteral("p-%1").arg(i), "Nơi", 1)}));
    return list;
}

// Start of the main button's text; the expected rows append the name of the first company, "Công
// ty 0".
const QString kSwitchTo = QString::fromUtf8("Chuyển sang chế độ ");
} // namespace

// The lost-access page asks for the company list by itself on construction, so the tests script
// the reply first and create the page after. The harness is started once and its service is reset
// before each test.
class TestPermissionPages : public QObject
{
    Q_OBJECT
private:
    SignIn::Harness h;

    // A lost-access page built from a list of n companies.
    std::unique_ptr<ZEBPermissionWM> builtPage(int n)
    {
        // Has to come before the page is constructed, since the request goes out without any
        // further call.
        h.script(Shell::kListPath, Shell::companyList(namedCompanies(n)));
        auto page = std::make_unique<ZEBPermissionWM>();
        page->resize(900, 1000);
        page->show();
        // Gives null when the list does not arrive in time, so callers check the pointer before
        // using it. A QTRY macro could not stand here: on failure it returns without a value.
        if (!QTest::qWaitFor([&page]() { return page->isBuilt(); }, EklvTest::kWaitMs))
            return nullptr;
        return page;
    }

private slots:
    void initTestCase() { QVERIFY(Shell::start(h)); }
    // Several tests wait for a request count of exactly 1 on the same path, so they must not start
    // with the requests of an earlier one.
    void init() { QVERIFY(h.service->reset()); }

    void lostAccessForms_data()
    {
        QTest::addColumn<int>("companies");
        QTest::addColumn<bool>("twoLines");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("width");
        // From two companies on, the first one is offered by the main button and the rest by the
        // list, hence rows = companies - 1: 3 gives 2, 6 gives 5.
        QTest::addColumn<int>("rows"); // -1: no list
        QTest::newRow("none") << 0 << false << QString::fromUtf8("Trở về trang chủ") << 216 << -1;
        QTest::newRow("one") << 1 << false << kSwitchTo + "Công ty 0" << 332 << -1;
        QTest::newRow("three") << 3 << true << kSwitchTo + "Công ty 0" << 410 << 2;
        QTest::newRow("six") << 6 << true << kSwitchTo + "Công ty 0" << 410 << 5;
    }

    void lostAccessForms()
    {
        QFETCH(int, companies);
        QFETCH(int, rows);
        std::unique_ptr<ZEBPermissionWM> page = builtPage(companies);
        QVERIFY(page);
        // QTEST fetches the expected value from the named column itself, which is why these
        // columns have no QFETCH above.
        QTEST(page->messageLabel()->text().contains('\n'), "twoLines");
        QTEST(page->button()->fullText(), "button");
        QTEST(page->button()->width(), "width");
        QCOMPARE(page->button()->buttonType(), companies >= 2 ? ZEBButton::secondary : ZEBButton::primary);
        // The list and the divider exist together or not at all; with no or one company both
        // pointers are null.
        QCOMPARE(page->companyList() != nullptr, rows >= 0);
        QCOMPARE(page->dividerRow() != nullptr, rows >= 0);
        if (rows >= 0) {
            QCOMPARE(page->companyList()->count(), rows);
            QCOMPARE(page->dividerRow()->findChild<QLabel*>()->text(), QString::fromUtf8("Hoặc"));
            // Row 0 shows company 1, as company 0 is on the button. The row's index is the
            // position in the full company list, not the row number.
            auto* first = qobject_cast<ZEBCompanyPermission*>(page->companyList()->itemWidget(page->companyList()->item(0)));
            QCOMPARE(first->name(), QStringLiteral("Công ty 1"));
            QCOMPARE(first->index(), 1);
        }
    }

    void choicesEmitTheirCompany_data()
    {
        QTest::addColumn<int>("companies");
        // Counted from 1, so that it equals the company's index: 2 means list item 1, which is
        // "Công ty 2".
        QTest::addColumn<int>("row"); // -1: the main button
        QTest::addColumn<QString>("name"); // empty: no company
        QTest::addColumn<int>("index");
        QTest::newRow("main button") << 3 << -1 << "Công ty 0" << 0;
        QTest::newRow("second row") << 3 << 2 << "Công ty 2" << 2;
        // With no company the signal still comes, carrying a null company and the index -1.
        QTest::newRow("none left") << 0 << -1 << "" << -1;
    }

    void choicesEmitTheirCompany()
    {
        QFETCH(int, companies);
        QFETCH(int, row);
        // Starts the pop-up with one old company. The cases expect 3 or 0 at the end, so a list
        // that was not replaced cannot pass.
        ZEBCompanyDialog::instance()->setCompanies({ZEBResCompany(QJsonObject{{"license", "OLD"}})});
        std::unique_ptr<ZEBPermissionWM> page = builtPage(companies);
        QVERIFY(page);
        // Start values that no data row expects: if the signal does not come, the comparisons
        // below fail.
        QString name = QStringLiteral("?");
        int index = -2;
        bool pageOwnRecord = false;
        connect(page.get(), &ZEBPermissionWM::sn_clicked, this, [&](ZEBResCompany* company, int i) {
            name = company ? company->name() : QString();
            index = i;
            // The record of the page's own list, not the address of a copy made for the signal.
            pageOwnRecord = company && i >= 0 && company == &page->companies().at(i);
        });
        if (row < 0)
            QTest::mouseClick(page->button(), Qt::LeftButton);
        else
            QTest::mouseClick(page->companyList()->itemWidget(page->companyList()->item(row - 1)), Qt::LeftButton);
        // Read straight after the click with no waiting, so the signal has to be emitted while the
        // click is being handled.
        QTEST(name, "name");
        QTEST(index, "index");
        QCOMPARE(pageOwnRecord, index >= 0);
        // The company pop-up takes the page's list.
        QCOMPARE(ZEBCompanyDialog::instance()->companies().size(), companies);
    }

    void scrollBarShowsWhileOverAListOfMoreThanFour_data()
    {
        QTest::addColumn<int>("companies");
        QTest::addColumn<QString>("hovered");
        // Six companies make five rows, the first count to get a visible bar; five companies make
        // four rows, where the bar keeps width 0 even while hovered.
        QTest::newRow("five rows") << 6 << "QScrollBar {width:6px;}";
        QTest::newRow("four rows") << 5 << "QScrollBar {width:0px;}";
    }

    void scrollBarShowsWhileOverAListOfMoreThanFour()
    {
        QFETCH(int, companies);
        std::unique_ptr<ZEBPermissionWM> page = builtPage(companies);
        QVERIFY(page);
        QWidget* row = page->companyList()->itemWidget(page->companyList()->item(0));
        QScrollBar* bar = page->companyList()->verticalScrollBar();
        // Sent to a row and not to the list: entering a row is what has to widen the list's bar.
        // sendEvent delivers at once, so the style can be checked on the next line without a real
        // pointer.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
        QTEST(bar->styleSheet(), "hovered");
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row, &leave);
        QCOMPARE(bar->styleSheet(), QStringLiteral("QScrollBar {width:0px;}"));
    }

    void longCompanyNameIsElided()
    {
        // Eighty wide letters, far more than the label takes. The row is never shown, so the
        // shortened text must already be there after construction.
        const QString name = QString(80, QLatin1Char('W'));
        ZEBCompanyPermission row(name, 1);
        QVERIFY(row.nameLabel()->text() != name);
        // U+2026 is the single ellipsis character, not three dots.
        QVERIFY(row.nameLabel()->text().endsWith(QChar(0x2026)));
        ZEBCompanyPermission shortRow(QStringLiteral("KLV"), 2);
        QCOMPARE(shortRow.nameLabel()->text(), QStringLiteral("KLV"));
    }

    void refusedListLeavesThePageLoading()
    {
        h.script(Shell::kListPath, "{}", 0, 1, 500);
        ZEBPermissionWM page;
        // Waits for the service to answer and then for the client to have no live request. Checked
        // earlier, isBuilt() would be false merely because the reply was still on its way.
        QTRY_COMPARE(h.answered(Shell::kListPath), 1);
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QVERIFY(!page.isBuilt());
        QVERIFY(page.findChild<QLabel*>(QStringLiteral("loading")));
    }

    void replyAfterThePageIsGoneChangesNothing()
    {
        // One company is the mark to look for at the end: a late empty reply that still got
        // through would leave 0.
        ZEBCompanyDialog::instance()->setCompanies({ZEBResCompany(QJsonObject{{"license", "KEPT"}})});
        // An empty list would empty the pop-up's list too, were it still received.
        h.script(Shell::kListPath, Shell::companyList(QJsonArray()), 300);
        auto* page = new ZEBPermissionWM;
        // The request must have reached the service before the page is deleted, otherwise there
        // might be no late reply to test.
        QTRY_COMPARE(h.count(Shell::kListPath), 1);
        delete page;
        QTRY_COMPARE(h.answered(Shell::kListPath), 1);
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QCOMPARE(ZEBCompanyDialog::instance()->companies().size(), 1);
    }

    void lostPermissionPage()
    {
        // The QPointer turns null when the page is deleted.
        QPointer<ZEBPermissionWCP> page = new ZEBPermissionWCP;
        QCOMPARE(ZEBPermissionWCP::currentInstance(), page);
        QCOMPARE(page->findChild<QLabel*>("title")->text(), QString::fromUtf8("Mất quyền thao tác"));
        QCOMPARE(page->findChild<QLabel*>("message")->text(),
                 QString::fromUtf8("Bạn không còn quyền thực hiện tác vụ này."));
        auto* button = page->findChild<ZEBButton*>("ui_button");
        QCOMPARE(button->width(), 216);
        QSignalSpy home(page.data(), &ZEBPermissionWCP::sn_clicked);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(home.count(), 1);
        delete page;
        // The current instance must not keep pointing at the deleted page.
        QVERIFY(ZEBPermissionWCP::currentInstance().isNull());
    }

    void oneChooserForTheCodes_data()
    {
        QTest::addColumn<int>("code");
        // Class name of the expected page; empty when the code has no page and the chooser returns
        // null.
        QTest::addColumn<QByteArray>("page");
        QTest::newRow("company lost") << 1445 << QByteArray("ZEBPermissionWM");
        QTest::newRow("action refused") << 1447 << QByteArray("ZEBPermissionWCP");
        QTest::newRow("other code") << 1403 << QByteArray();
    }

    void oneChooserForTheCodes()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, page);
        // Scripted for all rows, although just the lost-access page needs it, and before create(),
        // which constructs that page.
        h.script(Shell::kListPath, Shell::companyList(namedCompanies(1)));
        ZEBTabScreen screen;
        QSignalSpy company(&screen, &ZEBTabScreen::snChangeCompany);
        QSignalSpy home(&screen, &ZEBTabScreen::snBackHome);
        // Declared after the screen, so the page is destroyed first, while the screen its choices
        // go to still exists.
        std::unique_ptr<QWidget> shown(ZEBPermissionPages::create(code, &screen));
        if (page.isEmpty()) {
            QVERIFY(!shown);
            return;
        }
        QCOMPARE(QByteArray(shown->metaObject()->className()), page);
        // Without a parent the page belongs to the caller, here the unique_ptr.
        QVERIFY(!shown->parent());
        // Its choice comes out of the screen.
        if (auto* lost = qobject_cast<ZEBPermissionWM*>(shown.get())) {
            // The button is clicked after the list has arrived, since its choice is a company from
            // that list.
            QTRY_VERIFY(lost->isBuilt());
            QTest::mouseClick(lost->button(), Qt::LeftButton);
            QCOMPARE(company.count(), 1);
            // The second signal argument is the company's index; the single company has index 0.
            QCOMPARE(company.first().at(1).toInt(), 0);
        } else {
            QTest::mouseClick(shown->findChild<ZEBButton*>("ui_button"), Qt::LeftButton);
            QCOMPARE(home.count(), 1);
        }
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included below, after
// the full definition.
EKLV_TEST_MAIN(TestPermissionPages)
#include "tst_permissionpages.moc"
