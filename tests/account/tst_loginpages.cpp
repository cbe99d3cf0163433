// The login pages one by one against the local service: enabling rules, replies the pages must not
// trust, replies that come too late, texts of the service, and the container's page changes.
#include "EklvTest.h"
#include "SignInHarness.h"
#include "ZEBAccountTexts.h"
#include "ZEBBanner.h"
#include "ZEBButton.h"
#include "ZEBChangePassWord.h"
#include "ZEBInputText.h"
#include "ZEBLoginBase.h"
#include "ZEBOTPList.h"
#include "ZEBOtp.h"
#include "ZEBOtpInput.h"
#include "ZEBPasswordRules.h"
#include "ZEBProgressbar.h"
#include "ZEBRecoveryUser.h"
#include "ZEBSessionReset.h"
#include "ZEBUserLogin.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

using namespace SignIn;

// The page cases share one shape: build a page, usually through showPage(), drive it through child
// widgets found by object name, then read the outcome from the banner, the enabled states, the
// focus or the harness's request counts. Replies are scripted or held before the click that asks
// for them, so the service is ready when the request arrives. The last two cases drive
// ZEBLoginBase instead and follow which page it holds.
class TestLoginPages : public QObject
{
    Q_OBJECT
private:
    // One harness serves the whole class. Several cases compare its counts as absolute numbers,
    // such as one answer on kForgotPath, and so depend on the reset in init().
    Harness h;

    // Builds the record of the sign-in flow: a user id and a protected password, but no token.
    // Code that needs the recovery flow's record empties the password and sets a token afterwards,
    // as makePage() does. The phone can be replaced to feed odd text to a page.
    static ZEBLoginInfo loginRecord(const QString& userId, const QString& phone = kPhone)
    {
        ZEBLoginInfo info;
        info.setPhoneNumber(phone);
        info.setUserId(userId);
        info.setImei(QStringLiteral("imei-1"));
        info.setDeviceToken(QStringLiteral("imei-1"));
        info.setDeviceName(QStringLiteral("desk"));
        info.setPassword(protect(kPassword));
        info.setRememberMe(true);
        return info;
    }

    // A template so that the caller gets its own page type back and can use its signals and
    // methods without a cast. The page has no parent here; the caller takes it into a scoped
    // pointer.
    template<typename Page>
    Page* showPage(Page* page)
    {
        page->resize(384, 488);
        page->show();
        // Qt gives keyboard focus to a widget of the active window, so the focus checks would find
        // nothing without this.
        page->activateWindow();
        // Only a warning: QVERIFY contains a plain return and cannot be used in a function that
        // returns a value. A case that depends on the focus then fails at its own check.
        if (!QTest::qWaitForWindowActive(page))
            qWarning("page window not active");
        return page;
    }

    // A fresh page of the given kind, not yet shown; the code and password pages get the record the
    // recovery flow hands them.
    static QWidget* makePage(const QString& kind)
    {
        if (kind == QLatin1String("login"))
            return new ZEBUserLogin;
        if (kind == QLatin1String("recovery"))
            return new ZEBRecoveryUser;
        ZEBLoginInfo info = loginRecord(QStringLiteral("u"));
        info.setPassword(QString());
        info.setToken(protect(kKeptToken));
        if (kind == QLatin1String("otp"))
            return new ZEBOtp(info);
        // Any kind not matched above ends here, so a misspelled name in a data row would quietly
        // test the password page.
        return new ZEBChangePassWord(info);
    }

    // Gives an empty string while no widget of the application has the focus, so QTRY_COMPARE can
    // poll it while a window is still being activated.
    static QString focusedName()
    {
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }

    // Stops at the first input that does not take its text: the password is not typed if the phone
    // failed. Callers wrap it in QVERIFY.
    bool fillLogin(ZEBUserLogin* page, const QString& phone, const QString& password)
    {
        return typeInto(child<ZEBInputText>(page, "phoneInput"), phone)
            && typeInto(child<ZEBInputText>(page, "passwordInput"), password);
    }

private slots:
    // The time-out cases wait for the page to give up with QTRY_VERIFY, which polls for five
    // seconds by default. The 3 has to stay clearly below that, or these cases would fail before
    // the bar is full.
    void initTestCase()
    {
        // About 3 s for a request's full bar.
        QVERIFY(h.start(3));
    }

