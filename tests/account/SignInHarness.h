#pragma once

// The sign-in screens against the local service, in-process on 127.0.0.1 over HTTPS with its own CA.

#include "ZEBAccountTimings.h"
#include "ZEBButton.h"
#include "ZEBInputText.h"
#include "ZEBUserLogin.h"
#include "ZEBApiSession.h"
#include "ZEBCrypto.h"
#include "ZEBFakeService.h"
#include "ZEBInstallSettings.h"
#include "ZEBIntro.h"
#include "ZEBLoginBase.h"
#include "ZEBOTPList.h"
#include "ZEBOtpInput.h"
#include "ZEBPageView.h"
#include "ZEBSettingsStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace SignIn {
// The demo account of these tests.
inline const QString kPhone = QStringLiteral("912345678");
inline const QString kPassword = QStringLiteral("demo1234");
inline const QString kCode = QStringLiteral("1234");
// An account whose session already exists at the service (a token stored by an earlier run).
inline const QString kKeptPhone = QStringLiteral("987654321");
inline const QString kKeptToken = QStringLiteral("kept-session-token-0001");

inline const QString kSignInPath = QStringLiteral("/api/v2/auth/sign-in-v2/");
inline const QString kValidatePath = QStringLiteral("/api/v2/auth/validate-v2/");
inline const QString kSignOutPath = QStringLiteral("/api/v2/auth/sign-out/");
inline const QString kForgotPath = QStringLiteral("/api/v2/user/password/forgot/");
inline const QString kChangePath = QStringLiteral("/api/v2/user/password/change-v2/");
inline const QString kVersionPath = QStringLiteral("/api/v2/imei/version/check/");

inline QJsonObject scenario()
{
    const QJsonObject version{{"new_version", false}, {"app_link", ""},       {"update_required", false},
                              {"new_license", ""},    {"last_version", "1.4.0"}, {"release_title", ""},
                              {"release_body", ""}};
    // Two codes at most per sign-in: the second resend is refused with code_status 1403.
    const QJsonArray users{
        QJsonObject{{"id", "user-demo"}, {"phone", kPhone}, {"password", kPassword}, {"otp", kCode}, {"otp_limit", 2}},
        QJsonObject{{"id", "user-kept"}, {"phone", kKeptPhone}, {"password", "kept1234"}, {"otp", "4321"},
                    {"token", kKeptToken}}};
    return QJsonObject{{"version", version}, {"users", users}, {"companies", QJsonArray()}, {"cameras", QJsonArray()}};
}

// The same, for a test that signs in again after its session ended: as many codes as it needs.
inline QJsonObject scenarioSigningInAgain()
{
    QJsonObject s = scenario();
    QJsonArray users = s.value("users").toArray();
    QJsonObject user = users.at(0).toObject();
    user.remove("otp_limit");
    users.replace(0, user);
    s.insert("users", users);
    return s;
}

inline QString protect(const QString& text)
{
    QString out;
    ZEBCrypto::instance()->encrypt(text, ZEBInstallSettings::passphrase(), out);
    return out;
}

inline QString open(const QString& text)
{
    QString out;
    ZEBCrypto::instance()->decrypt(text, ZEBInstallSettings::passphrase(), out);
    return out;
}

