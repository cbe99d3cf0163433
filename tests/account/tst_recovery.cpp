// Password recovery end to end: forgot link, phone, one-time code, new password, main tab screen, then
// a restart that signs the unkept session out. Real widgets offscreen against the local service.
#include "EklvTest.h"
#include "SignInHarness.h"
#include "TestHooks.h"
#include "ZEBBanner.h"
#include "ZEBButton.h"
#include "ZEBChangePassWord.h"
#include "ZEBInputText.h"
#include "ZEBIntro.h"
#include "ZEBLoginBase.h"
#include "ZEBMachineIdentity.h"
#include "ZEBOTPList.h"
#include "ZEBOtp.h"
#include "ZEBOtpInput.h"
#include "ZEBPageView.h"
#include "ZEBRecoveryUser.h"
#include "ZEBTranslator.h"
#include "ZEBUserLogin.h"

using namespace SignIn;

// Walks one client through the recovery pages in slots that run in the order they are declared,
// with each step taking up the page the one before it left. The harness and the page view are
// shared by the whole run, so a slot run alone would not find the page it expects. What the
// service received is read from the harness log, and what the client kept is read from the
// settings store and the API session. The run changes the account's password halfway, and the last
// slot signs in with the changed one.
class TestRecovery : public QObject
{
    Q_OBJECT
private:
    // Its request log grows over the whole run, so most slots take a count first and compare
    // against that count plus one.
    Harness h;
    ZEBPageView* view = nullptr;
    const QString newPassword = QStringLiteral("fresh-pass-9");

    // Null as soon as the current page is not the login container, for example once the main tab
    // screen is open.
    ZEBLoginBase* loginBase() const { return qobject_cast<ZEBLoginBase*>(view->currentPage()); }
    // The qualification is needed: this member hides the namespace function of the same name, so
    // an unqualified call would look for an overload taking the view here.
    QWidget* loginPage() const { return SignIn::loginPage(view); }

    // Types the new password and its confirmation (by default both the new password) afresh.
    void fillNewPassword(QWidget* page, const QString& first = QString(), const QString& second = QString())
    {
        auto* input = child<ZEBInputText>(page, "newPasswordInput");
        auto* confirm = child<ZEBInputText>(page, "confirmPasswordInput");
        // The page stays open over several slots, so text left by an earlier attempt has to go
        // before typing.
        input->clear();
        confirm->clear();
        // An empty argument selects the default, so this helper cannot be used to try an empty
        // password.
        QVERIFY(typeInto(input, first.isEmpty() ? newPassword : first));
        QVERIFY(typeInto(confirm, second.isEmpty() ? newPassword : second));
    }

