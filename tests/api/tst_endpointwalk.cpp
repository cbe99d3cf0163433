/*
 * Starts a stand-alone fake service, signs in to it over the network and then sends requests whose
 * answers are decoded and compared with the data the service was given. The scenario is written to
 * disk once and holds the data of both account modes, so expected values come from the same
 * constants and Mode records that fed the service. Table rows carry closures: one builds and sends
 * the request, the other checks the JSON, and the walk slot runs them after selecting the mode.
 * The session token, the selected mode and two hook counters are shared across rows, and rows that
 * edit custom views rely on the order in which they are added. The sign-out slot comes after the
 * walk because it ends the login and raises the restart counter that the walk expects to be zero.
 */
#include "EklvTest.h"

#include "ZEBApiBodies.h"
#include "ZEBApiHooks.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"
#include "ZEBMachineIdentity.h"
#include "ZEBRequest.h"
#include "ZEBResCamera.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResCameraInfo.h"
#include "ZEBResCompany.h"
#include "ZEBResCustomView.h"
#include "ZEBResInbox.h"
#include "ZEBResLogin.h"
#include "ZEBResMomentList.h"
#include "ZEBResNotification.h"
#include "ZEBResRecordPage.h"
#include "ZEBResSupportTopic.h"
#include "ZEBResponseData.h"
#include "ZEBSessionToken.h"
#include "ZEBSettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <functional>

#include <signal.h>

