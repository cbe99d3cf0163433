// The company and place pop-ups and their rows: sizes and places, the clicks and what they report, the
// lookups, and a list fetched again when it is stale, with late replies dropped.
#include "CompanyGroup.h"
#include "EklvTest.h"
#include "ShellScenario.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyList.h"
#include "ZEBCompanyWidget.h"
#include "ZEBEmptyWidget.h"
#include "ZEBPlaceDialog.h"
#include "ZEBPlaceWidget.h"

#include <QLabel>
#include <QSignalSpy>

namespace {
// The companies pass through the same parser as a service reply. The cases address the four of
// them by position: row 1 is LIC-SHOP, the current company, and row 2 is LIC-SERIAL.
QList<ZEBResCompany> scenarioCompanies()
{
    return ZEBCompanyList::fromReply(QJsonObject{{"data", Shell::companies()}});
}
} // namespace

// Both pop-ups are single instances that also depend on the session's licence and the configured
// place, so init sets that state before it creates them and cleanup deletes them. A click on a
// company row fills and opens the place pop-up, and a click on a place row reports the choice
// through signals and closes both. The reload cases script the company list's reply and then check
// the rows, the reported list and the cached companies.
class TestCompanyPopups : public QObject
{
    Q_OBJECT
private:
    SignIn::Harness h;
    std::unique_ptr<QWidget> owner;
    // Plain pointers to the single instances, valid from init until cleanup deletes them. A case
    // that deletes one itself must also reset the instance, as cleanup does.
    ZEBCompanyDialog* companies = nullptr;
    ZEBPlaceDialog* places = nullptr;

    // Both pop-ups attached and the company pop-up shown at (x, y) with the scenario's companies.
    void openAt(int x, int y)
    {
        companies->attachTo(owner.get());
        places->attachTo(owner.get());
        companies->setCompanies(scenarioCompanies());
        companies->showAt(x, y);
        companies->show();
        QVERIFY(QTest::qWaitForWindowExposed(companies));
    }

private slots:
    void initTestCase() { QVERIFY(Shell::start(h)); }

    void init()
    {
        QVERIFY(h.service->reset());
        owner = std::make_unique<QWidget>();
        owner->resize(800, 600);
        // The licence and place are the current selection the cases measure against: they decide
        // which rows start out checked and which place choice counts as no change.
        ZEBApiSession::instance()->setLicense("LIC-SHOP");
        ZEBConfig::instance()->setCurrentPlaceId("shop-front");
        // The flag lives in the shared configuration, so one left set by an earlier case would
        // carry over into this one.
        ZEBConfig::instance()->setCompanyListStale(false);
        companies = ZEBCompanyDialog::instance();
        places = ZEBPlaceDialog::instance();
    }

    void cleanup()
    {
        // A new session's pop-ups each time, as after a sign-out.
        delete ZEBCompanyDialog::existing();
        ZEBCompanyDialog::resetInstance();
        delete ZEBPlaceDialog::existing();
        ZEBPlaceDialog::resetInstance();
        // The owner goes last, after both pop-ups attached to it have been deleted.
        owner.reset();
    }

    void companyRows()
    {
        QList<ZEBResCompany> three = scenarioCompanies().mid(0, 3);
        companies->setCompanies(three);
        QCOMPARE(companies->size(), QSize(354, 143));
        // The first row is 41 high and the others 40, so three rows give 41 + 40 + 40 = 121. The
        // pop-up adds 22 around them, which makes 143.
        QCOMPARE(companies->contentWidget()->size(), QSize(354, 121));
        QCOMPARE(companies->rows().size(), 3);
        QCOMPARE(companies->rows().at(0)->height(), 41);
        QCOMPARE(companies->rows().at(1)->height(), 40);
        // The session licence's company is checked.
        QCOMPARE(companies->rows().at(1)->isChecked(), true);
        QCOMPARE(companies->rows().at(0)->isChecked(), false);
        companies->setCompanies({});
        QCOMPARE(companies->size(), QSize(354, 61));
        QVERIFY(companies->contentWidget()->findChild<ZEBEmptyWidget*>());
    }

