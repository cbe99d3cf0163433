/*
 * Checks the notification popup and the settings screen against a local HTTP server whose replies
 * are scripted per path. initTestCase() starts that server and exports its address before any case
 * runs, and the cases then drive the widgets directly and read back their state. The popup is a
 * process-wide singleton, so the cases that attach it to an owner window also detach, forget and
 * delete it before they end. The settings cases build their own ZEBSetting and watch its signals
 * with spies.
 */
#include "EklvTest.h"

#include "LocalRestServer.h"
#include "ZEBApiHooks.h"
#include "ZEBConfigV2.h"
#include "ZEBNotificationDialog.h"
#include "ZEBNotificationTimings.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"
#include "ZEBResCompany.h"
#include "ZEBInbox.h"
#include "ZEBSetting.h"

#include <QJsonDocument>

// Lets settingsAccessPages() read the company pointer back out of the QVariant that QSignalSpy
// stores.
Q_DECLARE_METATYPE(ZEBResCompany*)

class TestNotificationShell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy records arguments by metatype id, so the pointer type is registered before a
        // spy sees it.
        qRegisterMetaType<ZEBResCompany*>();
        m_server = std::make_unique<LocalRestServer>(std::make_unique<httplib::Server>());
        QVERIFY(m_server->valid());
        // The address comes from the running server, so this has to follow the valid() check.
        qputenv("EKLV_BASE_URL", m_server->url("http", "/").toUtf8());
        ZEBConfigV2::instance()->setPersonal(true);
        ZEBNotificationTimings::setRowPaceMs(1);
    }

    void singletonPerSession()
    {
        ZEBNotificationDialog* first = ZEBNotificationDialog::getInstance();
        QCOMPARE(ZEBNotificationDialog::getInstance(), first);
        // The QPointer turns null if the object is destroyed, which is how the case tells a
        // forgotten dialog from a deleted one.
        QPointer<ZEBNotificationDialog> kept(first);
        ZEBNotificationDialog::resetInstance();
        ZEBNotificationDialog* second = ZEBNotificationDialog::getInstance();
        // The first dialog is still alive here, so the two addresses cannot coincide by chance.
        QVERIFY(second != first);
        // Forgotten, not deleted.
        QVERIFY(!kept.isNull());
        // After resetInstance() the caller owns the old dialog. The second one stays on as the
        // current instance.
        delete first;
    }

    void firstPageAndSizes()
    {
        m_server->script("/api/v2/inbox/notification/list/",
                         ScriptedReply{200,
                                       R"({"result":true,"data":[{"current_page":1,"page_total":3,"notifications":[
                                           {"id":"n1","title":"A","notification_type":1011},{"id":"n2","status":1}]}]})",
                                       "application/json", "", 150});
        QWidget owner;
        owner.resize(800, 600);
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        bell->attachToWindow(&owner);
        QCOMPARE(bell->parentWidget(), &owner);
        QVERIFY(bell->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(bell->size(), QSize(342, 63));
        bell->moveTo(120, 40);
        QCOMPARE(bell->position(), QPoint(120, 40));

        // Hits add up over the whole run, so the case compares the difference and not the total.
        const int before = m_server->hits("/api/v2/inbox/notification/list/");
        bell->loadFirstPage();
        // Read before the event loop runs again, while the load is still pending; the popup keeps
        // its empty size until rows exist.
        QVERIFY(bell->isLoading());
        QCOMPARE(bell->size(), QSize(342, 63));
        bell->loadFirstPage(); // a load is running: nothing more is asked
        QTRY_VERIFY(!bell->isLoading() && !bell->isBuilding());
        QCOMPARE(m_server->hits("/api/v2/inbox/notification/list/") - before, 1);
        const auto seen = m_server->seen("/api/v2/inbox/notification/list/");
        // The whole object is compared, so an additional or missing request field fails as well.
        QCOMPARE(QJsonDocument::fromJson(QByteArray::fromStdString(seen.back().body)).object(),
                 (QJsonObject{{"page_number", 1}, {"max_record", 20}, {"resize_img", true}}));
        // Only camera events are listed: n2 (type 0) is left out.
        QCOMPARE(bell->rows().size(), 1);
        QCOMPARE(bell->rows().at(0).notificationType, 1011);
        QCOMPARE(bell->pageTotal(), 3);
        // With rows the popup takes the owner's height less 63: 600 - 63 = 537.
        QCOMPARE(bell->size(), QSize(342, 600 - 63));

        bell->showAccessError(1445);
        QCOMPARE(bell->accessError(), 1445);
        QVERIFY(bell->rows().isEmpty());
        QCOMPARE(bell->size(), QSize(342, 63));

        bell->show();
        bell->closeDialog();
        QVERIFY(bell->isHidden());
        QCOMPARE(bell->currentPage(), 0);
        // resetInstance() comes before the delete, so the singleton no longer holds the dialog
        // when it is freed.
        bell->setParent(nullptr);
        ZEBNotificationDialog::resetInstance();
        delete bell;
    }

    void emptyReplyKeepsNoRows()
    {
        // The data array holds no page object at all, so there is neither a page count nor a list
        // to read, and the popup stays at its empty size.
        m_server->script("/api/v2/inbox/notification/list/",
                         ScriptedReply{200, R"({"result":true,"data":[]})", "application/json", "", 0});
        QWidget owner;
        owner.resize(800, 600);
        ZEBNotificationDialog* bell = ZEBNotificationDialog::getInstance();
        bell->attachToWindow(&owner);
        bell->loadFirstPage();
        QTRY_VERIFY(!bell->isLoading());
        QVERIFY(bell->rows().isEmpty());
        QCOMPARE(bell->size(), QSize(342, 63));
        bell->setParent(nullptr);
        ZEBNotificationDialog::resetInstance();
        delete bell;
    }

    void settingsAccessPages()
    {
        ZEBSetting setting;
        QCOMPARE(setting.currentTab(), int(ZEBSetting::TabInbox));
        QSignalSpy home(&setting, &ZEBSetting::snBackHome);
        QSignalSpy company(&setting, &ZEBSetting::snChangeCompany);

        // This code brings up no access page, unlike 1447 and 1445 below.
        setting.handleApiError(1446);
        QVERIFY(!setting.accessPage());

        setting.handleApiError(1447);
        auto* back = qobject_cast<ZEBPermissionWCP*>(setting.accessPage());
        QVERIFY(back);
        // Emitting the page's own signal stands in for a click and shows that the setting passes
        // it on as snBackHome.
        emit back->sn_clicked();
        QCOMPARE(home.count(), 1);

        setting.handleApiError(1445);
        // The cast gives null for another page type, so it also proves that the page for 1447 was
        // replaced.
        auto* companies = qobject_cast<ZEBPermissionWM*>(setting.accessPage());
        QVERIFY(companies);
        ZEBResCompany chosen(QJsonObject{{"id", "c2"}});
        emit companies->sn_clicked(&chosen, 1);
        QCOMPARE(company.count(), 1);
        // Compares addresses: the signal must hand on the very object that was chosen.
        QCOMPARE(company.at(0).at(0).value<ZEBResCompany*>(), &chosen);
        QCOMPARE(company.at(0).at(1).toInt(), 1);

        // Showing the section afresh drops the lost-access page.
        setting.resetScreen();
        QVERIFY(!setting.accessPage());
        QCOMPARE(setting.currentTab(), int(ZEBSetting::TabInbox));
    }

    void openLetterGoesToInbox()
    {
        ZEBSetting setting;
        QSignalSpy changed(&setting, &ZEBSetting::sn_ChangeTab);
        ZEBResNotification record(QJsonObject{{"attach_field", QJsonObject{{"letter_id", "l-7"}}}});
        setting.openInboxLetter(record, record.attachField.letterId);
        QCOMPARE(setting.currentTab(), int(ZEBSetting::TabInbox));
        // No list shown yet: the inbox searches the service's pages for the letter.
        QVERIFY(setting.inbox()->isLoading());
        // The inbox tab was already current, so opening a letter announces no change.
        QCOMPARE(changed.count(), 0);
    }

private:
    std::unique_ptr<LocalRestServer> m_server;
};

EKLV_TEST_MAIN(TestNotificationShell)
#include "tst_notificationshell.moc"