// The local service as its own executable (HTTPS, its CA handed to the client through the installation
// setting) and the client's own classes: every URL builder once in the family and once in the enterprise
// mode, with its body builder, read into the record the client reads it into.
namespace {
// One limit serves for the start of the service, its port file, an answer to a request and the
// final shutdown.
constexpr int kWaitMs = EklvTest::kWaitMs;
const QString kPhone = QStringLiteral("901234567");
const QString kPassword = QStringLiteral("walk-pass-1");
const QString kOtp = QStringLiteral("5678");
const QString kUserId = QStringLiteral("user-walk");
// This same text goes into the scenario and into the environment in initTestCase, so client and
// service start from an equal key.
const QString kGisKey = QStringLiteral("0123456789abcdef0123456789abcdef");
// Exported before the first encryption. Passwords are sent protected, and the token in a login
// answer is opened with this passphrase.
const QString kPassphrase = QStringLiteral("walk-shared-passphrase");
const QString kAbout = QStringLiteral("<html><body><p>eKLV Camera</p></body></html>");
const QString kProblemId = QStringLiteral("problem-walk");
const QString kLastVersion = QStringLiteral("1.5.0");
constexpr int kPingInterval = 25;

// What one account mode works with: its company licence, a place, the place's camera and custom views.
struct Mode
{
    // Besides driving the client's mode flag, this decides the camera permission written to the
    // scenario and expected back: -1 when true, 1 when false.
    bool personal;
    QString companyId;
    // Null for the family mode; applyMode passes it on to the session as it is.
    QString license;
    int licenseType;
    QString placeId;
    QString serial;
    QString cameraName;
    // Held in plain text for the scenario. checkDetail expects the service to send it encrypted
    // and compares it after decryption.
    QString devicePassword;
    QString viewId;
    // A second view that exists to be deleted by the urlCustomViewRemove row, so that viewId is
    // still there for the detail row that follows.
    QString spareViewId;
};

// The two records are function-local statics, so the returned reference stays valid until the
// program ends. TestEndpointWalk relies on this when it keeps a pointer to one of them.
const Mode& modeFor(bool personal)
{
    // The initialisers are positional: a field added to or moved within Mode must be added or
    // moved here and in the enterprise record too, or strings silently land in the wrong field.
    static const Mode family{true,          QStringLiteral("company-fam"), QString(),
                             1,             QStringLiteral("place-fam"),   QStringLiteral("WALKFAM0001"),
                             QStringLiteral("Cổng trước"), QStringLiteral("cam-fam-1"), QStringLiteral("cv-fam"),
                             QStringLiteral("cv-fam-spare")};
    static const Mode enterprise{false,         QStringLiteral("company-shop"), QStringLiteral("KLV-WALK-SHOP"),
                                 2,             QStringLiteral("place-shop"),   QStringLiteral("WALKENT0001"),
                                 QStringLiteral("Quầy thu ngân"), QStringLiteral("cam-ent-1"), QStringLiteral("cv-shop"),
                                 QStringLiteral("cv-shop-spare")};
    return personal ? family : enterprise;
}

// The service reads the scenario's days in the zone of the test (TZ), like the client.
QDate today()
{
    return QDate::currentDate();
}

// Matches the date text the service answers with, for example 2024-03-09 for 9 March 2024, so the
// checks can compare strings directly.
QString day(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Describes one camera in the service's scenario format. The days are relative, such as today-1,
// and the service resolves them, so the checks work out yesterday themselves instead of holding
// fixed dates.
QJsonObject cameraOf(const Mode& m)
{
    // The order of the two streams matters: checkDetail expects HD at index 0 and takes 1 as the
    // default channel.
    const QJsonObject stream0{{"stream", 0}, {"label", "HD"}};
    const QJsonObject stream1{{"stream", 1}, {"label", "SD"}};
    return QJsonObject{
        {"serial", m.serial},
        {"name", m.cameraName},
        {"place", m.placeId},
        {"status", 1},
        {"permission", m.personal ? -1 : 1},
        {"account", QJsonObject{{"username", "admin"}, {"password", m.devicePassword}}},
        {"channels", QJsonArray{stream0, stream1}},
        {"default_channel", 1},
        {"livestream", QJsonObject{{"is_livestream", true}, {"reason_code", 0}}},
        {"image", "cameras/" + m.serial + ".jpg"},
        {"image_time", "today-1 08:00"},
        {"management",
         QJsonObject{{"status", 1}, {"package_name", "Lưu trữ 7 ngày"}, {"package_status", "Đang sử dụng"}}},
        {"info", QJsonObject{{"wan_ip", "203.0.113.7"},
                             {"ethernet", QJsonObject{{"mac", "00:1A:2B:3C:4D:07"}, {"ip_addr", "192.168.1.107"}}},
                             {"firmware", "V5.00.R02.000807D7"}}},
        // Yesterday only, so that every item lies before "now" whatever the hour.
        {"recordings", QJsonObject{{"today-1", QJsonArray{QJsonObject{{"start", "10:00:00"},
                                                                      {"duration", 10},
                                                                      {"file", "recordings/clip.mp4"},
                                                                      {"image", "recordings/clip.jpg"}}}}}},
        {"moments", QJsonObject{{"today-1", QJsonArray{QJsonObject{{"time", "10:00:05"},
                                                                   {"type", "motion"},
                                                                   {"duration", 8},
                                                                   {"image", "moments/m.jpg"},
                                                                   {"video", true},
                                                                   {"picture", true}}}}}}};
}

// The main view comes first because the list row compares the first record with viewId. Its camera
// list is padded with empty strings to four entries, one for each cell of the grid of 4, and the
// padding is expected back unchanged.
QJsonArray viewsOf(const Mode& m)
{
    return QJsonArray{QJsonObject{{"id", m.viewId},
                                  {"place", m.placeId},
                                  {"name", "Chính"},
                                  {"grid", 4},
                                  {"camera_list", QJsonArray{m.serial, "", "", ""}}},
                      QJsonObject{{"id", m.spareViewId},
                                  {"place", m.placeId},
                                  {"name", "Phụ"},
                                  {"grid", 1},
                                  {"camera_list", QJsonArray{m.serial}}}};
}

// The company and its single place share the given name. The company row looks for exactly one
// place, with permission 1.
QJsonObject companyOf(const Mode& m, const QString& name)
{
    return QJsonObject{{"id", m.companyId},
                       {"name", name},
                       {"license", m.license},
                       {"license_type", m.licenseType},
                       {"places", QJsonArray{QJsonObject{{"id", m.placeId}, {"name", name}, {"permission", 1}}}}};
}

// Serves notifications and letters alike. Status 0 is what the unread counts pick up and 1 is an
// item already read. The derived texts follow the id: letter-unread gets the acm_id
// acm-letter-unread, which the letter list row compares.
QJsonObject message(const char* id, int status, const char* created, const Mode& m)
{
    return QJsonObject{{"id", id},
                       {"type", 101001},
                       {"status", status},
                       {"created", created},
                       {"title", QStringLiteral("Tiêu đề %1").arg(QLatin1String(id))},
                       {"content", QStringLiteral("Nội dung %1").arg(QLatin1String(id))},
                       {"from", "eKLV"},
                       {"to", kPhone},
                       {"letter_type", 1},
                       {"acm_id", QStringLiteral("acm-%1").arg(QLatin1String(id))},
                       {"attach", QJsonObject{{"company_id", m.companyId},
                                              {"place_id", m.placeId},
                                              {"camera_serial", m.serial},
                                              {"image", "moments/m.jpg"}}}};
}

// One service process serves both modes, so the data of both goes into a single scenario with one
// user who owns both companies. Numbers expected by the rows follow from here: three notifications
// with two unread, and two letters with one unread.
QJsonObject scenario()
{
    const Mode& f = modeFor(true);
    const Mode& e = modeFor(false);
    QJsonArray views = viewsOf(f);
    // The enterprise views are appended one at a time, because appending the array itself would
    // nest it as a single element instead of extending the list.
    for (const QJsonValue& v : viewsOf(e))
        views.append(v);
    return QJsonObject{
        {"gis_key", kGisKey},
        {"about", kAbout},
        {"version", QJsonObject{{"new_version", true},
                                {"last_version", kLastVersion},
                                {"app_link", "https://example.com/eklv/1.5.0"},
                                {"release_title", "1.5.0"}}},
        {"socket", QJsonObject{{"ping_interval", kPingInterval}}},
        {"users", QJsonArray{QJsonObject{
                      {"id", kUserId}, {"phone", kPhone}, {"password", kPassword}, {"otp", kOtp}}}},
        {"companies", QJsonArray{companyOf(f, "Gia đình"), companyOf(e, "Cửa hàng")}},
        {"cameras", QJsonArray{cameraOf(f), cameraOf(e)}},
        {"custom_views", views},
        {"notifications", QJsonArray{message("notif-1", 0, "today-1 09:00", f), message("notif-2", 0, "today-1 08:00", e),
                                     message("notif-read", 1, "today-2 08:00", f)}},
        {"letters", QJsonArray{message("letter-unread", 0, "today-1 07:00", f),
                               message("letter-read", 1, "today-2 07:00", e)}},
        {"support_topics",
         QJsonArray{QJsonObject{{"id", "topic-walk"},
                                {"title", "Xem trực tiếp"},
                                {"brief", "Sự cố khi xem"},
                                {"problems", QJsonArray{QJsonObject{{"id", kProblemId},
                                                                    {"title", "Không xem được"},
                                                                    {"brief", "Ngoại tuyến"},
                                                                    {"content", "Camera báo ngoại tuyến."}}}}}}}};
}

// The defaults describe a request that got no answer in time: not delivered, an empty object and
// status -1. Check delivered first, so that a timeout is reported as such and not as a strange
// status.
struct Answer
{
    bool delivered = false;
    QJsonObject obj;
    int status = -1;
};

// The envelope as a screen reads it; the records go with it.
template<typename T>
struct Reply
{
    // Parses the JSON into the envelope at construction. The object owns the parsed records, so
    // keep it in a local variable for as long as their pointers are in use.
    explicit Reply(const QJsonObject& obj)
        : envelope(obj)
    {
    }
    // Frees the records together with the Reply. Pointers taken from first() or data() end here,
    // which is why codeId and newSession return a copied string and not a record.
    ~Reply() { envelope.deleteRecords(); }
    // The checks test this pointer, or the size of the list, before they read through it.
    T* first() const { return envelope.first(); }
    const QList<T*>& data() const { return envelope.data; }

    ZEBResponseData<T> envelope;
};

// Hands back just the output text. Callers notice a wrong key by comparing the text with the
// expected value or by testing it for emptiness.
QString opened(const QString& protectedText, const QString& password)
{
    QString out;
    ZEBCrypto::instance()->decrypt(protectedText, password, out);
    return out;
}

// Encrypts the account password the way the client sends it. The passphrase has to be in the
// environment before this is called, and initTestCase stops the run if the result is empty.
QString protectedPassword()
{
    QString out;
    ZEBApiBodies::protectPassword(kPassword, out);
    return out;
}

// The session is a singleton, so the token and licence set by one row or slot remain in force for
// the next until they are replaced.
ZEBApiSession* session()
{
    return ZEBApiSession::instance();
}

// Waits for the request's one answer.
Answer await(ZEBRequest* request)
{
    // Captured by reference in the slot below and returned unchanged when the timer ends the loop
    // first.
    Answer a;
    QEventLoop loop;
    // Declared after the answer and the loop, so it is destroyed before them. That cuts the
    // connection, and an answer that comes in after the timeout cannot write to locals that no
    // longer exist.
    QObject context;
    QObject::connect(request, &ZEBRequest::sendSignal, &context, [&](QJsonObject obj, int status) {
        a.delivered = true;
        a.obj = obj;
        a.status = status;
        loop.quit();
    });
    // The loop is the timer's receiver, so when the answer wins the race the pending shot is
    // dropped with the loop.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    // Runs events until the answer or the timeout. The signal has to come from event processing:
    // one emitted before the connection above was made would go unseen and end as a timeout.
    loop.exec();
    return a;
}

// Puts an answer on a single line for failure messages.
QString compact(const QJsonObject& obj)
{
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}

using Send = std::function<ZEBRequest*()>;
using Check = std::function<void(const QJsonObject&)>;
} // namespace

// Lets the test table store std::function values in its columns and QFETCH read them back. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Send)
Q_DECLARE_METATYPE(Check)

class TestEndpointWalk : public QObject
{
    Q_OBJECT