    void placesOpenBesideTheirCompany()
    {
        openAt(500, 100);
        const QPoint origin = companies->mapToGlobal(QPoint(0, 0));
        QTest::mouseClick(companies->rows().at(1), Qt::LeftButton);
        QVERIFY(places->isVisible());
        QCOMPARE(places->size(), QSize(268, 96));
        // The offset to the left equals the place pop-up's own width of 268, so its right edge
        // meets the company pop-up's left edge.
        QCOMPARE(places->pos(), origin + QPoint(-268, 47));
        QCOMPARE(places->rows().size(), 2);
        QCOMPARE(places->companyLicense(), QStringLiteral("LIC-SHOP"));
        // The company's licence type goes with its places.
        QCOMPARE(places->places().first().licenseType(), 2);
        QVERIFY(places->rows().at(0)->isChecked());
        QVERIFY(companies->rows().at(1)->styleSheet().contains("#43444a"));

        // The row pointers are kept to tell reused widgets from rebuilt ones, which would look the
        // same.
        const QList<ZEBPlaceWidget*> shown = places->rows();
        QTest::mouseClick(companies->rows().at(1), Qt::LeftButton);
        QCOMPARE(places->rows(), shown); // not rebuilt while open
        places->hide();
        // With the place pop-up hidden, a click on the company that is already selected must open
        // it again.
        QTest::mouseClick(companies->rows().at(1), Qt::LeftButton);
        QVERIFY(places->isVisible());
    }

