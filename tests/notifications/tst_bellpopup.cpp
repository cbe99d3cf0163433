/*
 * Drives the bell pop-up against one local service of 45 notifications and checks both what it
 * shows and which requests reach that service. The service and the owner window live for the whole
 * run; before each test the service is reset, and after it the pop-up's single instance is
 * destroyed and open requests are waited for. open() loads the first page and returns once its
 * rows are drawn. Held replies keep a page on its way while a test scrolls or closes, so the order
 * of events does not depend on speed.
 */
#include "EklvTest.h"

#include "NotificationService.h"
#include "ZEBLazyRows.h"
#include "ZEBNotificationDialog.h"
#include "ZEBNotificationGroups.h"
#include "ZEBNotificationWidget.h"
#include "ZEBRowPacer.h"

#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

// The bell pop-up end to end against the local service.
class TestBellPopup : public QObject
{
    Q_OBJECT

    static inline const QString kList = QStringLiteral("/api/v2/inbox/notification/list/");
    static inline const QString kUpdate = QStringLiteral("/api/v2/inbox/notification/update/");

private slots:
    void initTestCase()
    {
        // QSignalSpy needs the type known to Qt's meta-object system:
        // readMarkSentOnceForAnUnreadRow reads the clicked notification back out of a spy.
        qRegisterMetaType<ZEBResNotification>();
        m_service = NotiService::start(45, 0);
        QVERIFY(m_service);
        m_owner.resize(800, 1000);
    }

    void init()
    {
        // Tests compare absolute request counts, such as 1 after the first page, so the log must
        // not carry over from the test before.
        QVERIFY(m_service->reset());

        // signOutWhileRowsAreBeingDrawnIsSafe slows the pace to 20 ms; setting it here restores it
        // even when that test fails half way.
        ZEBNotificationTimings::setRowPaceMs(1);
    }

    void cleanup()
    {
        if (ZEBNotificationDialog* bell = ZEBNotificationDialog::existing()) {
            // The instance is reset before the delete so that getInstance() cannot hand the next
            // test a deleted pop-up.
            ZEBNotificationDialog::resetInstance();
            bell->setParent(nullptr);
            delete bell;
        }
        // What a test left in flight reaches the service before the next one starts.
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
    }

    void firstPageShowsCameraEventsOnly()
    {
        ZEBNotificationDialog* bell = open();
        // Page 1 holds n-0 … n-19, of which every fifth is a service notice.
        QCOMPARE(bell->rows().size(), 16);
        for (const ZEBResNotification& n : bell->rows())
            QVERIFY2(isNotificationTypeGroup1(n.notificationType), qPrintable(n.id));
        // Left-out notices shift rows against ids: n-4 is a notice, so row 3 is still n-3 but row
        // 4 is n-5.
        QCOMPARE(bell->rows().at(3).id, QStringLiteral("n-3"));
        QCOMPARE(bell->rows().at(4).id, QStringLiteral("n-5"));
        QCOMPARE(bell->size(), QSize(342, 1000 - 63));
        // The header comes first, then one item per row.
        QCOMPARE(bell->list()->count(), 1 + 16);
        QCOMPARE(NotiService::requests(*m_service, kList).size(), 1);
    }

    void rowHeightsFollowThePicture()
    {
        ZEBNotificationDialog* bell = open();
        ZEBLazyRows* rows = bell->lazyRows();
        // Placeholder rows are checked too, so the height has to come from the notification and
        // not from a built widget. Row 4 is n-5, odd and without a picture: 98. Row 5 is n-6, even
        // and with one: 158.
        for (int i = 0; i < bell->rows().size(); ++i) {
            const bool picture = !bell->rows().at(i).attachField.imageUrl.isEmpty();
            QCOMPARE(rows->item(i)->sizeHint(), QSize(342, picture ? 158 : 98));
        }
        auto* first = qobject_cast<ZEBNotificationWidget*>(rows->rowWidget(0));
        QVERIFY(first);
        QVERIFY(first->hasImage()); // n-0
        QCOMPARE(first->height(), 158);
        QCOMPARE(first->titleText(), QStringLiteral("Thông báo 0"));
        auto* second = qobject_cast<ZEBNotificationWidget*>(rows->rowWidget(1));
        QVERIFY(!second->hasImage()); // n-1
        QCOMPARE(second->height(), 98);
    }

