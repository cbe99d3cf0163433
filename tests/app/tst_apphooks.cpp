#include "CameraSessionFixtures.h"
#include "EklvTest.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBAppHooks.h"
#include "ZEBCameraRegistry.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyWidget.h"
#include "ZEBConfig.h"
#include "ZEBDlgChangePassword.h"
#include "ZEBSessionReset.h"
#include "ZEBManagUserDialog.h"
#include "ZEBMotionList.h"
#include "ZEBNotificationDialog.h"
#include "ZEBPlaceDialog.h"
#include "ZEBPlaceWidget.h"
#include "ZEBShellHooks.h"
#include "devicesdk/ScriptedDeviceSdk.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>

// What the program registers for the service core to reach above the shell.
class TestAppHooks : public QObject
{
    Q_OBJECT
private:
    static int bellPopUps()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<ZEBNotificationDialog*>(w) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase() { ZEBAppHooks::install(); }

    // Each sign-out forgets the session's bell pop-up; nothing keeps the forgotten one alive.
    void sessionResetFreesTheBellPopUp()
    {
        const auto& reset = ZEBApiHooks::instance().resetSessionSingletons;
        QVERIFY(bool(reset));
        QPointer<ZEBNotificationDialog> used = ZEBNotificationDialog::getInstance();
        reset();
        QTRY_VERIFY(used.isNull());
        QCOMPARE(bellPopUps(), 0);
        // A sign-out without a pop-up in use leaves none behind either.
        reset();
        QCOMPARE(bellPopUps(), 0);
        // The next session builds its own.
        QVERIFY(ZEBNotificationDialog::getInstance());
        QCOMPARE(bellPopUps(), 1);
    }

    // Sign-out logs every device login of the session out: the motion list's and those registered in
    // the camera registry; nothing of them is left for the next account.
    void sessionResetLogsDeviceLoginsOut()
    {
        auto sdk = std::make_shared<ScriptedDeviceSdk>();
        DeviceSdk::setInstance(sdk);
        ZEBMotionList::getInstance()->storeLogin(QStringLiteral("CAM-A"), CameraSessionFixtures::loggedIn(71));
        ZEBCameraRegistry* registry = ZEBCameraRegistry::instance();
        registry->registerSession(QStringLiteral("CAM-B"), CameraSessionFixtures::loggedIn(72));
        registry->setMediaFlag(true);
        CameraSessionFixtures::expectModelsDeleted(2);
        ZEBApiHooks::instance().resetSessionSingletons();
        QCOMPARE(sdk->loggedOut(), QList<long>({71, 72}));
        QCOMPARE(ZEBMotionList::getInstance()->loginCount(), 0);
        QCOMPARE(registry->count(), 0);
        QVERIFY(!registry->mediaFlag());
        DeviceSdk::setInstance(nullptr);
    }

    // The company and place pop-ups and the account menu are the session's too.
    void sessionResetForgetsThePopUps()
    {
        QPointer<ZEBCompanyDialog> companies = ZEBCompanyDialog::instance();
        QPointer<ZEBPlaceDialog> places = ZEBPlaceDialog::instance();
        QPointer<ZEBManagUserDialog> menu = ZEBManagUserDialog::instance();
        ZEBApiHooks::instance().resetSessionSingletons();
        QVERIFY(!ZEBCompanyDialog::existing());
        QVERIFY(!ZEBPlaceDialog::existing());
        QVERIFY(!ZEBManagUserDialog::existing());
        QTRY_VERIFY(companies.isNull() && places.isNull() && menu.isNull());
        QVERIFY(ZEBCompanyDialog::instance() != nullptr);
    }

    // Forgetting the saved login leaves no company or place marked in the pop-ups.
    void clearingTheSavedLoginClearsThePopUpMarks()
    {
        ZEBApiSession::instance()->setLicense("LIC-1");
        ZEBConfig::instance()->setCurrentPlaceId("place-1");
        ZEBResCompany company(QJsonObject{{"license", "LIC-1"}, {"name", "KLV"},
                                          {"places", QJsonArray{QJsonObject{{"id", "place-1"}}}}});
        ZEBCompanyDialog::instance()->setCompanies({company});
        ZEBCompanyDialog::instance()->selectCompanyByLicense("LIC-1");
        ZEBPlaceDialog::instance()->selectPlace("place-1");
        QVERIFY(ZEBCompanyDialog::instance()->rows().first()->isChecked());
        QVERIFY(ZEBPlaceDialog::instance()->rows().first()->isChecked());
        clearSavedLogin();
        QVERIFY(!ZEBCompanyDialog::instance()->rows().first()->isChecked());
        QVERIFY(!ZEBPlaceDialog::instance()->rows().first()->isChecked());
        QVERIFY(ZEBPlaceDialog::instance()->currentPlaceId().isEmpty());
        QVERIFY(ZEBConfig::instance()->currentPlaceId().isEmpty());
        QVERIFY(ZEBApiSession::instance()->license().isEmpty());
    }

    // The account menu's password entry gets the account screens' dialog, built without parent.
    void passwordEntryBuildsThePasswordDialog()
    {
        const auto& create = ZEBShellHooks::instance().createPasswordDialog;
        QVERIFY(bool(create));
        QScopedPointer<QDialog> dialog(create());
        QVERIFY(qobject_cast<ZEBDlgChangePassword*>(dialog.data()));
        QVERIFY(!dialog->parent());
        QCOMPARE(ZEBDlgChangePassword::currentInstance(), dialog.data());
    }
};

EKLV_TEST_MAIN(TestAppHooks)
#include "tst_apphooks.moc"