    // Choosing the current place just closes the pop-ups, so no licence is reported. Another place
    // of the same company reports the item before the close. A place of another company reports
    // the mode first, so a receiver knows of the new company before the item arrives.
    void placeChoices_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("place");
        QTest::addColumn<QStringList>("signals_");
        QTest::addColumn<QString>("license");
        QTest::newRow("the current place") << 1 << 0 << QStringList{"close"} << "";
        QTest::newRow("another place, same company") << 1 << 1 << QStringList{"item", "close"} << "LIC-SHOP";
        QTest::newRow("a place of another company")
            << 2 << 0 << QStringList{"mode", "item", "close"} << "LIC-SERIAL";
    }

    void placeChoices()
    {
        QFETCH(int, company);
        QFETCH(int, place);
        openAt(500, 100);
        QStringList seen;
        QString license;
        // The lambdas hold references to this case's locals. The connections end when cleanup
        // deletes the pop-up that sends the signals.
        connect(places, &ZEBPlacePopup::sn_changeMode, this, [&](QString, QString lic, int, int) {
            seen << "mode";
            QCOMPARE(lic, QTest::currentDataTag() == QByteArray("a place of another company") ? "LIC-SERIAL" : "");
        });
        connect(places, &ZEBPlacePopup::clickItem, this, [&](QString, QString lic, int, int type) {
            seen << "item";
            license = lic;
            // The licence type reported belongs to the company clicked: 3 for row 2, and 2 for row
            // 1.
            QCOMPARE(type, company == 2 ? 3 : 2);
        });
        connect(places, &ZEBPlacePopup::clickItemClose, this, [&]() { seen << "close"; });
        QTest::mouseClick(companies->rows().at(company), Qt::LeftButton);
        QTest::mouseClick(places->rows().at(place), Qt::LeftButton);
        QTEST(seen, "signals_");
        QTEST(license, "license");
        QVERIFY(!companies->isVisible());
        QVERIFY(!places->isVisible());
    }

    void lookups()
    {
        companies->setCompanies(scenarioCompanies());
        QCOMPARE(companies->companyOfLicense("LIC-SHOP"), QString::fromUtf8("Cửa hàng KLV"));
        QCOMPARE(companies->licenseOfCompany("company-shop"), QStringLiteral("LIC-SHOP"));
        QVERIFY(companies->hasCompanyPlace("LIC-SHOP", "shop-store"));
        QVERIFY(!companies->hasCompanyPlace("LIC-SHOP", "home-1"));
        QCOMPARE(companies->firstPlaceOfLicense("LIC-SERIAL"), QStringLiteral("serial-1"));
        // A lookup that finds nothing answers with an empty string, so a caller has to test for
        // that before using the result.
        QCOMPARE(companies->firstPlaceOfLicense("LIC-EMPTY"), QString());
        QCOMPARE(companies->companyOfLicense("LIC-NONE"), QString());
        QCOMPARE(companies->licenseOfCompany("nobody"), QString());
    }

    void marksFollowTheSelection()
    {
        companies->setCompanies(scenarioCompanies());
        companies->selectCompanyByLicense("LIC-SERIAL");
        QCOMPARE(companies->selectedIndex(), 2);
        // Selecting in the company pop-up also hands the company to the place pop-up, without a
        // click and without opening it.
        QCOMPARE(places->pendingCompanyIndex(), 2);
        QCOMPARE(places->companyLicense(), QStringLiteral("LIC-SERIAL"));
        // An unknown licence leaves the earlier selection and its mark in place.
        companies->selectCompanyByLicense("LIC-UNKNOWN");
        QCOMPARE(companies->selectedIndex(), 2);
        QVERIFY(companies->rows().at(2)->isChecked());
        places->selectPlace("serial-1");
        QCOMPARE(places->currentPlaceId(), QStringLiteral("serial-1"));
        QVERIFY(places->rows().at(0)->isChecked());
        QCOMPARE(places->placePermission("serial-1"), -1);
        // An unknown place answers 0, so 0 alone does not tell that the place exists.
        QCOMPARE(places->placePermission("nowhere"), 0);
        // The saved login cleared: nothing stays marked.
        companies->clearMarks();
        places->clearMarks();
        QVERIFY(!companies->rows().at(2)->isChecked());
        QVERIFY(!places->rows().at(0)->isChecked());
        QVERIFY(places->currentPlaceId().isEmpty());
    }

    // Three outcomes: a list with the current place becomes rows; a list without it is reported
    // through the signal and builds no rows; a refused request shows the empty widget and reports
    // nothing.
    void staleListFetchedAgain_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<bool>("empty");
        QTest::newRow("current still there") << Shell::companyList(Shell::companies()) << 200 << 4 << false << false;
        QTest::newRow("current gone")
            << Shell::companyList(QJsonArray{Shell::companies().at(0)}) << 200 << 0 << true << false;
        QTest::newRow("refused") << QByteArray("{}") << 500 << 0 << false << true;
    }

    void staleListFetchedAgain()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        h.script(Shell::kListPath, reply, 200, 1, status);
        // The cache starts with one company so that the last check can tell the outcomes apart: 4
        // when the reply replaced it, 1 when it was kept.
        companies->setCompanies(scenarioCompanies().mid(0, 1));
        ZEBConfig::instance()->setCompanyListStale(true);
        QList<QList<ZEBResCompany>> reported;
        connect(companies, &ZEBCompanyPopup::sn_reloadCompanyPlace, this,
                [&reported](const QList<ZEBResCompany>& list) { reported << list; });
        companies->reload();
        // Checked before control returns to the event loop, so no reply can have been handled yet.
        QVERIFY(companies->isLoading());
        QCOMPARE(companies->size(), QSize(354, 61));
        // The flag is cleared when the reload starts, not when its reply arrives, so a refused
        // reply does not set off another fetch by itself.
        QVERIFY(!ZEBConfig::instance()->isCompanyListStale());
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QTEST(companies->rows().size(), "rows");
        QTEST(reported.count() == 1, "reported");
        QTEST(companies->contentWidget()->findChild<ZEBEmptyWidget*>() != nullptr, "empty");
        if (reported.count() == 1)
            QCOMPARE(reported.first().size(), 1);
        // The cached list changes only with rows built from a list holding the current place.
        QCOMPARE(companies->companies().size(), companies->rows().isEmpty() ? 1 : 4);
    }

    void replyAfterHidingIsDropped()
    {
        h.script(Shell::kListPath, Shell::companyList(QJsonArray{Shell::companies().at(0)}), 300);
        openAt(500, 100);
        // Set after the pop-up is shown, so the one list request counted below comes from the
        // explicit reload.
        ZEBConfig::instance()->setCompanyListStale(true);
        int reported = 0;
        connect(companies, &ZEBCompanyPopup::sn_reloadCompanyPlace, this, [&reported]() { ++reported; });
        companies->reload();
        // The request must have reached the service before the pop-up hides; otherwise the case
        // would not have a late reply to drop.
        QTRY_COMPARE(h.count(Shell::kListPath), 1);
        companies->hide();
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        // The same reply is reported in the "current gone" case, which does not hide the pop-up,
        // so the hiding is what drops it here.
        QCOMPARE(reported, 0);
        QVERIFY(companies->rows().isEmpty());
    }

    void replyAfterThePopupIsGoneReachesNothing()
    {
        h.script(Shell::kListPath, Shell::companyList(Shell::companies()), 300);
        ZEBConfig::instance()->setCompanyListStale(true);
        companies->reload();
        QTRY_COMPARE(h.count(Shell::kListPath), 1);
        // Deleted with its request still in flight. The wait below lets the reply arrive, so a
        // handler still bound to the deleted pop-up would run within this case.
        delete companies;
        ZEBCompanyDialog::resetInstance();
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        // No new pop-up was built for it either.
        QVERIFY(!ZEBCompanyDialog::existing());
    }

    void rows()
    {
        const QString longName = QString(90, QLatin1Char('M'));
        ZEBCompanyWidget company(longName, 2, false);
        // The 90 letters do not fit the row, so the label's text is cut and ends in an ellipsis,
        // U+2026.
        QVERIFY(company.nameLabel()->text().endsWith(QChar(0x2026)));
        ZEBPlaceWidget place(QStringLiteral("Kho"), 0, true);
        QCOMPARE(place.nameLabel()->text(), QStringLiteral("Kho"));
        QCOMPARE(place.size(), QSize(268, 40));
        // A place row takes the highlighted look only through setChecked.
        QVERIFY(place.styleSheet().contains("#25272c"));
        place.setChecked(true);
        QVERIFY(place.styleSheet().contains("#43444a"));

        QSignalSpy companyClicks(&company, &ZEBCompanyWidget::clickZEBCompanyWidget);
        // The right button must not count as a choice; the spy stays at 0 until the left click.
        QTest::mouseClick(&company, Qt::RightButton);
        QCOMPARE(companyClicks.count(), 0);
        ZEBCompanyWidget other(QStringLiteral("Khác"), 1, true);
        QTest::mouseClick(&company, Qt::LeftButton);
        QCOMPARE(companyClicks.count(), 1);
        // The click stores the row's own index, 2, in the shared group. The rows take their look
        // from it: the clicked one is highlighted, and the one with index 1 is plain although it
        // was built as checked.
        QCOMPARE(CompanyGroup::instance()->indexChoose(), 2);
        QVERIFY(company.styleSheet().contains("#43444a"));
        QVERIFY(other.styleSheet().contains("#25272c")); // checked or not
        QSignalSpy changed(CompanyGroup::instance(), &CompanyGroup::indexChooseChanged);
        // Index 2 is already chosen, so setting it again must not send a change signal.
        CompanyGroup::instance()->setIndexChoose(2);
        QCOMPARE(changed.count(), 0);
    }
};

EKLV_TEST_MAIN(TestCompanyPopups)
#include "tst_companypopups.moc"
