// Sign-in end to end: intro, login page, one-time code, main tab screen, then a restart that keeps the
// session. Real widgets offscreen against the local service; the steps run in order on one client.
#include "EklvTest.h"
#include "SignInHarness.h"
#include "ZEBApiUrls.h"
#include "TestHooks.h"
#include "ZEBBanner.h"
#include "ZEBButton.h"
#include "ZEBCheckBox.h"
#include "ZEBConfig.h"
#include "ZEBInputText.h"
#include "ZEBIntro.h"
#include "ZEBLoginBase.h"
#include "ZEBMachineIdentity.h"
#include "ZEBOTPList.h"
#include "ZEBOtp.h"
#include "ZEBOtpInput.h"
#include "ZEBPageView.h"
#include "ZEBUserLogin.h"

#include <QLabel>
#include <QPointer>

using namespace SignIn;

// Takes one client from a first start through login and one-time code to the main tab screen, then
// restarts it with the session kept. The slots depend on their order: each continues on the page
// and with the typed text, user id and stored token that earlier ones left. Requests are checked
// in the harness log, while the pages, the settings store and the API session show what the client
// made of the answers. Failures come before successes on the same page object, so the run also
// shows that a page can be used again after an error.
class TestSignIn : public QObject
{
    Q_OBJECT
private:
    Harness h;
    ZEBPageView* view = nullptr;
    // The user id from the first sign-in answer, kept so that later slots can tell when a resend
    // has replaced it.
    QString firstId;

    // Null while the intro or the main tab screen is shown, which lets the tests wait for the
    // login container to appear.
    ZEBLoginBase* loginBase() const { return qobject_cast<ZEBLoginBase*>(view->currentPage()); }
    QWidget* loginPage() const { return SignIn::loginPage(view); }
    ZEBOtp* otpPage() const { return qobject_cast<ZEBOtp*>(loginPage()); }

private slots:
    void initTestCase()
    {
        // The progress tick as shipped: its full bar is the 30-s limit of the intro and of each sign-in
        // request. A shortened tick turns it into a few seconds, which a loaded machine (or the sanitizer
        // build) can miss while the restart builds the main tab screen, leaving the intro on screen.
        QVERIFY(h.start(ZEBAccountTimings::kProgressTickMs));
        TestHooks::install();
        view = showPageView();
    }

    void freshStartOpensLoginAfterTheMinimumTime()
    {
        view->layoutWidget();
        // A guarded pointer, because the intro is destroyed after the switch; it turns null by
        // itself, and that is polled for further down.
        QPointer<ZEBIntro> intro = qobject_cast<ZEBIntro*>(view->currentPage());
        QVERIFY(intro);
        // Starts below any real tick count, so the check also fails if the signal never came.
        int ticksAtSwitch = -1;
        // Connected before the event loop runs again, so the switch cannot pass unnoticed. The
        // tick count is read at the moment of the signal, as the intro may be gone afterwards.
        connect(intro, &ZEBIntro::snchangePage, this, [&]() { ticksAtSwitch = intro->tickCount(); });

        QTRY_VERIFY(loginBase() != nullptr);
        QVERIFY(qobject_cast<ZEBUserLogin*>(loginPage()));
        // Not before the 31st tick, although the checks were done long before.
        QVERIFY2(ticksAtSwitch > ZEBAccountTimings::kIntroMinimumTicks, qPrintable(QString::number(ticksAtSwitch)));
        QTRY_VERIFY(intro.isNull());

        // A first start has no stored session, so there is one version check without an
        // Authorization header and nothing to sign out.
        const QList<ZEBFakeLogEntry> checks = h.calls(kVersionPath);
        QCOMPARE(checks.size(), 1);
        const QJsonObject body = checks.first().bodyJson();
        QCOMPARE(body.value("imei").toString(), machineId());
        QCOMPARE(body.value("version").toString(), QStringLiteral("1.4.0"));
        QCOMPARE(body.value("platform").toString(), QStringLiteral("desktop"));
        QCOMPARE(body.value("build_number").toString(), QStringLiteral("3"));
        QVERIFY(checks.first().header("Authorization").isEmpty());
        QCOMPARE(h.count(kSignOutPath), 0);
    }