    QProcess m_process;
    // Ends with a slash, so the checks can append media/ directly when they test the start of a
    // URL.
    QString m_baseUrl;
    // Points at one of modeFor's static records and is not null at any time. Row closures read it
    // through m() when they run, not when the table is built, so they see the mode that applyMode
    // selected last.
    const Mode* m_mode = &modeFor(true);
    // Counts calls of the apiError hook and is not reset between rows, so an unexpected error also
    // fails the rows that come after it.
    int m_apiErrors = 0;
    // Counts restart requests, also without a reset. The walk expects 0 and signOut adds one per
    // row, so signOut has to stay declared after walk.
    int m_restarts = 0;

    const Mode& m() const { return *m_mode; }

    // What the company and place selection leaves behind: the mode flag, the licence and the place.
    void applyMode(bool personal)
    {
        // Set first, since the licence below is read through m() and would otherwise still be that
        // of the previous mode.
        m_mode = &modeFor(personal);
        ZEBConfigV2::instance()->setPersonal(personal);
        session()->setLicense(m().license);
    }

    // The id the one-time code goes back with; empty when the sign-in failed.
    static QString codeId()
    {
        // Makes a full sign-in round trip, and its event loop runs nested when a row's send
        // closure calls it.
        const Answer a = await(session()->postMap(urlSignIn(), ZEBApiBodies::signIn(kPhone, protectedPassword())));
        const Reply<ZEBResPhone> r(a.obj);
        // The id is copied into the returned string before the Reply goes out of scope and frees
        // its records. Bad status, a false result and a missing record give the same empty string.
        return a.status == 200 && r.envelope.result && r.first() ? r.first()->id : QString();
    }

    // A new session: the token as the service sends it (protected), as the code page stores it.
    static QString newSession()
    {
        // The one-time code is tied to the sign-in that issued this id, so the two requests have
        // to run in this order.
        const QString id = codeId();
        // Without an id the second request is not sent, and the caller sees the failure as an
        // empty token.
        if (id.isEmpty())
            return {};
        const Answer a = await(session()->postMap(urlValidateOtp(), ZEBApiBodies::validateOtp(kOtp, id)));
        const Reply<ZEBResLogin> r(a.obj);
        // The token is still encrypted here. Pass it to useStoredToken and not to the session
        // directly.
        return a.status == 200 && r.envelope.result && r.first() ? r.first()->token : QString();
    }

    // The code page stores the token as received; the tab screen then restores it into the session.
    static void useStoredToken(const QString& protectedToken)
    {
        // Follows the client's own path through the settings store. The store has to be written
        // first, because restoreSessionToken takes the token from there.
        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        store->setString(store->keyToken(), protectedToken);
        restoreSessionToken();
    }