    // Qt Test runs this before each data row as well as before each plain case. A login saved by
    // one row, or its requests, would otherwise show up in the next.
    void init()
    {
        QVERIFY(h.service->reset());
        clearSavedLogin();
    }

    // Apart from the empty row, a disabled row breaks one length and keeps the other valid, so it
    // shows which one blocks the button: 91234567 has 8 digits beside a good password, and abcde
    // has 5 characters beside a good phone. Both 9 digits and 10 with the leading zero pass.
    void loginButtonFollowsTheLengths_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("8-digit phone") << "91234567" << "abcdef" << false;
        QTest::newRow("9-digit phone") << "912345678" << "abcdef" << true;
        QTest::newRow("10-digit phone") << "0912345678" << "abcdef" << true;
        QTest::newRow("5-character password") << "912345678" << "abcde" << false;
        QTest::newRow("nothing") << "" << "" << false;
    }

    void loginButtonFollowsTheLengths()
    {
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        QScopedPointer<ZEBUserLogin> page(showPage(new ZEBUserLogin));
        QVERIFY(fillLogin(page.data(), phone, password));
        QCOMPARE(child<ZEBButton>(page.data(), "loginButton")->isEnabled(), enabled);
    }

    // Return and Enter in the login inputs end the input's edit (its finish()); the login page connects
    // nothing to it, so the page neither signs in nor changes: only the login button does.
    void enterInTheLoginInputsOnlyFinishesTheEdit_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("key");
        QTest::newRow("phone, Return") << "phoneInput" << int(Qt::Key_Return);
        QTest::newRow("phone, Enter") << "phoneInput" << int(Qt::Key_Enter);
        QTest::newRow("password, Return") << "passwordInput" << int(Qt::Key_Return);
        QTest::newRow("password, Enter") << "passwordInput" << int(Qt::Key_Enter);
    }

    void enterInTheLoginInputsOnlyFinishesTheEdit()
    {
        QFETCH(QString, input);
        QFETCH(int, key);
        QScopedPointer<ZEBUserLogin> page(showPage(new ZEBUserLogin));
        QVERIFY(fillLogin(page.data(), kPhone, kPassword));
        auto* field = child<ZEBInputText>(page.data(), qPrintable(input));
        field->setFocus();
        // Created after the typing and the focus change, so that only the key press below can add
        // to it.
        QSignalSpy finished(field, &ZEBInputText::finish);
        const int before = h.count(kSignInPath);
        QTest::keyClick(field, Qt::Key(key));
        QCOMPARE(finished.size(), 1);
        // No wait is needed: a page that starts a sign-in is busy as soon as the click returns, as
        // the late reply case checks, so a request started by the key would show here at once.
        QVERIFY(!page->isBusy());
        QVERIFY(child<ZEBButton>(page.data(), "loginButton")->isEnabled());
        QCOMPARE(child<ZEBInputText>(page.data(), "phoneInput")->text(), kPhone);
        QCOMPARE(child<ZEBInputText>(page.data(), "passwordInput")->text(), kPassword);
        // The button still signs in.
        QTest::mouseClick(child<ZEBButton>(page.data(), "loginButton"), Qt::LeftButton);
        QTRY_COMPARE(h.count(kSignInPath), before + 1);
    }

    void recoveryContinueNeedsNineDigits()
    {
        QScopedPointer<ZEBRecoveryUser> page(showPage(new ZEBRecoveryUser));
        auto* phone = child<ZEBInputText>(page.data(), "phoneInput");
        auto* next = child<ZEBButton>(page.data(), "continueButton");
        QVERIFY(typeInto(phone, QStringLiteral("91234567")));
        QVERIFY(!next->isEnabled());
        // The second call adds to the text already there: 91234567 followed by 8 makes 912345678,
        // the ninth digit that enables the button.
        QVERIFY(typeInto(phone, QStringLiteral("8")));
        QVERIFY(next->isEnabled());
    }

    // The closing y in the two long rows keeps them clear of the rule against equal characters, so
    // their length decides: 29 x and one y make 30 and pass, 30 x and one y make 31 and fail. The
    // line break row has 7 characters, a good length, and fails for the break alone.
    void passwordForm_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("six equal") << "aaaaaa" << false;
        QTest::newRow("last one differs") << "aaaaab" << true;
        QTest::newRow("five") << "abcde" << false;
        QTest::newRow("thirty") << QString(29, QLatin1Char('x')) + QLatin1Char('y') << true;
        QTest::newRow("thirty-one") << QString(30, QLatin1Char('x')) + QLatin1Char('y') << false;
        QTest::newRow("line break") << "abc\ndef" << false;
    }

    void passwordForm()
    {
        QFETCH(QString, password);
        QFETCH(bool, acceptable);
        QCOMPARE(ZEBPasswordRules::isAcceptableForm(password), acceptable);
    }

    // The service says yes but leaves out what the next step needs: that is a failure the user sees.
    void successWithoutWhatThePageNeedsIsAFailure_data()
    {
        // Each reply reports success, so a page that looked at that flag alone would move on. The
        // rows with a record lack one value: the sign-in row has a phone but an empty id, and the
        // token rows have the id u but an empty token.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("sign-in without record") << "login" << kSignInPath << envelope(true, QJsonArray());
        QTest::newRow("sign-in with empty id")
            << "login" << kSignInPath << envelope(true, QJsonArray{QJsonObject{{"id", ""}, {"phone_number", kPhone}}});
        QTest::newRow("recovery without record") << "recovery" << kForgotPath << envelope(true, QJsonArray());
        QTest::newRow("validation without record") << "otp" << kValidatePath << envelope(true, QJsonArray());
        QTest::newRow("validation with empty token")
            << "otp" << kValidatePath << envelope(true, QJsonArray{QJsonObject{{"id", "u"}, {"token", ""}}});
        QTest::newRow("change with empty token")
            << "change" << kChangePath << envelope(true, QJsonArray{QJsonObject{{"id", "u"}, {"token", ""}}});
    }

    // One branch per page does the least that sends the page's request, and spies on the signal
    // that would take the user onward. The checks after the branches are the same for the four
    // pages, which is why the child names banner and progress have to exist in each.
    void successWithoutWhatThePageNeedsIsAFailure()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        h.script(path, reply);
        QScopedPointer<QWidget> shown;
        QSignalSpy* moved = nullptr;
        if (page == QLatin1String("login")) {
            auto* p = showPage(new ZEBUserLogin);
            shown.reset(p);
            moved = new QSignalSpy(p, &ZEBUserLogin::changeOTPPage);
            QVERIFY(fillLogin(p, kPhone, kPassword));
            QTest::mouseClick(child<ZEBButton>(p, "loginButton"), Qt::LeftButton);
        } else if (page == QLatin1String("recovery")) {
            auto* p = showPage(new ZEBRecoveryUser);
            shown.reset(p);
            moved = new QSignalSpy(p, &ZEBRecoveryUser::changeToOTPPage);
            QVERIFY(typeInto(child<ZEBInputText>(p, "phoneInput"), kPhone));
            QTest::mouseClick(child<ZEBButton>(p, "continueButton"), Qt::LeftButton);
        } else if (page == QLatin1String("otp")) {
            auto* p = showPage(new ZEBOtp(loginRecord(QStringLiteral("any"))));
            shown.reset(p);
            moved = new QSignalSpy(p, &ZEBOtp::snloginHome);
            // Entering the code is enough to start the validation, so no click on the confirm
            // button follows.
            QVERIFY(typeCode(p, kCode));
        } else {
            // The record of the recovery flow again: the password page gets a kept token in place
            // of a password.
            ZEBLoginInfo info = loginRecord(QStringLiteral("any"));
            info.setPassword(QString());
            info.setToken(protect(kKeptToken));
            auto* p = showPage(new ZEBChangePassWord(info));
            shown.reset(p);
            moved = new QSignalSpy(p, &ZEBChangePassWord::snloginHome);
            QVERIFY(typeInto(child<ZEBInputText>(p, "newPasswordInput"), QStringLiteral("abcdef1")));
            QVERIFY(typeInto(child<ZEBInputText>(p, "confirmPasswordInput"), QStringLiteral("abcdef1")));
            QTest::mouseClick(child<ZEBButton>(p, "saveButton"), Qt::LeftButton);
        }
        // Declared after the page's pointer, so the spy is destroyed first and the page after it.
        QScopedPointer<QSignalSpy> spy(moved);
        auto* banner = child<ZEBBanner>(shown.data(), "banner");
        // The reply arrives through the event loop. The checks below, above all the count of zero,
        // mean something only once the banner shows that the reply was handled.
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), ZEBAccountTexts::incompleteReply());
        QCOMPARE(spy->count(), 0);
        QVERIFY(!child<ZEBProgressbar>(shown.data(), "progress")->isVisible());
        // Nothing of the incomplete reply may be stored as a token, or a later start could take
        // the user for signed in.
        QVERIFY(ZEBSettingsStore::instance()->stringValue("TOKEN", QString()).isEmpty());
    }

    void serviceMessagesAreShownAsPlainText()
    {
        const QString message = QStringLiteral("<b>Sai</b> <a href=\"https://example.com\">mật khẩu</a><img src=x>");
        h.script(kSignInPath, envelope(false, QJsonArray(), message, 1400));
        QScopedPointer<ZEBUserLogin> page(showPage(new ZEBUserLogin));
        QVERIFY(fillLogin(page.data(), kPhone, kPassword));
        QTest::mouseClick(child<ZEBButton>(page.data(), "loginButton"), Qt::LeftButton);
        auto* banner = child<ZEBBanner>(page.data(), "banner");
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), message);
        // The text alone does not settle it: with Qt::AutoText, text() would return the same
        // string while the tags in it were rendered.
        QCOMPARE(banner->textFormat(), Qt::PlainText);
    }

    // The subtitle has markup of its own around the phone, so it is shown as rich text and the
    // phone has to be escaped. The page need not be shown, since the label's text is set when it
    // is built.
    void phoneInTheCodePageSubtitleIsEscaped()
    {
        QScopedPointer<ZEBOtp> page(new ZEBOtp(loginRecord(QStringLiteral("u"), QStringLiteral("<img src=x>9"))));
        const QString subtitle = child<QLabel>(page.data(), "subtitle")->text();
        QVERIFY2(!subtitle.contains(QStringLiteral("<img")), qPrintable(subtitle));
        // The expected text has a space after the third character of the raw phone, so the
        // grouping comes before the escaping. The other way round, the space would land inside the
        // entity of the opening bracket and break it.
        QVERIFY(subtitle.contains(QStringLiteral("<strong>&lt;im g src=x&gt;9</strong>")));
    }

    // A reply of a request that was given up arrives while a newer one runs: it is dropped, and the
    // newer one's reply is the one applied.
    void lateReplyOfAnEarlierRequestIsDropped()
    {
        // The two held replies differ on purpose: the first is a success with a user id, the
        // second a refusal with a message. If the first were applied by mistake, the page would
        // move on or keep late-id, and the last two checks would see it.
        h.hold(kSignInPath, envelope(true, QJsonArray{QJsonObject{{"id", "late-id"}, {"phone_number", kPhone}}}));
        h.hold(kSignInPath, envelope(false, QJsonArray(), QStringLiteral("second answer"), 1400));
        QScopedPointer<ZEBUserLogin> page(showPage(new ZEBUserLogin));
        QSignalSpy moved(page.data(), &ZEBUserLogin::changeOTPPage);
        QVERIFY(fillLogin(page.data(), kPhone, kPassword));
        auto* login = child<ZEBButton>(page.data(), "loginButton");
        QTest::mouseClick(login, Qt::LeftButton);
        QVERIFY(page->isBusy());
        // The full bar gives the first request up; nothing is shown.
        QTRY_VERIFY(!page->isBusy());
        // No reply has left the service yet, so it was the page's own time-out that ended the busy
        // state.
        QCOMPARE(h.answered(kSignInPath), 0);
        QVERIFY(!child<ZEBBanner>(page.data(), "banner")->isVisible());
        // Stands in for the user going back to the phone input. The button has to be enabled after
        // it, or the second click would send nothing.
        emit child<ZEBInputText>(page.data(), "phoneInput")->focused();
        QVERIFY(login->isEnabled());
        QTest::mouseClick(login, Qt::LeftButton);
        // The second request must have reached the service before the first reply goes out;
        // otherwise the late reply would not meet a newer request at all.
        QTRY_COMPARE(h.count(kSignInPath), 2);
        QVERIFY(h.release(kSignInPath));
        // Waiting between the two releases keeps the order fixed: the late reply is sent first,
        // the current one after it.
        QTRY_COMPARE(h.answered(kSignInPath), 1);
        QVERIFY(h.release(kSignInPath));
        QTRY_COMPARE(h.answered(kSignInPath), 2);
        auto* banner = child<ZEBBanner>(page.data(), "banner");
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("second answer"));
        QCOMPARE(moved.count(), 0);
        QVERIFY(page->loginInfo().getUserId().isEmpty());
    }

    // Each page gives its first field the focus when first shown, and only then: shown again, it
    // leaves the focus in the field the user was in.
    void firstShowFocus_data()
    {
        // An empty third column marks a page for which no second field is tried; firstShowFocus()
        // stops after the first check there.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("other");
        QTest::newRow("login") << "login" << "phoneInput" << "passwordInput";
        QTest::newRow("recovery") << "recovery" << "phoneInput" << QString();
        QTest::newRow("code") << "otp" << "codeBox0" << QString();
        QTest::newRow("change") << "change" << "newPasswordInput" << "confirmPasswordInput";
    }

    void firstShowFocus()
    {
        QFETCH(QString, page);
        QFETCH(QString, first);
        QFETCH(QString, other);
        QScopedPointer<QWidget> shown(showPage(makePage(page)));
        QTRY_COMPARE(focusedName(), first);
        if (other.isEmpty())
            return;
        auto* field = child<QWidget>(shown.data(), qPrintable(other));
        field->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(focusedName(), other);
        shown->hide();
        shown->show();
        // Asks the window for its own focus child, which it remembers even while it is not active.
        // That is why this can be compared directly after show(), without waiting for activation.
        QCOMPARE(shown->focusWidget(), field);
    }

    // The login and code pages have time-out cases of their own; the other two become usable again.
    void timeOutLeavesThePageUsable_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("field");
        QTest::newRow("recovery") << "recovery" << kForgotPath << "phoneInput";
        QTest::newRow("change") << "change" << kChangePath << "newPasswordInput";
    }

    // The input serves as the sign of a running request: disabled right after the click, enabled
    // again once the page has given up. As the reply is still held at that point, nothing but the
    // time-out can have enabled it.
    void timeOutLeavesThePageUsable()
    {
        QFETCH(QString, page);
        QFETCH(QString, path);
        QFETCH(QString, field);
        // Held until the page has given up: a reply after a fixed delay could come first on a busy machine.
        h.hold(path, envelope(false, QJsonArray(), QStringLiteral("late")));
        QScopedPointer<QWidget> shown(showPage(makePage(page)));
        if (page == QLatin1String("recovery")) {
            QVERIFY(typeInto(child<ZEBInputText>(shown.data(), "phoneInput"), kPhone));
            QTest::mouseClick(child<ZEBButton>(shown.data(), "continueButton"), Qt::LeftButton);
        } else {
            QVERIFY(typeInto(child<ZEBInputText>(shown.data(), "newPasswordInput"), QStringLiteral("abcdef1")));
            QVERIFY(typeInto(child<ZEBInputText>(shown.data(), "confirmPasswordInput"), QStringLiteral("abcdef1")));
            QTest::mouseClick(child<ZEBButton>(shown.data(), "saveButton"), Qt::LeftButton);
        }
        auto* input = child<ZEBInputText>(shown.data(), qPrintable(field));
        QVERIFY(!input->isEnabled());
        QTRY_VERIFY(input->isEnabled());
        QVERIFY(!child<ZEBProgressbar>(shown.data(), "progress")->isVisible());
        // The late reply changes nothing.
        QVERIFY(h.release(path));
        QTRY_COMPARE(h.answered(path), 1);
        // Leaves the event loop time to bring the reply to the page; without it the checks below
        // could pass before the page had seen anything.
        QTest::qWait(50);
        QVERIFY(input->isEnabled());
        QVERIFY(!child<ZEBBanner>(shown.data(), "banner")->isVisible());
    }

    void codeValidationTimeOutLeavesThePageUsable()
    {
        h.hold(kValidatePath, envelope(false, QJsonArray(), QStringLiteral("late")));
        QScopedPointer<ZEBOtp> page(showPage(new ZEBOtp(loginRecord(QStringLiteral("u")))));
        // Four digits fill the boxes and start the validation by themselves, so the page is busy
        // at once and its last box is disabled.
        QVERIFY(typeCode(page.data(), QStringLiteral("1111")));
        QVERIFY(page->isBusy());
        auto* last = child<ZEBOTPList>(page.data(), "codeBoxes")->inputs().last();
        QVERIFY(!last->isEnabled());
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(last->isEnabled());
        // The code stays in the boxes after the time-out, so the user can confirm it again without
        // retyping.
        QVERIFY(child<ZEBButton>(page.data(), "confirmButton")->isEnabled());
        QVERIFY(h.release(kValidatePath));
        QTRY_COMPARE(h.answered(kValidatePath), 1);
        QTest::qWait(50);
        QVERIFY(!child<ZEBBanner>(page.data(), "banner")->isVisible());
        // Deleting the last digit disables confirm.
        last->setFocus();
        QTRY_VERIFY(last->hasFocus());
        QTest::keyClick(last, Qt::Key_Backspace);
        QVERIFY(!child<ZEBButton>(page.data(), "confirmButton")->isEnabled());
    }

    // The back click follows the continue click directly, while the request is still running. The
    // container must show the login page at once and stay there when the service has finished with
    // the request.
    void backFromRecoveryDropsItsRunningRequest()
    {
        h.script(kForgotPath, QByteArray(), 800, 1, 0);
        QScopedPointer<ZEBLoginBase> base(new ZEBLoginBase(nullptr));
        base->show();
        base->changePage(ZEBLoginBase::PageRecovery);
        QTRY_VERIFY(qobject_cast<ZEBRecoveryUser*>(base->currentPageWidget()));
        auto* recovery = qobject_cast<ZEBRecoveryUser*>(base->currentPageWidget());
        QVERIFY(typeInto(child<ZEBInputText>(recovery, "phoneInput"), kPhone));
        QTest::mouseClick(child<ZEBButton>(recovery, "continueButton"), Qt::LeftButton);
        // The recovery pointer must not be used after this click, because the container deletes a
        // page it leaves.
        QTest::mouseClick(child<ZEBButton>(recovery, "backButton"), Qt::LeftButton);
        QCOMPARE(base->currentPage(), int(ZEBLoginBase::PageLogin));
        QTRY_COMPARE(h.answered(kForgotPath), 1);
        // Gives a leftover handler the chance to change the page before the second check.
        QTest::qWait(100);
        QCOMPARE(base->currentPage(), int(ZEBLoginBase::PageLogin));
        QVERIFY(qobject_cast<ZEBUserLogin*>(base->currentPageWidget()));
    }

    void containerPagesAndRecords()
    {
        QScopedPointer<ZEBLoginBase> base(new ZEBLoginBase(nullptr));
        base->show();
        QCOMPARE(base->sizeHint(), QSize(924, 488));
        // A QPointer turns null when the page is deleted, so the case can watch for that without
        // touching freed memory.
        QPointer<QWidget> first = base->currentPageWidget();
        QVERIFY(qobject_cast<ZEBUserLogin*>(first));
        // No page has the number 7: the call is ignored and the very same widget stays.
        base->changePage(7);
        QCOMPARE(base->currentPageWidget(), first.data());
        // A page that learned nothing hands on an empty record; the page it leaves goes.
        base->changePage(ZEBLoginBase::PageOtp);
        QVERIFY(qobject_cast<ZEBOtp*>(base->currentPageWidget())->loginInfo().getUserId().isEmpty());
        // The old page is not gone as soon as changePage() returns, so its deletion is polled for
        // while the event loop runs.
        QTRY_VERIFY(first.isNull());
        base->changePage(ZEBLoginBase::PageRecovery);
        base->changePage(ZEBLoginBase::PageOtp);
        auto* otp = qobject_cast<ZEBOtp*>(base->currentPageWidget());
        QVERIFY(otp);
        // The page before decides the flow: reached from the recovery page, the code page is not
        // in the login flow and has a back button.
        QVERIFY(!otp->isLoginFlow());
        QVERIFY(child<ZEBButton>(otp, "backButton"));
        base->changePage(ZEBLoginBase::PageChangePassword);
        QVERIFY(qobject_cast<ZEBChangePassWord*>(base->currentPageWidget()));
        QCOMPARE(base->currentPage(), int(ZEBLoginBase::PageChangePassword));
        // Back from the password page leads to the login page, not one step back to the code page.
        QTest::mouseClick(child<ZEBButton>(base->currentPageWidget(), "backButton"), Qt::LeftButton);
        QVERIFY(qobject_cast<ZEBUserLogin*>(base->currentPageWidget()));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file;
// without it the class's meta-object would be missing when linking.
EKLV_TEST_MAIN(TestLoginPages)
#include "tst_loginpages.moc"