    void wrongPasswordShowsTheServiceMessage()
    {
        auto* page = qobject_cast<ZEBUserLogin*>(loginPage());
        QVERIFY(page);
        auto* phone = child<ZEBInputText>(page, "phoneInput");
        auto* password = child<ZEBInputText>(page, "passwordInput");
        auto* login = child<ZEBButton>(page, "loginButton");
        auto* banner = child<ZEBBanner>(page, "banner");
        QVERIFY(typeInto(phone, kPhone));
        QVERIFY(typeInto(password, QStringLiteral("wrong-pass")));
        QVERIFY(login->isEnabled());
        QTest::mouseClick(login, Qt::LeftButton);
        // Checked straight after the click: the page must lock its fields before the answer
        // arrives, not in response to it.
        QVERIFY(page->isBusy());
        QVERIFY(!phone->isEnabled());

        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QString::fromUtf8("Số điện thoại hoặc mật khẩu không chính xác."));
        // Plain text format means that any markup in a service message is shown as characters and
        // not rendered.
        QCOMPARE(banner->textFormat(), Qt::PlainText);
        QVERIFY(!page->isBusy());
        QVERIFY(phone->isEnabled());
        QVERIFY(password->isEnabled());
        // Login comes back when a field is touched; touching also hides the message.
        QVERIFY(!login->isEnabled());
        // Emits the field's signal directly, so the result does not depend on the window getting
        // focus. The page must react at once, since the next two checks do not poll.
        emit phone->focused();
        QVERIFY(!banner->isVisible());
        QVERIFY(login->isEnabled());
        QCOMPARE(loginPage(), page);
    }

    void signInSendsTheProtectedPasswordAndOpensTheCodePage()
    {
        auto* page = qobject_cast<ZEBUserLogin*>(loginPage());
        QVERIFY(page);
        auto* password = child<ZEBInputText>(page, "passwordInput");
        // Only the password is replaced; the phone number typed in the slot before is still in its
        // field.
        password->clear();
        QVERIFY(typeInto(password, kPassword));
        // This choice runs through the rest of the test: the code page carries it, the valid code
        // stores it, and the restart keeps the session because of it.
        QTest::mouseClick(child<ZEBCheckBox>(page, "keepLoginBox"), Qt::LeftButton);
        QVERIFY(child<ZEBCheckBox>(page, "keepLoginBox")->isChecked());
        const int before = h.count(kSignInPath);
        QTest::mouseClick(child<ZEBButton>(page, "loginButton"), Qt::LeftButton);
        // A second press while the first is running sends nothing.
        QTest::mouseClick(child<ZEBButton>(page, "loginButton"), Qt::LeftButton);
        QTRY_VERIFY(otpPage() != nullptr);
        // One more request for two clicks, so the second press was ignored.
        QCOMPARE(h.count(kSignInPath), before + 1);

        const QJsonObject body = h.calls(kSignInPath).last().bodyJson();
        QVERIFY(body.value("password").toString() != kPassword);
        // The sent value must differ from the typed password and yet open to it, which rules out
        // both clear text and a wrong protection.
        QCOMPARE(open(body.value("password").toString()), kPassword);
        QCOMPARE(body.value("phone_number").toString(), kPhone);
        QCOMPARE(body.value("country_code").toString(), QStringLiteral("+84"));
        QCOMPARE(body.value("imei").toString(), machineId());
        QCOMPARE(body.value("device_token").toString(), machineId());
        QCOMPARE(body.value("device_name").toString(), hostName());
        QCOMPARE(body.value("app_version").toString(), QStringLiteral("1.4.0"));

        ZEBOtp* otp = otpPage();
        QVERIFY(otp->isLoginFlow());
        QVERIFY(otp->loginInfo().getRememberMe());
        // The code page keeps the password in the form it was sent, not as typed, and a resend
        // uses that same value.
        QCOMPARE(otp->loginInfo().getPassword(), body.value("password").toString());
        firstId = otp->loginInfo().getUserId();
        QVERIFY(!firstId.isEmpty());
        // The number is displayed as a group of three digits and a group of six.
        QVERIFY(child<QLabel>(otp, "subtitle")->text().contains(QStringLiteral("<strong>912 345678</strong>")));
        // The login flow has no way back.
        QVERIFY(!child<ZEBButton>(otp, "backButton"));
    }

    void wrongCodeShowsTheServiceMessageAndEmptiesTheBoxes()
    {
        ZEBOtp* otp = otpPage();
        QVERIFY(otp);
        const int before = h.count(kValidatePath);
        QVERIFY(typeCode(otp, QStringLiteral("9999")));
        // The fourth digit sends the code by itself; nothing more is sent while it runs.
        QVERIFY(otp->isBusy());
        QTest::mouseClick(child<ZEBButton>(otp, "confirmButton"), Qt::LeftButton);
        auto* banner = child<ZEBBanner>(otp, "banner");
        QTRY_VERIFY(banner->isVisible());
        // Typing the last digit and pressing confirm together account for a single request.
        QCOMPARE(h.count(kValidatePath), before + 1);
        QCOMPARE(banner->text(), QString::fromUtf8("Mã OTP không chính xác."));
        QCOMPARE(banner->textFormat(), Qt::PlainText);
        QVERIFY(!otp->isBusy());
        const QList<ZEBOtpInput*> boxes = child<ZEBOTPList>(otp, "codeBoxes")->inputs();
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY(boxes.at(i)->text().isEmpty());
            // Only the first box accepts input after a wrong code, so entry starts again from the
            // left.
            QCOMPARE(boxes.at(i)->isEnabled(), i == 0);
        }
        QVERIFY(!child<ZEBButton>(otp, "confirmButton")->isEnabled());
        // The same page object must still be there, since it holds the user id that the following
        // slots go on using.
        QCOMPARE(otpPage(), otp);
    }

    void resendAfterTheCountdownGivesTheIdTheNextValidationSends()
    {
        ZEBOtp* otp = otpPage();
        QVERIFY(otp);
        auto* resend = child<ZEBButton>(otp, "resendButton");
        // The button opens only when the countdown has run out, which is why the seconds left are
        // zero right after.
        QTRY_VERIFY(resend->isEnabled());
        QCOMPARE(otp->secondsLeft(), 0);
        const int before = h.count(kSignInPath);
        QTest::mouseClick(resend, Qt::LeftButton);
        QVERIFY(!resend->isEnabled());
        // The countdown is shown whole, not cut at the width of the shorter resend text.
        QVERIFY2(resend->text().startsWith(QString::fromUtf8("Yêu cầu gửi lại mã trong ")), qPrintable(resend->text()));
        QVERIFY(resend->text().endsWith(QString::fromUtf8(" giây")));
        // The answer to the resend brings a new id. Until it arrives the page still holds the old
        // one, so the change is polled for.
        QTRY_VERIFY(otp->loginInfo().getUserId() != firstId);
        QCOMPARE(h.count(kSignInPath), before + 1);
        // The resend repeats the sign-in with the password as it was sent the first time.
        const QJsonObject body = h.calls(kSignInPath).last().bodyJson();
        QCOMPARE(body.value("password").toString(), otp->loginInfo().getPassword());
        QCOMPARE(body.value("phone_number").toString(), kPhone);
    }

    void tooManyCodesLockResend()
    {
        ZEBOtp* otp = otpPage();
        QVERIFY(otp);
        auto* resend = child<ZEBButton>(otp, "resendButton");
        // Kept to show that a refused resend does not disturb the id already held.
        const QString id = otp->loginInfo().getUserId();
        // The successful resend started a new countdown, which has to run out before another try.
        QTRY_VERIFY(resend->isEnabled());
        QTest::mouseClick(resend, Qt::LeftButton);
        auto* banner = child<ZEBBanner>(otp, "banner");
        QTRY_VERIFY(otp->isResendLocked());
        QVERIFY(banner->isVisible());
        QVERIFY(banner->text().contains(QString::fromUtf8("quá số lần")));
        // The next slot validates a code with this id, so losing it here would block the sign-in.
        QCOMPARE(otp->loginInfo().getUserId(), id);
        // Past another full countdown the link stays shut.
        QTRY_COMPARE(otp->secondsLeft(), 0);
        // Gives a late timer event the chance to open the button before it is checked.
        QTest::qWait(50);
        QVERIFY(!resend->isEnabled());
    }

    void validCodeStoresTheSessionAndOpensTheMainTabScreen()
    {
        ZEBOtp* otp = otpPage();
        QVERIFY(otp);
        // Copied first, because the code page goes away once the code is accepted.
        const QString id = otp->loginInfo().getUserId();
        // Makes sure the id validated below is the one from the resend, not from the first
        // sign-in.
        QVERIFY(id != firstId);
        QVERIFY(typeCode(otp, kCode));
        QTRY_VERIFY(qobject_cast<ZEBLoginBase*>(view->currentPage()) == nullptr);
        QTRY_COMPARE(currentPageName(view), QStringLiteral("ZEBComVTabBar"));

        const QJsonObject body = h.calls(kValidatePath).last().bodyJson();
        QCOMPARE(body.value("otp").toString(), kCode);
        QCOMPARE(body.value("id").toString(), id);
        QCOMPARE(body.value("imei").toString(), machineId());
        QCOMPARE(body.value("device_token").toString(), machineId());
        QCOMPARE(body.value("device_name").toString(), hostName());
        QCOMPARE(body.value("app_version").toString(), QStringLiteral("1.4.0"));

        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        const QString stored = store->stringValue("TOKEN", QString());
        const QString plain = open(stored);
        QVERIFY(!plain.isEmpty());
        // Opening the stored value must give a token the service itself issued for this phone
        // number.
        QVERIFY(h.service->tokensOf(kPhone).contains(plain));
        // With false as the default, a missing key would fail; only a stored true passes.
        QCOMPARE(store->boolValue("REMEMBER_ME", false), true);
        QCOMPARE(store->stringValue("PHONE", QString()), kPhone);
        QCOMPARE(ZEBConfig::instance()->userPhone(), kPhone);
    }

    void theNextCallCarriesThePlainToken()
    {
        const QString plain = open(ZEBSettingsStore::instance()->stringValue("TOKEN", QString()));
        bool answered = false;
        // The path is given without its leading slash here, while the log lists it with one.
        ZEBRequest* request = ZEBApiSession::instance()->postMap(
            apiUrl(QStringLiteral("api/v2/sme/camera/socket-info/")), QMap<QString, QString>());
        connect(request, &ZEBRequest::sendSignal, this, [&](const QJsonObject&, int status) {
            answered = true;
            QCOMPARE(status, 200);
        });
        // The signal arrives through the event loop, which this wait keeps running; without it the
        // status would never be compared.
        QTRY_VERIFY(answered);
        // The main tab screen makes calls of its own meanwhile.
        const QList<ZEBFakeLogEntry> calls = h.calls(QStringLiteral("/api/v2/sme/camera/socket-info/"));
        // Counts this one path only, so calls made by the main tab screen to other paths do not
        // matter.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.last().header("Authorization"), QStringLiteral("Token ") + plain);
    }

    void restartWithRememberMeOpensTheMainTabWithoutSignOut()
    {
        // Both forms are kept: the stored one to show that the restart leaves the entry as it was,
        // the opened one to compare with the header.
        const QString stored = ZEBSettingsStore::instance()->stringValue("TOKEN", QString());
        const QString plain = open(stored);
        // Leaves only the restart's own requests in the log, so zero sign-outs and one version
        // check can be expected exactly.
        h.service->clearLog();
        QVERIFY(restart(h, view));

        QTRY_COMPARE(currentPageName(view), QStringLiteral("ZEBComVTabBar"));
        QCOMPARE(h.count(kSignOutPath), 0);
        // Compares the protected text itself, so writing the same token again in a different
        // protected form would fail.
        QCOMPARE(ZEBSettingsStore::instance()->stringValue("TOKEN", QString()), stored);
        // The stored session is back: the version check already carried it.
        QCOMPARE(h.calls(kVersionPath).size(), 1);
        QCOMPARE(h.calls(kVersionPath).first().header("Authorization"), QStringLiteral("Token ") + plain);
        // The API session holds the token opened, while the store keeps it protected.
        QCOMPARE(ZEBApiSession::instance()->token(), plain);
    }
};

EKLV_TEST_MAIN(TestSignIn)
#include "tst_signin.moc"