    // Shared by the two streaming rows, which must describe the same camera. A failed macro leaves
    // just this function; the test framework has already recorded the failure by then.
    void checkDetail(const QJsonObject& obj)
    {
        const Reply<ZEBResCameraDetail> r(obj);
        QCOMPARE(r.data().size(), 1);
        const ZEBResCameraDetail* d = r.first();
        // Comes before the nested parts are read, since account, channel and livestreamInfo are
        // followed as pointers without checks of their own.
        QVERIFY(d->isComplete());
        QCOMPARE(d->serial, m().serial);
        QCOMPARE(d->name, m().cameraName);
        QCOMPARE(d->status, 1);
        QCOMPARE(d->permission, m().personal ? -1 : 1);
        QCOMPARE(d->account->username, QStringLiteral("admin"));
        // The device password travels under the plain session token, never in the clear.
        QVERIFY(d->account->password != m().devicePassword);
        // Decrypting with the session token must give back the scenario's password. This shows
        // that the service used the token of the current login as the key.
        QCOMPARE(opened(d->account->password, session()->token()), m().devicePassword);
        QCOMPARE(d->channel->listChannel.size(), 2);
        QCOMPARE(d->channel->listChannel.at(0).label, QStringLiteral("HD"));
        QCOMPARE(d->channel->defaultChannel, 1);
        QVERIFY(d->livestreamInfo->isLivestream);
        QVERIFY(d->imageInfo);
        // The scenario holds a relative path such as cameras/WALKFAM0001.jpg, and the service has
        // to turn it into a full URL below its own media folder. The start of the URL is compared,
        // not the rest.
        QVERIFY2(d->imageInfo->imageUrl.startsWith(m_baseUrl + "media/"), qPrintable(d->imageInfo->imageUrl));
        QVERIFY(d->imageInfo->imageTime > 0);
    }

    // The scenario has two cameras, one per mode, so a single record with the right serial shows
    // that the service filtered by place.
    void checkCameras(const QJsonObject& obj)
    {
        const Reply<ZEBResCamera> r(obj);
        QCOMPARE(r.data().size(), 1);
        QCOMPARE(r.first()->serial, m().serial);
        QCOMPARE(r.first()->name, m().cameraName);
    }