    void rowsBeyondTheFirstScreenStayPlaceholders()
    {
        ZEBNotificationDialog* bell = open();
        ZEBLazyRows* rows = bell->lazyRows();
        // The built rows are exactly the first kInitialRows. Row 12 is taken as a placeholder
        // below, so raising the constant above 12 breaks this test.
        QCOMPARE(rows->realCount(), ZEBLazyRows::kInitialRows);
        for (int i = 0; i < bell->rows().size(); ++i)
            QCOMPARE(rows->isBuilt(i), i < ZEBLazyRows::kInitialRows);
        QCOMPARE(bell->list()->itemWidget(rows->item(12))->objectName(), QStringLiteral("rowPlaceholder"));

        // Scrolled to the last row, the rows around it become real.
        bell->list()->scrollToItem(rows->item(15), QAbstractItemView::PositionAtTop);
        QTRY_VERIFY(rows->isBuilt(15));
        QVERIFY(rows->isBuilt(12));
        QVERIFY(qobject_cast<ZEBNotificationWidget*>(rows->rowWidget(12)));
    }

    void nextPageAskedOnceAtTheScrollPoint()
    {
        ZEBNotificationDialog* bell = open();
        QScrollBar* bar = bell->list()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The next page is due past 70 percent of the scroll range. With a maximum of 1000 the
        // point is 700: 680 must ask for nothing and 701 must ask for page 2.
        const int point = int(0.7 * bar->maximum());
        // A hold keeps page 2 loading while the user goes on scrolling.
        m_service->addScript(NotiService::held(kList));
        bar->setValue(point - 20);
        QCOMPARE(NotiService::requests(*m_service, kList).size(), 1);
        bar->setValue(point + 1);
        QTRY_COMPARE(NotiService::requests(*m_service, kList).size(), 2);
        // Going to the end and back past the point would ask for page 2 again if the running load
        // did not block it.
        bar->setValue(bar->maximum());
        bar->setValue(point + 10);
        QVERIFY(bell->isLoadingNextPage());
        // Reaching the bottom while it loads shows the loading row.
        QVERIFY(bell->lazyRows()->hasLoadingRow());
        QVERIFY(QTest::qWaitFor([this]() { return m_service->releaseHeld(kList); }, EklvTest::kWaitMs));
        // Page 2 holds n-20 … n-39. Without the notices 24, 29, 34 and 39 it adds 16 rows, and its
        // first one, n-20, gets index 16.
        QTRY_COMPARE(bell->rows().size(), 32);
        QTRY_VERIFY(!bell->isLoadingNextPage());
        QVERIFY(!bell->lazyRows()->hasLoadingRow());
        const QList<ZEBFakeLogEntry> asked = NotiService::requests(*m_service, kList);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).bodyJson().value("page_number").toInt(), 2);
        QCOMPARE(bell->rows().at(16).id, QStringLiteral("n-20"));
        QCOMPARE(bell->currentPage(), 2);
    }

    void readMarkSentOnceForAnUnreadRow()
    {
        ZEBNotificationDialog* bell = open();
        QSignalSpy clicked(bell, &ZEBBellPopup::clickNotificationToWidget);
        // n-1 is unread, n-3 read.
        QCOMPARE(bell->rows().at(1).status, 0);
        QCOMPARE(bell->rows().at(3).status, 1);
        // The signal is emitted directly in place of a mouse click. Row 1 is list item 2, as the
        // header is item 0.
        emit bell->list()->itemClicked(bell->lazyRows()->item(1));
        QCOMPARE(clicked.count(), 1);
        const ZEBResNotification opened = clicked.at(0).at(0).value<ZEBResNotification>();
        QCOMPARE(opened.id, QStringLiteral("n-1"));
        QCOMPARE(opened.status, 1);
        QTRY_COMPARE(NotiService::requests(*m_service, kUpdate).size(), 1);
        QCOMPARE(NotiService::requests(*m_service, kUpdate).at(0).bodyJson(),
                 (QJsonObject{{"notify_ids", QJsonArray{"n-1"}}}));

        emit bell->list()->itemClicked(bell->lazyRows()->item(3));
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(1).at(0).value<ZEBResNotification>().id, QStringLiteral("n-3"));
        // The header does nothing.
        emit bell->list()->itemClicked(bell->list()->item(0));
        QCOMPARE(clicked.count(), 2);
        // A later request proves the read row's click sent nothing before it.
        bell->closeDialog();
        open();
        QCOMPARE(NotiService::requests(*m_service, kUpdate).size(), 1);
    }

    void latePageAfterClosingIsIgnored()
    {
        ZEBNotificationDialog* bell = open();
        m_service->addScript(NotiService::held(kList));
        QScrollBar* bar = bell->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(NotiService::requests(*m_service, kList).size(), 2);
        bell->closeDialog();
        QVERIFY(bell->isHidden());
        QVERIFY(bell->rows().isEmpty());
        QVERIFY(QTest::qWaitFor([this]() { return m_service->releaseHeld(kList); }, EklvTest::kWaitMs));
        // The late page has reached the client (the request is gone once delivered).
        QTRY_COMPARE(ZEBApiSession::instance()->liveRequestCount(), 0);
        QVERIFY(bell->rows().isEmpty());
        QCOMPARE(bell->list(), nullptr);

        // Opened again: a fresh first page, and the old page 2 never joins it.
        open();
        QCOMPARE(NotiService::requests(*m_service, kList).size(), 3);
        QCOMPARE(NotiService::requests(*m_service, kList).at(2).bodyJson().value("page_number").toInt(), 1);
        // closeDialog() hides and empties the pop-up without deleting it, and open() takes the
        // same instance again, so bell is still valid here.
        QCOMPARE(bell->rows().size(), 16);
        QVERIFY(!bell->isLoadingNextPage());
    }

    void signOutWhileRowsAreBeingDrawnIsSafe()
    {
        // 20 ms a row leaves time to act while rows are still being added; at 1 ms the list could
        // be complete before isBuilding() is checked.
        ZEBNotificationTimings::setRowPaceMs(20);
        m_owner.show();
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        bell->attachToWindow(&m_owner);
        bell->loadFirstPage();
        bell->show();
        QTRY_VERIFY(bell->lazyRows() && bell->lazyRows()->count() >= 2);
        QVERIFY(bell->isBuilding());
        // A QPointer turns null when its object is destroyed. The pacer is a child of the pop-up,
        // so it has to go with it and cannot add rows to a deleted list.
        QPointer<ZEBRowPacer> pacer = bell->findChild<ZEBRowPacer*>();
        QVERIFY(pacer);
        QPointer<ZEBNotificationDialog> gone(bell);
        // What sign-out does with the session's pop-up.
        ZEBNotificationDialog::resetInstance();
        bell->deleteLater();
        QTRY_VERIFY(gone.isNull());
        QVERIFY(pacer.isNull());
        // The next session gets a working pop-up.
        ZEBNotificationTimings::setRowPaceMs(1);
        QVERIFY(open() != nullptr);
        m_owner.hide();
    }

    void emptyAndFailedFirstPages()
    {
        m_service->addScript(NotiService::reply(kList, 500, "{}", 1));
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        bell->attachToWindow(&m_owner);
        bell->loadFirstPage();
        QTRY_VERIFY(!bell->isLoading());
        // A failed page leaves the pop-up at the 63 pixels it has without a list, with a text in
        // place of the rows.
        QCOMPARE(bell->size(), QSize(342, 63));
        auto* text = bell->findChild<QLabel*>(QStringLiteral("notificationBoxText"));
        QVERIFY(text);
        QCOMPARE(text->text(), QStringLiteral("Chưa có thông báo"));
    }

private:
    ZEBNotificationDialog* open()
    {
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        bell->attachToWindow(&m_owner);
        bell->moveTo(300, 56);
        bell->loadFirstPage();
        bell->show();
        // The end of loading is not enough: rows are added one by one at the row pace, so
        // isBuilding() has to end too, and list() can be null. On a timeout the caller gets
        // nullptr.
        if (!QTest::qWaitFor([bell]() { return !bell->isLoading() && bell->list() && !bell->isBuilding(); },
                             EklvTest::kWaitMs))
            return nullptr;
        return bell;
    }

    std::unique_ptr<ZEBFakeService> m_service;
    QWidget m_owner;
};

EKLV_TEST_MAIN(TestBellPopup)
#include "tst_bellpopup.moc"