    // Polls for the enabled state because a mouse click on a disabled button has no effect, and
    // the test would then wait for an answer to a request never sent.
    void clickWhenEnabled(QWidget* button)
    {
        QVERIFY(button);
        QTRY_VERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(h.start());
        TestHooks::install();
        view = showPageView();
        view->layoutWidget();
        // The intro comes first, so the login page has to be waited for.
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage()));
    }

    void forgotLinkOpensTheRecoveryPage()
    {
        QTest::mouseClick(child<ZEBButton>(loginPage(), "forgotPasswordButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ZEBRecoveryUser*>(loginPage()));
        QCOMPARE(loginBase()->currentPage(), int(ZEBLoginBase::PageRecovery));
    }

    void unknownPhoneShowsTheServiceMessage()
    {
        auto* page = qobject_cast<ZEBRecoveryUser*>(loginPage());
        QVERIFY(page);
        auto* phone = child<ZEBInputText>(page, "phoneInput");
        auto* next = child<ZEBButton>(page, "continueButton");
        // Eight digits must leave the button disabled. The next call adds a ninth to the same
        // text, giving 900000001, and that enables it.
        QVERIFY(typeInto(phone, QStringLiteral("90000000")));
        QVERIFY(!next->isEnabled());
        QVERIFY(typeInto(phone, QStringLiteral("1")));
        QVERIFY(next->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        auto* banner = child<ZEBBanner>(page, "banner");
        // The banner depends on the service's answer, so it is polled for; the checks after it
        // describe the page once that answer is in.
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QString::fromUtf8("Số điện thoại chưa được đăng ký."));
        QVERIFY(phone->isEnabled());
        QVERIFY(!page->isBusy());
        // Compares the widget itself, not its type, so a newly built recovery page would fail
        // here.
        QCOMPARE(loginPage(), static_cast<QWidget*>(page));
    }

    void knownPhoneOpensTheCodePageOfTheRecoveryFlow()
    {
        auto* page = qobject_cast<ZEBRecoveryUser*>(loginPage());
        auto* phone = child<ZEBInputText>(page, "phoneInput");
        // The refused number is still in the field and typing would add to it.
        phone->clear();
        QVERIFY(typeInto(phone, kPhone));
        clickWhenEnabled(child<ZEBButton>(page, "continueButton"));
        QTRY_VERIFY(qobject_cast<ZEBOtp*>(loginPage()));
        auto* otp = qobject_cast<ZEBOtp*>(loginPage());
        // The same code page serves sign-in and recovery. In recovery it holds no password and no
        // wish to be remembered, but it does need the user id, which the validation request sends.
        QVERIFY(!otp->isLoginFlow());
        QVERIFY(otp->loginInfo().getPassword().isEmpty());
        QVERIFY(!otp->loginInfo().getRememberMe());
        QVERIFY(!otp->loginInfo().getUserId().isEmpty());
        QVERIFY(child<ZEBButton>(otp, "backButton"));
        const QJsonObject body = h.calls(kForgotPath).last().bodyJson();
        QCOMPARE(body.value("phone_number").toString(), kPhone);
        QCOMPARE(body.value("country_code").toString(), QStringLiteral("+84"));
    }

    void validCodeOpensThePasswordPageWithoutStoringAnything()
    {
        auto* otp = qobject_cast<ZEBOtp*>(loginPage());
        QVERIFY(otp);
        // Read before the code is typed, because a valid code replaces this page.
        const QString id = otp->loginInfo().getUserId();
        QVERIFY(typeCode(otp, kCode));
        QTRY_VERIFY(qobject_cast<ZEBChangePassWord*>(loginPage()));
        QCOMPARE(h.calls(kValidatePath).last().bodyJson().value("id").toString(), id);
        // In the sign-in flow a valid code writes both keys; here they must stay empty until the
        // new password is accepted.
        QVERIFY(ZEBSettingsStore::instance()->stringValue("TOKEN", QString()).isEmpty());
        QVERIFY(ZEBSettingsStore::instance()->stringValue("PHONE", QString()).isEmpty());
    }

    void badNewPasswordsAreRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("key");
        // The first pair differs in its last character and fails the comparison. The second pair
        // is equal, so it gets past that and is refused for its format.
        QTest::newRow("different") << "abcdef1" << "abcdef2" << "mse_password-not-same";
        QTest::newRow("one repeated character") << "aaaaaa" << "aaaaaa" << "mse_format";
    }

    void badNewPasswordsAreRefusedBeforeSending()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, key);
        // Both rows run on the same page object, so the second also shows that the page recovers
        // from a refusal.
        auto* page = qobject_cast<ZEBChangePassWord*>(loginPage());
        QVERIFY(page);
        auto* input = child<ZEBInputText>(page, "newPasswordInput");
        auto* save = child<ZEBButton>(page, "saveButton");
        fillNewPassword(page, first, second);
        const int before = h.count(kChangePath);
        clickWhenEnabled(save);
        auto* banner = child<ZEBBanner>(page, "banner");
        // Checked without polling: the refusal has to happen within the click, with no answer to
        // wait for.
        QVERIFY(banner->isVisible());
        const QString expected = ZEBTranslator::instance()->translate(ZEBTranslator::User, key);
        QCOMPARE(banner->text(), expected);
        // After a refusal the button stays disabled while the fields stay open; refilling them for
        // the next attempt enables it again.
        QVERIFY(!save->isEnabled());
        QVERIFY(input->isEnabled());
        // Leaves time for a stray request to reach the service before the count is compared.
        QTest::qWait(100);
        QCOMPARE(h.count(kChangePath), before);
    }

    // The recovery token authorises the change request alone: a refused change leaves no session token.
    void refusedChangeLeavesNoSessionToken()
    {
        auto* page = qobject_cast<ZEBChangePassWord*>(loginPage());
        QVERIFY(page);
        QVERIFY(ZEBApiSession::instance()->token().isEmpty());
        // The scripted refusal must serve one request only, since the next slot posts to the same
        // path and expects success.
        h.script(kChangePath, R"({"result": false, "code_status": 400, "message": "Không đổi được.", "data": []})");
        const int before = h.count(kChangePath);
        fillNewPassword(page);
        clickWhenEnabled(child<ZEBButton>(page, "saveButton"));
        auto* banner = child<ZEBBanner>(page, "banner");
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QString::fromUtf8("Không đổi được."));
        QCOMPARE(h.count(kChangePath), before + 1);
        const QString auth = h.calls(kChangePath).last().header("Authorization");
        // The header reads "Token " followed by the value, so mid(6) drops the five letters and
        // the space.
        QVERIFY(h.service->tokensOf(kPhone).contains(auth.mid(6)));
        QVERIFY(ZEBApiSession::instance()->token().isEmpty());
    }

    void newPasswordIsSentUnderTheRecoveryTokenAndOpensHome()
    {
        auto* page = qobject_cast<ZEBChangePassWord*>(loginPage());
        QVERIFY(page);
        // Already includes the refused attempt of the slot before, so only the increase by one
        // matters.
        const int before = h.count(kChangePath);
        fillNewPassword(page);
        clickWhenEnabled(child<ZEBButton>(page, "saveButton"));
        QTRY_COMPARE(currentPageName(view), QStringLiteral("ZEBComVTabBar"));

        const QList<ZEBFakeLogEntry> changes = h.calls(kChangePath);
        QCOMPARE(changes.size(), before + 1);
        const QString auth = changes.last().header("Authorization");
        QVERIFY(auth.startsWith(QStringLiteral("Token ")));
        // The token the code validation handed out, in clear text.
        QVERIFY(h.service->tokensOf(kPhone).contains(auth.mid(6)));
        const QJsonObject body = changes.last().bodyJson();
        // The password travels in protected form; open() turns it back for the comparison.
        QCOMPARE(open(body.value("new_password").toString()), newPassword);
        QCOMPARE(body.value("imei").toString(), machineId());

        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        // The token that authorised the change becomes the session token, kept in protected form.
        QCOMPARE(open(store->stringValue("TOKEN", QString())), auth.mid(6));
        // The default is true, so a missing key would fail; only a stored false passes.
        QCOMPARE(store->boolValue("REMEMBER_ME", true), false);
        QCOMPARE(store->stringValue("PHONE", QString()), kPhone);
    }

    void restartWithoutRememberMeSignsTheStoredTokenOut()
    {
        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        // Has to be read before the restart, which removes it from the store.
        const QString plain = open(store->stringValue("TOKEN", QString()));
        QVERIFY(!plain.isEmpty());
        // Emptying the log makes the exact count of sign-outs below cover the restart alone.
        h.service->clearLog();
        QVERIFY(restart(h, view));

        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage()));
        const QList<ZEBFakeLogEntry> outs = h.calls(kSignOutPath);
        QCOMPARE(outs.size(), 1);
        QCOMPARE(outs.first().header("Authorization"), QStringLiteral("Token ") + plain);
        QCOMPARE(outs.first().bodyJson().value("imei").toString(), machineId());
        QCOMPARE(outs.first().bodyJson().value("device_token").toString(), machineId());
        QVERIFY(store->stringValue("TOKEN", QString()).isEmpty());
        QVERIFY(store->stringValue("PHONE", QString()).isEmpty());
        QCOMPARE(store->boolValue("REMEMBER_ME", true), false);
        QVERIFY(ZEBApiSession::instance()->token().isEmpty());
        // The token must be gone at the service too, not just from the client's store.
        QVERIFY(!h.service->tokensOf(kPhone).contains(plain));
    }

    // Back to the login page while the change request runs: the sign-in that follows carries no token.
    // It ends as its answer comes in, while the answer's banner still slides in.
    void goingBackLeavesNoRecoveryToken()
    {
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage()));
        QTest::mouseClick(child<ZEBButton>(loginPage(), "forgotPasswordButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ZEBRecoveryUser*>(loginPage()));
        QVERIFY(typeInto(child<ZEBInputText>(loginPage(), "phoneInput"), kPhone));
        clickWhenEnabled(child<ZEBButton>(loginPage(), "continueButton"));
        QTRY_VERIFY(qobject_cast<ZEBOtp*>(loginPage()));
        QVERIFY(typeCode(loginPage(), kCode));
        QTRY_VERIFY(qobject_cast<ZEBChangePassWord*>(loginPage()));
        auto* page = qobject_cast<ZEBChangePassWord*>(loginPage());
        // The three-second delay keeps the change request unanswered while the test goes back to
        // the login page.
        h.script(kChangePath, R"({"result": false, "code_status": 400, "message": "late", "data": []})", 3000);
        const int before = h.count(kChangePath);
        fillNewPassword(page);
        clickWhenEnabled(child<ZEBButton>(page, "saveButton"));
        // Going back before the request has reached the service would not test a change in
        // progress.
        QTRY_COMPARE(h.count(kChangePath), before + 1);
        QVERIFY(h.calls(kChangePath).last().header("Authorization").startsWith(QStringLiteral("Token ")));
        QTest::mouseClick(child<ZEBButton>(page, "backButton"), Qt::LeftButton);
        QTRY_VERIFY(qobject_cast<ZEBUserLogin*>(loginPage()));
        QVERIFY(ZEBApiSession::instance()->token().isEmpty());

        const int signIns = h.count(kSignInPath);
        child<ZEBInputText>(loginPage(), "phoneInput")->clear();
        child<ZEBInputText>(loginPage(), "passwordInput")->clear();
        QVERIFY(typeInto(child<ZEBInputText>(loginPage(), "phoneInput"), kPhone));
        // An earlier slot changed the account's password, so the original one would no longer do
        // here.
        QVERIFY(typeInto(child<ZEBInputText>(loginPage(), "passwordInput"), newPassword));
        clickWhenEnabled(child<ZEBButton>(loginPage(), "loginButton"));
        QTRY_COMPARE(h.count(kSignInPath), signIns + 1);
        QCOMPARE(h.calls(kSignInPath).last().header("Authorization"), QString());
        auto* banner = child<ZEBBanner>(loginPage(), "banner");
        QTRY_VERIFY(banner->isVisible());
        // The service's answer is shown on the login page (here its limit on codes asked).
        QVERIFY(!banner->text().isEmpty());
        QVERIFY(qobject_cast<ZEBUserLogin*>(loginPage()));
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
EKLV_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