    void addRows(bool personal);

private slots:
    void initTestCase()
    {
        // Shared with the service, which reads the same installation setting.
        qputenv("EKLV_PASSPHRASE", kPassphrase.toUtf8());
        // Environment variables are set before the process starts because a child inherits the
        // environment as it is at that moment.
        qputenv("EKLV_GIS_KEY", kGisKey.toUtf8());
        ZEBApiHooks& hooks = ZEBApiHooks::instance();
        // The hooks replace what the application would do on errors and restarts with plain
        // counters that the slots can compare.
        hooks.apiError = [this](int, const QJsonObject&) { ++m_apiErrors; };
        hooks.restartProgram = [this] { ++m_restarts; };
        // Evaluated on each call, so the place follows applyMode without the hook being set again.
        hooks.currentPlaceId = [this] { return m().placeId; };
        QVERIFY(!protectedPassword().isEmpty());

        const QString folder = EklvTestEnv::root() + QStringLiteral("/walk");
        QVERIFY(QDir().mkpath(folder));
        QFile f(folder + "/scenario.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(scenario()).toJson());
        // Closed before the service starts, so that the whole scenario has left the write buffer
        // when the child reads it.
        f.close();

        const QString program = EklvTestEnv::buildDir() + QStringLiteral("/bin/eklv-fake-service");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        const QString ports = folder + "/ports";
        const QString ca = folder + "/ca.pem";
        // The service's output appears directly among the test's own output, which helps when it
        // refuses to start.
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The chosen
        // number comes back through the port file.
        m_process.start(program, {"--scenario", folder + "/scenario.json", "--port", "0", "--tls", "--ca-out", ca,
                                  "--port-file", ports});
        QVERIFY(m_process.waitForStarted(EklvTest::kWaitMs));
        // Waits for the file or for the end of the process, so a service that dies early fails the
        // run at once instead of after the full timeout. The next line then tells the two cases
        // apart.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ports) || m_process.state() == QProcess::NotRunning, kWaitMs);
        QVERIFY2(QFile::exists(ports), "the service ended before it listened");
        QFile portFile(ports);
        QVERIFY(portFile.open(QIODevice::ReadOnly));
        int port = 0;
        // Picks the HTTPS entry out of the port file: https=43125 is cut after its first 6
        // characters and gives 43125. Other lines are skipped, and text that is not a number gives
        // 0, which the check below rejects.
        for (const QByteArray& line : portFile.readAll().split('\n')) {
            if (line.startsWith("https="))
                port = line.mid(6).toInt();
        }
        QVERIFY(port > 0);
        // The size is 0 for a missing file as well, so this covers both an absent and an empty
        // certificate.
        QVERIFY(QFileInfo(ca).size() > 0);

        m_baseUrl = QStringLiteral("https://127.0.0.1:%1/").arg(port);
        // The port is not known until the service listens, so the client's address and CA settings
        // are made here, ahead of the first request.
        qputenv("EKLV_BASE_URL", m_baseUrl.toUtf8());
        qputenv("EKLV_CA_CERTIFICATES", ca.toUtf8());
        // Confirms that the client picks up the address from the environment before any request
        // depends on it.
        QCOMPARE(ZEBInstallSettings::baseUrl(), m_baseUrl);

        const QString token = newSession();
        QVERIFY2(!token.isEmpty(), "sign-in and code validation did not give a token");
        useStoredToken(token);
        QVERIFY(!session()->token().isEmpty());
        // The stored text is the encrypted form and the session must hold the decrypted one. If
        // they were equal, the restore step would have skipped the decryption.
        QVERIFY(session()->token() != token);
    }

    // Adds the family rows first and then the enterprise rows. They run in that order against the
    // same service and the same login, and each mode edits its own custom views.
    void walk_data()
    {
        QTest::addColumn<bool>("personal");
        QTest::addColumn<Send>("send");
        QTest::addColumn<Check>("check");
        // False for an answer that is not wrapped in the usual result and code_status fields.
        QTest::addColumn<bool>("envelope");
        addRows(true);
        addRows(false);
    }

    // Runs one row: select the mode, send, wait, check what is common to the answers, then let the
    // row check its own fields.
    void walk()
    {
        QFETCH(bool, personal);
        QFETCH(Send, send);
        QFETCH(Check, check);
        QFETCH(bool, envelope);
        applyMode(personal);
        // The send closure is called after applyMode, so body builders that read m() use this
        // row's mode. An empty closure yields a default Answer and fails as undelivered.
        const Answer a = send ? await(send()) : Answer();
        QVERIFY2(a.delivered, "no answer");
        QVERIFY2(a.status == 200, qPrintable(QStringLiteral("status %1 %2").arg(a.status).arg(compact(a.obj))));
        if (envelope) {
            // Codes from 1200 to 1299 count as success. A missing field reads as 0 and so fails
            // the range test.
            const int code = a.obj.value("code_status").toInt();
            QVERIFY2(a.obj.value("result").toBool(), qPrintable(compact(a.obj)));
            QVERIFY2(code >= 1200 && code <= 1299, qPrintable(compact(a.obj)));
        }
        // A failed macro inside the closure returns from the closure alone, so the counter checks
        // below still run and can add their own message.
        check(a.obj);
        QCOMPARE(m_apiErrors, 0);
        QCOMPARE(m_restarts, 0);
    }

    // Sign-out ends the session: a later call with its token gets 401, which clears the stored login and
    // asks for the restart.
    void signOut_data()
    {
        QTest::addColumn<bool>("personal");
        QTest::newRow("family") << true;
        QTest::newRow("enterprise") << false;
    }

    void signOut()
    {
        QFETCH(bool, personal);
        applyMode(personal);
        // Takes a login of its own, because the row before it, if there was one, has ended its
        // session and cleared the stored token.
        const QString stored = newSession();
        QVERIFY(!stored.isEmpty());
        useStoredToken(stored);
        QVERIFY(!session()->token().isEmpty());

        const Answer out = await(session()->postMap(urlSignOut(), ZEBApiBodies::signOut()));
        QCOMPARE(out.status, 200);
        QVERIFY2(out.obj.value("result").toBool(), qPrintable(compact(out.obj)));
        QCOMPARE(out.obj.value("code_status").toInt(), 1200);

        // The counter is compared with its value before the call, since it keeps growing: the
        // family row takes it from 0 to 1 and the enterprise row from 1 to 2.
        const int restarts = m_restarts;
        // An ordinary call that the walk has seen succeed, so the refusal comes from the ended
        // session and not from the request.
        const Answer later =
            await(session()->postMap(urlCameraListByPlace(), ZEBApiBodies::cameraListByPlace(m().placeId)));
        QVERIFY(later.delivered);
        QCOMPARE(later.status, 401);
        QVERIFY(later.obj.isEmpty());
        QCOMPARE(m_restarts, restarts + 1);
        ZEBSettingsStore* store = ZEBSettingsStore::instance();
        // Both copies of the token must be gone, the stored one here and the one in the session
        // below. Otherwise the next start would restore a dead login.
        QVERIFY(store->stringValue(store->keyToken(), QString()).isEmpty());
        QVERIFY(session()->token().isEmpty());
        // The 401 has to go to the restart hook and not be reported as an API error as well.
        QCOMPARE(m_apiErrors, 0);
    }

    void cleanupTestCase()
    {
        // Also covers a run in which initTestCase failed before the service was started, so there
        // is no process to stop.
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        // The service has to react to SIGTERM by shutting itself down in order. Being killed by
        // the signal would count as a crash exit and fail the next check.
        QVERIFY(m_process.waitForFinished(kWaitMs));
        QCOMPARE(m_process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_process.exitCode(), 0);
    }
};

// Adds the rows of one mode; they run in the order written here. Keep the custom view rows in
// sequence: the list expects two views, the update renames one, the removal takes the spare, and
// the detail row reads the new name.
void TestEndpointWalk::addRows(bool personal)
{
    const QString modeName = QLatin1String(personal ? "family" : "enterprise");
    // Prefixes the mode to the row name, as in "family urlSignIn". The closures run long after
    // this function has returned, so they may capture this but not its local variables by
    // reference.
    auto row = [&](const char* name, Send send, Check check, bool envelope = true) {
        QTest::newRow(qPrintable(modeName + ' ' + QLatin1String(name))) << personal << send << check << envelope;
    };
    using B = ZEBApiBodies;

    // Account.
    row("urlSignIn", [] { return session()->postMap(urlSignIn(), B::signIn(kPhone, protectedPassword())); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResPhone> r(obj);
            QVERIFY(r.first());
            QVERIFY(!r.first()->id.isEmpty());
            QCOMPARE(r.first()->phoneNumber, kPhone);
        });
    // codeId signs in again while this request is being built, so the code goes out with a fresh
    // id. The row therefore makes two round trips, and the second is the one checked.
    row("urlValidateOtp", [] { return session()->postMap(urlValidateOtp(), B::validateOtp(kOtp, codeId())); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResLogin> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->id, kUserId);
            QVERIFY(r.first()->status);
            // The login must be bound to this machine's own identity as the client computes it.
            QCOMPARE(r.first()->deviceId, machineId());
            // A new session of its own, its token protected under the shared passphrase.
            const QString plain = opened(r.first()->token, kPassphrase);
            QVERIFY(!plain.isEmpty());
            QVERIFY(plain != session()->token());
        });
    // Answers with the same kind of record as sign-in. The account password stays as it was, since
    // later rows and signOut go on signing in with it.
    row("urlPasswordForgot", [] { return session()->postMap(urlPasswordForgot(), B::passwordForgot(kPhone)); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResPhone> r(obj);
            QVERIFY(r.first());
            QVERIFY(!r.first()->id.isEmpty());
            QCOMPARE(r.first()->phoneNumber, kPhone);
        });
    // The password is set to itself, so that every later row still knows it.
    row("urlPasswordChangeV2",
        [] { return session()->postMap(urlPasswordChangeV2(), B::passwordChangeV2(protectedPassword())); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResDevice> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->id, kUserId);
            // The answer carries the current session's token again, protected under the
            // passphrase, so changing the password does not end or replace the login.
            QCOMPARE(opened(r.first()->token, kPassphrase), session()->token());
        });
    row("urlPasswordUpdate",
        [] {
            // Old and new password are the same text here too, which keeps kPassword valid for
            // later sign-ins.
            return session()->postMap(urlPasswordUpdate(), B::passwordUpdate(protectedPassword(), protectedPassword()));
        },
        [](const QJsonObject& obj) { QVERIFY(Reply<ZEBResEmpty>(obj).envelope.result); });
    row("urlVersionCheck", [] { return session()->postMap(urlVersionCheck(), B::versionCheck()); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResAppVersion> r(obj);
            QVERIFY(r.first());
            QVERIFY(r.first()->newVersion);
            QCOMPARE(r.first()->lastVersion, kLastVersion);
            QVERIFY(!r.first()->appLink.isEmpty());
        });
    row("urlSocketInfo", [] { return session()->postMap(urlSocketInfo(), B::socketInfo()); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResSocketInfo> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->pingInterval, kPingInterval);
            QVERIFY(!r.first()->socketToken.isEmpty());
            // Checks the secure scheme and the loopback host. The port is left open because the
            // system picks it at run time.
            QVERIFY2(r.first()->socketUrl.startsWith("wss://127.0.0.1:"), qPrintable(r.first()->socketUrl));
        });

    // Companies and places.
    row("urlCompanyPlaceList", [] { return session()->postMap(urlCompanyPlaceList(), B::companyPlaceList()); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResCompany> r(obj);
            // Both companies are listed whatever the mode, because the list belongs to the user
            // and not to the selected licence.
            QCOMPARE(r.data().size(), 2);
            const ZEBResCompany* mine = nullptr;
            // Searches by id instead of relying on the order of the list. The pointer stays null
            // when there is no match, which the check below reports.
            for (const ZEBResCompany* c : r.data())
                mine = c->id() == m().companyId ? c : mine;
            QVERIFY(mine);
            QCOMPARE(mine->license(), m().license);
            QCOMPARE(mine->licenseType(), m().licenseType);
            QVERIFY(!mine->name().isEmpty());
            QCOMPARE(mine->places().size(), 1);
            QCOMPARE(mine->places().first()->id(), m().placeId);
            QCOMPARE(mine->places().first()->permission(), 1);
        });
    // The empty check leaves this row with what walk verifies itself: delivery, status 200, a true
    // result and a success code.
    row("urlPlaceSwitch", [this] { return session()->postJson(urlPlaceSwitch(), B::placeSwitch(m().placeId)); },
        [](const QJsonObject&) {});

    // Notifications and letters; the marks touch items already read, so the counts stay put.
    row("urlInboxNotificationUnread",
        [] { return session()->postMap(urlInboxNotificationUnread(), B::notificationUnread()); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResUnreadCount> r(obj);
            QVERIFY(r.first());
            // notif-1 and notif-2 are unread and belong to different companies, so the count spans
            // both and is the same in either mode.
            QCOMPARE(r.first()->numUnread, 2);
        });
    row("urlInboxNotificationList",
        [] { return session()->postJson(urlInboxNotificationList(), B::notificationList(1)); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResNotificationList> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->currentPage, 1);
            // The three notifications of the scenario fit on one page.
            QCOMPARE(r.first()->pageTotal, 1);
            QCOMPARE(r.first()->notifications.size(), 3);
            const ZEBResNotification& n = r.first()->notifications.first();
            // The newest item is expected first: notif-1 is from 09:00 yesterday, ahead of notif-2
            // from 08:00.
            QCOMPARE(n.id, QStringLiteral("notif-1"));
            QVERIFY(!n.title.isEmpty());
            QVERIFY(n.createAt > 0);
            // Compared with the family record and not with m(), because notif-1 belongs to the
            // family camera in both runs.
            QCOMPARE(n.attachField.cameraSerial, modeFor(true).serial);
            QVERIFY(n.attachField.imageUrl.startsWith(m_baseUrl + "media/"));
        });
    row("urlInboxNotificationUpdate",
        [] { return session()->postJson(urlInboxNotificationUpdate(), B::notificationUpdate({"notif-read"})); },
        [](const QJsonObject&) {});
    row("urlInboxLetterList", [] { return session()->postJson(urlInboxLetterList(), B::letterList(1)); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResInboxList> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->currentPage, 1);
            // One of the two letters has status 0. The count covers the whole inbox, not the
            // company of the current mode.
            QCOMPARE(r.first()->unreadNumber, 1);
            QCOMPARE(r.first()->letters.size(), 2);
            const ZEBResInbox& letter = r.first()->letters.first();
            QCOMPARE(letter.id, QStringLiteral("letter-unread"));
            QCOMPARE(letter.acmId, QStringLiteral("acm-letter-unread"));
            QCOMPARE(letter.attachField.placeId, modeFor(true).placeId);
        });
    // Opens the unread letter. The next row still expects one unread letter, so fetching the
    // details must not mark it as read.
    row("urlInboxLetterDetails",
        [] { return session()->postJson(urlInboxLetterDetails(), B::letterDetails("letter-unread")); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResInboxDetail> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->id, QStringLiteral("letter-unread"));
            QVERIFY(!r.first()->title.isEmpty());
            QVERIFY(!r.first()->content.isEmpty());
            QVERIFY(r.first()->createAt > 0);
        });
    row("urlInboxLetterUnreadNumber",
        [] { return session()->postJson(urlInboxLetterUnreadNumber(), B::letterUnreadNumber()); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResLetterUnread> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->unreadNumber, 1);
        });
    // Marks a letter that is already read, which keeps the unread count at 1 for the second mode's
    // pass.
    row("urlInboxStatusUpdate",
        [] { return session()->postJson(urlInboxStatusUpdate(), B::letterStatusUpdate({"letter-read"})); },
        [](const QJsonObject&) {});

    // Cameras and custom views.
    row("urlCameraListByPlace",
        [this] { return session()->postMap(urlCameraListByPlace(), B::cameraListByPlace(m().placeId)); },
        [this](const QJsonObject& obj) { checkCameras(obj); });
    // No place in the body: the service takes the "placeID" header.
    row("urlSpecialCameraListByPlace",
        [] { return session()->postJson(urlSpecialCameraListByPlace(), B::specialCameraListByPlace()); },
        [this](const QJsonObject& obj) { checkCameras(obj); });
    row("urlCameraStreamingInfo",
        [this] { return session()->postJson(urlCameraStreamingInfo(), B::streamingInfo({m().serial})); },
        [this](const QJsonObject& obj) { checkDetail(obj); });
    // Uses the same check as the row above, so both ways of asking must describe the camera alike.
    row("urlSpecialStreamingInfoV2",
        [this] { return session()->postJson(urlSpecialStreamingInfoV2(), B::specialStreamingInfoV2({m().serial})); },
        [this](const QJsonObject& obj) { checkDetail(obj); });
    row("urlCustomViewListByPlace",
        [this] { return session()->postMap(urlCustomViewListByPlace(), B::customViewListByPlace(m().placeId)); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResCustomView> r(obj);
            // Has to run before the create and remove rows, which change the number of views. The
            // other mode's two views must not appear.
            QCOMPARE(r.data().size(), 2);
            QCOMPARE(r.first()->id, m().viewId);
            QVERIFY(!r.first()->name.isEmpty());
            QCOMPARE(r.first()->grid, 4);
            QCOMPARE(r.first()->cameraList, QStringList({m().serial, "", "", ""}));
        });
    // Adds a further view to the place. Its id is made by the service, so the check asks for one
    // that is present and differs from the existing view.
    row("urlCustomViewCreate",
        [this] {
            return session()->postJson(urlCustomViewCreate(),
                                       B::customViewCreate(m().placeId, 4, "Mới", {m().serial, "", "", ""}));
        },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResViewModeAdded> r(obj);
            QVERIFY(r.first());
            QVERIFY(!r.first()->customViewId.isEmpty());
            QVERIFY(r.first()->customViewId != m().viewId);
        });
    // Renames the main view but keeps its id, grid and cameras. The detail row below depends on
    // the new name.
    row("urlCustomViewUpdate",
        [this] {
            return session()->postJson(urlCustomViewUpdate(), B::customViewUpdate(m().viewId, m().placeId, 4, "Chính 2",
                                                                                  {m().serial, "", "", ""}));
        },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResViewModeAdded> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->customViewId, m().viewId);
        });
    // Deletes the spare view and leaves the renamed one in place.
    row("urlCustomViewRemove",
        [this] { return session()->postJson(urlCustomViewRemove(), B::customViewRemove(m().spareViewId)); },
        [](const QJsonObject&) {});
    row("urlCustomViewDetail",
        [this] { return session()->postJson(urlCustomViewDetail(), B::customViewDetail(m().viewId, m().placeId)); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResCustomViewDetail> r(obj);
            QVERIFY(r.first());
            // Reads back what the update row wrote, so running this row on its own would find the
            // old name.
            QCOMPARE(r.first()->name, QStringLiteral("Chính 2"));
            QCOMPARE(r.first()->grid, 4);
            QCOMPARE(r.first()->cameraList, QStringList({m().serial, "", "", ""}));
        });
    row("urlCameraManagement",
        [this] { return session()->postMap(urlCameraManagement(), B::cameraManagement(m().placeId)); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResCameraInfo> r(obj);
            QCOMPARE(r.data().size(), 1);
            QCOMPARE(r.first()->serial, m().serial);
            QCOMPARE(r.first()->name, m().cameraName);
            // Compared with 1.0 and not 1 because QCOMPARE needs the same type on both sides and
            // this field is a floating-point number.
            QCOMPARE(r.first()->status, 1.0);
            QVERIFY(!r.first()->packageName.isEmpty());
            QVERIFY(!r.first()->packageStatus.isEmpty());
        });
    row("urlCameraInfo", [this] { return session()->postMap(urlCameraInfo(), B::cameraInfo(m().serial)); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResCameraDeviceInfo> r(obj);
            QVERIFY(r.first());
            QCOMPARE(r.first()->cameraSerial, m().serial);
            QCOMPARE(r.first()->cameraName, m().cameraName);
            // The network fields are tested for presence, not for the exact text in the scenario.
            QVERIFY(!r.first()->wanIp.isEmpty());
            QVERIFY(!r.first()->ethernet.mac.isEmpty());
            QVERIFY(!r.first()->ethernet.ipAddr.isEmpty());
            QVERIFY(!r.first()->firmware.isEmpty());
        });

    // Moments and recordings, all of yesterday.
    row("urlMomentCalendarStatus",
        [this] {
            const QDateTime now = QDateTime::currentDateTime();
            return session()->postJson(urlMomentCalendarStatus(), B::momentCalendarStatus({m().serial}, now));
        },
        [](const QJsonObject& obj) {
            const Reply<ZEBResMomentStatus> r(obj);
            QVERIFY(r.first());
            // The scenario's one moment lies on yesterday, so the calendar must hold that single
            // date and not today.
            QCOMPARE(r.first()->momentStatus, QStringList({day(today().addDays(-1))}));
        });
    row("urlMomentList",
        [this] {
            // The time passed is the end of yesterday, the day that holds the scenario's moment at
            // 10:00:05.
            return session()->postJson(urlMomentList(), B::momentList(false, B::momentDayEnd(today().addDays(-1)),
                                                                      QString(), {m().serial}));
        },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResMomentList> r(obj);
            QVERIFY(r.first());
            QVERIFY(!r.first()->nextScrollKey.isEmpty());
            QCOMPARE(r.first()->momentData.size(), 1);
            // The pointer belongs to the list record inside the Reply, so it is valid until this
            // closure returns.
            const ZEBResMomentDataV2* moment = r.first()->momentData.at(0);
            QCOMPARE(moment->serial, m().serial);
            QCOMPARE(moment->cameraName, m().cameraName);
            QCOMPARE(moment->momentType, QStringLiteral("motion"));
            QVERIFY(moment->momentObj.startsWith(m_baseUrl + "media/"));
            QVERIFY(moment->timeDebug.startsWith(day(today().addDays(-1))));
            QVERIFY(moment->startTime > 0);
            QCOMPARE(moment->duration, 8);
            QVERIFY(moment->isVideo);
        });
    row("urlPlaybackCalendarCheck",
        [this] {
            // Asks for two days, yesterday and today. One record is expected back because today
            // has no recordings.
            return session()->postMap(urlPlaybackCalendarCheck(),
                                      B::playbackCalendarCheck(m().serial, today().addDays(-1), today()));
        },
        [](const QJsonObject& obj) {
            const Reply<ZEBResRecordDay> r(obj);
            QCOMPARE(r.data().size(), 1);
            QCOMPARE(r.first()->date, day(today().addDays(-1)));
            QVERIFY(r.first()->hasRecord);
            QVERIFY(!r.first()->hasAnr);
        });
    row("urlPlaybackV2",
        [this] { return session()->postMap(urlPlaybackV2(), B::playbackV2(m().serial, today().addDays(-1), 1)); },
        [this](const QJsonObject& obj) {
            const Reply<ZEBResRecordPage> r(obj);
            QVERIFY(r.first());
            // Converted to int so that both sides of QCOMPARE have the same type.
            QCOMPARE(int(r.first()->currentPage), 1);
            QCOMPARE(int(r.first()->pageTotal), 1);
            QCOMPARE(r.first()->recordPage.size(), 1);
            const ZEBResRecord* record = r.first()->recordPage.at(0);
            QVERIFY(record->file.startsWith(m_baseUrl + "media/"));
            QVERIFY(record->image.startsWith(m_baseUrl + "media/"));
            // The scenario's day today-1 and start 10:00:00 come back joined, for example as
            // 2024-03-09 10:00:00.
            QCOMPARE(record->recordTimestamp, day(today().addDays(-1)) + " 10:00:00");
            // The scenario gives the number 10, but this record holds the duration as text, unlike
            // the moment's duration, which is compared as a number.
            QCOMPARE(record->duration, QStringLiteral("10"));
            QVERIFY(!record->isAnr);
        });

    // Support and the about page.
    row("urlSupportTopicList", [] { return session()->postMap(urlSupportTopicList(), B::supportTopicList()); },
        [](const QJsonObject& obj) {
            const Reply<ZEBResSupportTopic> r(obj);
            QCOMPARE(r.data().size(), 1);
            QCOMPARE(r.first()->id, QStringLiteral("topic-walk"));
            QVERIFY(!r.first()->title.isEmpty());
            QCOMPARE(r.first()->problems.size(), 1);
            // The next row files its support request under this same problem id.
            QCOMPARE(r.first()->problems.first().id, kProblemId);
            QVERIFY(!r.first()->problems.first().content.isEmpty());
        });
    row("urlSupportCreate",
        [] { return session()->postMap(urlSupportCreate(), B::supportCreate(kProblemId, "Camera không lên hình")); },
        [](const QJsonObject&) {});
    // A plain GET whose page text arrives as a single response field. There is no result or
    // code_status to test, so the last argument turns the envelope checks off and the whole object
    // is compared instead.
    row("urlIntroductionPage", [] { return session()->get(urlIntroductionPage()); },
        [](const QJsonObject& obj) { QCOMPARE(obj, QJsonObject({{"response", kAbout}})); }, false);
}

// Supplies the program's main function. The moc output is included after it because the class with
// Q_OBJECT is defined in this source file and not in a header.
EKLV_TEST_CORE_MAIN(TestEndpointWalk)
#include "tst_endpointwalk.moc"