// The service's envelope as a scripted reply body.
inline QByteArray envelope(bool result, const QJsonArray& data, const QString& message = QString(), int code = 1200)
{
    const QJsonObject object{{"code_status", code}, {"data", data}, {"errors", QJsonArray()},
                             {"message", message},  {"title", ""},  {"result", result}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

class Harness
{
public:
    // Starts the service and points the client at it; the progress tick is shortened so that a full
    // bar (the 30-s limit) takes tickMs * 300.
    // scenarioPath: a scenario file in place of the tests' own; mediaDir: where relay streams and
    // media are served from.
    bool start(int tickMs = 10, int resendSecondMs = 10, const QString& scenarioPath = QString(),
               const QString& mediaDir = QString())
    {
        ZEBFakeService::Options options;
        options.mediaDir = mediaDir;
        if (scenarioPath.isEmpty())
            options.scenario = scenario();
        else
            options.scenarioPath = scenarioPath;
        options.httpsPort = 0;
        service = std::make_unique<ZEBFakeService>(options);
        QString error;
        if (!service->start(&error)) {
            qWarning() << "local service:" << error;
            return false;
        }
        const QString ca = QDir::current().absoluteFilePath(QStringLiteral("service-ca.pem"));
        if (!service->writeCaCertificate(ca, &error)) {
            qWarning() << "CA:" << error;
            return false;
        }
        qputenv("EKLV_BASE_URL", service->httpsUrl().toUtf8());
        qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(ca));
        // No probe setting, as in a fresh installation: the connectivity check asks the service's
        // own address, so the home section loads its place.
        qunsetenv("EKLV_PROBE_URL");
        ZEBAccountTimings::setProgressTickMs(tickMs);
        ZEBAccountTimings::setResendSecondMs(resendSecondMs);
        return true;
    }

    QList<ZEBFakeLogEntry> calls(const QString& path) const
    {
        QList<ZEBFakeLogEntry> out;
        for (const ZEBFakeLogEntry& e : service->requestLog()) {
            if (e.path == path)
                out << e;
        }
        return out;
    }

    int count(const QString& path) const { return calls(path).size(); }

    // Answered (status known) calls of path.
    int answered(const QString& path) const
    {
        int n = 0;
        for (const ZEBFakeLogEntry& e : calls(path))
            n += e.status != 0 ? 1 : 0;
        return n;
    }

    void script(const QString& path, const QByteArray& body, int delayMs = 0, int times = 1, int status = 200)
    {
        ZEBFakeScript s;
        s.method = QStringLiteral("POST");
        s.path = path;
        s.status = status;
        s.body = body;
        s.delayMs = delayMs;
        s.times = times;
        service->addScript(s);
    }

    // A reply the service gives only when release() lets it go (status 0: the service's own answer).
    void hold(const QString& path, const QByteArray& body, int status = 200)
    {
        ZEBFakeScript s;
        s.method = QStringLiteral("POST");
        s.path = path;
        s.status = status;
        s.body = body;
        s.times = 1;
        s.held = true;
        service->addScript(s);
    }

    // Lets the oldest held request on path go, once it has arrived.
    bool release(const QString& path)
    {
        return QTest::qWaitFor([this, &path]() { return service->releaseHeld(path); }, EklvTest::kWaitMs);
    }

    std::unique_ptr<ZEBFakeService> service;
};

template<typename T>
T* child(QWidget* root, const char* name)
{
    return root ? root->findChild<T*>(QLatin1String(name)) : nullptr;
}

// Inputs take keys only while they have the focus, as for a user.
inline bool typeInto(QWidget* input, const QString& text)
{
    // The offscreen platform activates every window it shows, native video windows of live cells
    // included, so another window may take the activation back meanwhile: ask again until it holds.
    if (!QTest::qWaitFor([input]() {
            if (!input->hasFocus()) {
                input->activateWindow();
                input->setFocus(Qt::MouseFocusReason);
            }
            return input->hasFocus();
        }, EklvTest::kWaitMs))
        return false;
    QTest::keyClicks(input, text);
    return true;
}

// Types the code into the boxes of a code page, one digit per enabled box, as a user does.
inline bool typeCode(QWidget* otpPage, const QString& code)
{
    auto* list = child<ZEBOTPList>(otpPage, "codeBoxes");
    if (!list)
        return false;
    const QList<ZEBOtpInput*> boxes = list->inputs();
    for (int i = 0; i < code.size() && i < boxes.size(); ++i) {
        ZEBOtpInput* box = boxes.at(i);
        if (!box->isEnabled())
            return false;
        box->setFocus();
        if (!QTest::qWaitFor([box]() { return box->hasFocus(); }, EklvTest::kWaitMs))
            return false;
        QTest::keyClick(box, code.at(i).toLatin1());
    }
    return true;
}

// The page container as the main window holds it, shown and active.
inline ZEBPageView* showPageView()
{
    ZEBPageView* view = ZEBPageView::instance();
    view->resize(1000, 600);
    view->show();
    view->activateWindow();
    if (!QTest::qWaitForWindowActive(view))
        qWarning("the page container did not become active");
    return view;
}

// The object name of the container's page; empty while it swaps pages.
inline QString currentPageName(ZEBPageView* view)
{
    QWidget* page = view->currentPage();
    return page ? page->objectName() : QString();
}

// The login page shown by the container, or null.
inline QWidget* loginPage(ZEBPageView* view)
{
    auto* base = qobject_cast<ZEBLoginBase*>(view->currentPage());
    return base ? base->currentPageWidget() : nullptr;
}

// From the login page through the one-time code page as the tests' user, typing as a user does; the
// caller waits for the page that follows. Check QTest::currentTestFailed() after it.
inline void signInThroughPages(QWidget* window, ZEBPageView* view, int timeoutMs = 10000)
{
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZEBUserLogin*>(loginPage(view)), timeoutMs);
    // Keys reach the inputs of the active window only.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget* page = loginPage(view);
    QVERIFY(typeInto(child<ZEBInputText>(page, "phoneInput"), kPhone));
    QVERIFY(typeInto(child<ZEBInputText>(page, "passwordInput"), kPassword));
    QTest::mouseClick(child<ZEBButton>(page, "loginButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(loginPage(view) && loginPage(view)->objectName() == "ZEBOtp", timeoutMs);
    QVERIFY(typeCode(loginPage(view), kCode));
}

// What a new start of the program does, on the same settings: none of the last session's screens or
// calls, no session token yet, then a new intro shown by the container. The version check is held until
// the container has put the intro itself on screen, so the intro cannot hand over its next page before
// that.
inline ZEBIntro* restart(Harness& h, ZEBPageView* view)
{
    // A new process has no home screen of the last session. Left alive, its calls still under way (its
    // place list, on a busy machine) were answered 401 once the intro had signed the stored token out,
    // and the program's relaunch for a refused session took the container's page from the intro.
    delete view->currentPage();
    if (!QTest::qWaitFor([] { return ZEBApiSession::instance()->liveRequestCount() == 0; }, EklvTest::kWaitMs)) {
        qWarning("restart: the last session's calls are still under way");
        return nullptr;
    }
    ZEBApiSession::instance()->setToken(QString());
    h.hold(kVersionPath, QByteArray(), 0);
    auto* intro = new ZEBIntro(view);
    view->setNextPage(intro, ZEBPageView::PageIntro);
    // A start shows its intro as the container's first page at once. A page change hops through a thread,
    // and on a busy machine the intro's own thread named the page after it before the hop was back: the
    // container then showed that page and deleted the intro unseen.
    const bool swapped = QMetaObject::invokeMethod(view, "slotThreadCallChangePage", Qt::DirectConnection);
    const bool shown = swapped && view->currentPage() == intro;
    const bool released = h.release(kVersionPath);
    if (!shown || !released) {
        QStringList seen;
        for (const ZEBFakeLogEntry& e : h.service->requestLog())
            seen << QStringLiteral("%1 %2 %3").arg(e.method, e.path).arg(e.status);
        qWarning().noquote() << "restart: intro shown" << shown << "version check released" << released
                             << "service log:" << seen.join(QStringLiteral("; "));
    }
    return released && shown ? intro : nullptr;
}

inline void storeLogin(const QString& protectedToken, bool remember, const QString& phone)
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    store->setString(store->keyToken(), protectedToken);
    store->setBool(store->keyRememberMe(), remember);
    store->setString(store->keyPhone(), phone);
}
} // namespace SignIn
