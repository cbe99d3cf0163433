/*
 * Pins down the URLs and request bodies that the API helpers build; the tests themselves send no
 * request. The tables store callables instead of finished results, because the personal or
 * enterprise mode, kept in a shared config object, must be set before a builder runs. Each test
 * function therefore sets the mode first, then calls the row's builder and compares. Form bodies
 * and JSON bodies go through the same comparison as JSON objects, with this machine's own values
 * filled into the expected text. The base address goes into the environment before the first test
 * builds a URL.
 */
#include "EklvTest.h"

#include "ZEBApiBodies.h"
#include "ZEBApiUrls.h"
#include "ZEBConfigV2.h"
#include "ZEBMachineIdentity.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

namespace {
using Builder = std::function<QString()>;
using Body = std::function<QJsonObject()>;

// Ends in a slash because the expected paths are appended as they are. The .test domain is
// reserved for testing, so it names no real host.
const QString kBase = QStringLiteral("https://svc.eklv.test:9443/");

// Turns each form value into a JSON string, so that forms and JSON bodies can share one expected
// column. A number sent in a form is therefore expected in quotes, as in "page_number":"2".
QJsonObject formToJson(const QMap<QString, QString>& form)
{
    QJsonObject out;
    for (auto it = form.constBegin(); it != form.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Wraps a form builder as a Body without running it: make is called only when the test calls the
// result. It is captured by value, since the parameter is gone by then.
Body form(std::function<QMap<QString, QString>()> make)
{
    return [make]() { return formToJson(make()); };
}

// Expected bodies are written as JSON with $MID, $HOST and $TZ for the values of this machine.
QJsonObject expected(const char* text)
{
    QString filled = QString::fromUtf8(text);
    // Filled in before parsing, so the values land inside JSON string literals. One holding a
    // quote or a backslash would break the text and end in the qFatal below.
    filled.replace(QStringLiteral("$MID"), machineId());
    filled.replace(QStringLiteral("$HOST"), hostName());
    filled.replace(QStringLiteral("$TZ"), ZEBApiBodies::timeZoneName());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(filled.toUtf8(), &error);
    // Stops the whole run instead of returning an empty object, which would quietly match the rows
    // that expect "{}".
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return doc.object();
}

// The mode lives in a singleton and outlasts the test that set it, so a test that depends on it
// sets it again.
void setPersonal(bool personal)
{
    ZEBConfigV2::instance()->setPersonal(personal);
}
} // namespace

// Qt Test keeps column values as registered metatypes, so both callables need this before
// addColumn and QFETCH can use them. It has to stand at global scope, outside the unnamed
// namespace, because it specialises a Qt template.
Q_DECLARE_METATYPE(Builder)
Q_DECLARE_METATYPE(Body)

class TestEndpoints : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test runs initTestCase before the other test functions, so the URLs they build are
        // checked against this base.
        qputenv("EKLV_BASE_URL", kBase.toUtf8());
        // An empty id would turn $MID into an empty string on the expected side too, and the body
        // rows would agree without proving anything.
        QVERIFY(!machineId().isEmpty());
    }

    // One row per URL builder, with the path expected after api/v2/ in each mode. Most enterprise
    // paths put sme/ in front of the family path, but not all, so each is spelled out instead of
    // derived.
    void builders_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("enterprise");
        auto row = [](const char* name, Builder b, const char* family, const char* enterprise) {
            QTest::newRow(name) << b << QString::fromLatin1(family) << QString::fromLatin1(enterprise);
        };
        // The same path in both modes, though it stands among the ones that change.
        row("urlCompanyPlaceList", urlCompanyPlaceList, "des/company-place/list/", "des/company-place/list/");
        row("urlCustomViewListByPlace", urlCustomViewListByPlace, "custom-view/list-by-place/", "sme/custom-view/list-by-place/");
        row("urlCustomViewCreate", urlCustomViewCreate, "custom-view/create/", "sme/custom-view/create/");
        row("urlCustomViewUpdate", urlCustomViewUpdate, "custom-view/update/", "sme/custom-view/update/");
        row("urlCustomViewRemove", urlCustomViewRemove, "custom-view/remove/", "sme/custom-view/remove/");
        row("urlCustomViewDetail", urlCustomViewDetail, "custom-view/detail/", "sme/custom-view/detail/");
        row("urlCameraListByPlace", urlCameraListByPlace, "des/camera/list-by-place/", "sme/des/camera/list-by-place/");
        row("urlSpecialCameraListByPlace", urlSpecialCameraListByPlace, "special/des/camera/list-by-place/",
            "sme/special/des/camera/list-by-place/");
        row("urlCameraStreamingInfo", urlCameraStreamingInfo, "des/camera/streaming-info/", "sme/des/camera/streaming-info/");
        row("urlSpecialStreamingInfoV2", urlSpecialStreamingInfoV2, "special/des/camera/streaming-info-v2/",
            "sme/special/des/camera/streaming-info-v2/");
        row("urlCameraManagement", urlCameraManagement, "des/camera/management/", "sme/des/camera/management/");
        row("urlCameraInfo", urlCameraInfo, "des/camera/info/", "sme/des/camera/info/");
        row("urlPlaceSwitch", urlPlaceSwitch, "place/switch/", "sme/place/switch/");
        row("urlInboxNotificationUnread", urlInboxNotificationUnread, "inbox/notification/unread/",
            "sme/inbox/notification/unread/");
        row("urlInboxNotificationList", urlInboxNotificationList, "inbox/notification/list/", "sme/inbox/notification/list/");
        row("urlInboxNotificationUpdate", urlInboxNotificationUpdate, "inbox/notification/update/",
            "sme/inbox/notification/update/");
        row("urlInboxLetterList", urlInboxLetterList, "inbox/letter/list/", "sme/inbox/letter/list/");
        row("urlInboxLetterDetails", urlInboxLetterDetails, "inbox/letter/details/", "sme/inbox/letter/details/");
        row("urlInboxLetterUnreadNumber", urlInboxLetterUnreadNumber, "inbox/letter/unread/number/",
            "sme/inbox/letter/unread/number/");
        // Here sme/ replaces des/ instead of going in front of it.
        row("urlInboxStatusUpdate", urlInboxStatusUpdate, "des/inbox/status/update/", "sme/inbox/status/update/");
        // The moment paths keep des/ first and swap the second segment, fml for sme.
        row("urlMomentCalendarStatus", urlMomentCalendarStatus, "des/fml/camera/moment/calendar-status/",
            "des/sme/camera/moment/calendar-status/");
        row("urlMomentList", urlMomentList, "des/fml/camera/moment/list/", "des/sme/camera/moment/list/");
        row("urlPlaybackCalendarCheck", urlPlaybackCalendarCheck, "camera/playback/calendar-check/",
            "sme/camera/playback/calendar-check/");
        row("urlPlaybackV2", urlPlaybackV2, "camera/playback-v2/", "sme/camera/playback-v2/");
        row("urlSupportTopicList", urlSupportTopicList, "des/support/topic/list/", "sme/des/support/topic/list/");
        row("urlSupportCreate", urlSupportCreate, "des/support/create/", "sme/des/support/create/");
        // The query string is part of what the builder returns, so it is compared as well.
        row("urlIntroductionPage", urlIntroductionPage, "des/introduction/page/?la=vi", "sme/des/introduction/page/?la=vi");
        // Fixed paths: one form for both modes.
        row("urlSignIn", urlSignIn, "auth/sign-in-v2/", "auth/sign-in-v2/");
        row("urlValidateOtp", urlValidateOtp, "auth/validate-v2/", "auth/validate-v2/");
        row("urlSignOut", urlSignOut, "auth/sign-out/", "auth/sign-out/");
        row("urlPasswordForgot", urlPasswordForgot, "user/password/forgot/", "user/password/forgot/");
        row("urlPasswordChangeV2", urlPasswordChangeV2, "user/password/change-v2/", "user/password/change-v2/");
        row("urlPasswordUpdate", urlPasswordUpdate, "user/des/password/update/", "user/des/password/update/");
        row("urlVersionCheck", urlVersionCheck, "imei/version/check/", "imei/version/check/");
        // Carries sme/ in both modes: that segment alone does not tell which mode a URL was built
        // in.
        row("urlSocketInfo", urlSocketInfo, "sme/camera/socket-info/", "sme/camera/socket-info/");
    }

    void builders()
    {
        QFETCH(Builder, build);
        QFETCH(QString, family);
        QFETCH(QString, enterprise);
        const QString prefix = kBase + QStringLiteral("api/v2/");
        setPersonal(true);
        QCOMPARE(build(), prefix + family);
        // The mode in force when the URL is built decides.
        setPersonal(false);
        QCOMPARE(build(), prefix + enterprise);
        // Switching back catches a builder that kept its result from an earlier call, which the
        // first two checks could miss if it remembered only the enterprise form.
        setPersonal(true);
        QCOMPARE(build(), prefix + family);
    }

    void helperUrls()
    {
        // An empty path stays empty instead of turning into the bare base address.
        QCOMPARE(apiUrl(QString()), QString());
        QCOMPARE(apiUrl(QStringLiteral("api/v2/x/")), kBase + QStringLiteral("api/v2/x/"));
        // The name alone goes in; the folder, the _3x suffix and the extension are added by the
        // helper.
        QCOMPARE(remoteImageUrl(QStringLiteral("bg_login")), kBase + QStringLiteral("media/images/desktop/bg_login_3x.png"));
    }

    // One row per request body: the mode to build it in, the builder, whether it is a form, and
    // the expected JSON. Expected texts are parsed here, while the builders wait until bodies()
    // has set the mode.
    void bodies_data()
    {
        QTest::addColumn<bool>("personal");
        QTest::addColumn<Body>("make");
        QTest::addColumn<bool>("isForm");
        QTest::addColumn<QJsonObject>("expect");
        auto row = [](const char* name, bool personal, Body make, bool isForm, const char* json) {
            QTest::newRow(name) << personal << make << isForm << expected(json);
        };
        using B = ZEBApiBodies;
        // The lambdas below capture these by value, because they run after this function has
        // returned.
        const QStringList serials{QStringLiteral("S1"), QStringLiteral("S2")};
        // A leap day, so date arithmetic and formatting are tried at the end of a 29-day February.
        const QDate day(2024, 2, 29);

        // One machine id fills both device_token and imei. The country code and app version are
        // not passed in by the caller, so the builder supplies them.
        row("sign in", true, form([] { return B::signIn("0901234567", "ENC"); }), true,
            R"({"device_token":"$MID","imei":"$MID","password":"ENC","phone_number":"0901234567","country_code":"+84",
                "device_name":"$HOST","app_version":"1.4.0"})");
        row("validate", true, form([] { return B::validateOtp("123456", "u-1"); }), true,
            R"({"otp":"123456","device_token":"$MID","imei":"$MID","id":"u-1","device_name":"$HOST","app_version":"1.4.0"})");
        row("sign out", true, form(B::signOut), true, R"({"device_token":"$MID","imei":"$MID"})");
        row("forgot", true, form([] { return B::passwordForgot("0901"); }), true, R"({"phone_number":"0901","country_code":"+84"})");
        row("change-v2", true, form([] { return B::passwordChangeV2("ENC"); }), true, R"({"new_password":"ENC","imei":"$MID"})");
        row("update", true, form([] { return B::passwordUpdate("OLD", "NEW"); }), true,
            R"({"present_password":"OLD","new_password":"NEW"})");
        row("version", true, form(B::versionCheck), true,
            R"({"imei":"$MID","version":"1.4.0","platform":"desktop","build_number":"3"})");
        // A request without fields is an empty form, not an absent body, hence "{}".
        row("socket info", false, form(B::socketInfo), true, "{}");
        row("companies", false, form(B::companyPlaceList), true, "{}");
        row("place switch", false, [] { return B::placeSwitch("p-2"); }, false, R"({"place_id":"p-2"})");
        row("bell unread", true, form(B::notificationUnread), true, "{}");
        row("mark read", true, [] { return B::notificationUpdate({"n1", "n2"}); }, false, R"({"notify_ids":["n1","n2"]})");
        // In a JSON body numbers and booleans keep their types; the recording page further down is
        // a form and sends its page number as a string.
        row("bell page", true, [] { return B::notificationList(2); }, false,
            R"({"page_number":2,"max_record":20,"resize_img":true})");
        // The same builder adds the filter field in family mode only. This row and the next are
        // why the mode has to be set before the builder is called.
        row("inbox page, family", true, [] { return B::letterList(1); }, false,
            R"({"page_number":1,"max_record":15,"filter":"all"})");
        row("inbox page, enterprise", false, [] { return B::letterList(3); }, false, R"({"page_number":3,"max_record":15})");
        row("inbox unread", false, B::letterUnreadNumber, false, "{}");
        row("letter", false, [] { return B::letterDetails("l-9"); }, false, R"({"letter_id":"l-9"})");
        row("letters read", false, [] { return B::letterStatusUpdate({"l-9"}); }, false, R"({"letter_ids":["l-9"]})");
        row("cameras of a place", true, form([] { return B::cameraListByPlace("p-1"); }), true,
            R"({"last_place_id":"p-1","app_version":"1.4.0","device_name":"$HOST"})");
        // The place is an explicit null here. The comparison tells a key holding null from a
        // missing key, so leaving the field out would fail.
        row("cameras, serial list", false, B::specialCameraListByPlace, false,
            R"({"last_place_id":null,"app_version":"1.4.0","device_name":"$HOST"})");
        row("stream details", true, [serials] { return B::streamingInfo(serials); }, false,
            R"({"app_version":"1.4.0","device_name":"$HOST","camera_list":["S1","S2"]})");
        // This variant names its list serial_list instead of camera_list and adds a mode field,
        // though both take the same serials.
        row("stream details, serial list", false, [serials] { return B::specialStreamingInfoV2(serials); }, false,
            R"({"app_version":"1.4.0","device_name":"$HOST","serial_list":["S1","S2"],"mode":"grid"})");
        row("custom views", true, form([] { return B::customViewListByPlace("p-1"); }), true, R"({"place_id":"p-1"})");
        // Empty strings hold the places of empty cells: in a grid of 4, S1 is first and S2 last,
        // and dropping the blanks would move S2 to second. The accented name also checks that the
        // text survives as UTF-8.
        row("create view", true, [] { return B::customViewCreate("p-1", 4, "Cổng", {"S1", "", "", "S2"}); }, false,
            R"({"custom_view_id":"","place_id":"p-1","grid":4,"name":"Cổng","camera_list":["S1","","","S2"]})");
        row("update view", true, [] { return B::customViewUpdate("v-3", "p-1", 1, "One", {"S1"}); }, false,
            R"({"custom_view_id":"v-3","place_id":"p-1","grid":1,"name":"One","camera_list":["S1"]})");
        row("remove view", true, [] { return B::customViewRemove("v-3"); }, false, R"({"custom_view_id":"v-3"})");
        row("view details", true, [] { return B::customViewDetail("v-3", "p-1"); }, false,
            R"({"custom_view_id":"v-3","place_id":"p-1"})");
        row("management", false, form([] { return B::cameraManagement("p-1"); }), true, R"({"place_id":"p-1"})");
        row("camera info", false, form([] { return B::cameraInfo("S1"); }), true, R"({"serial":"S1"})");
        // Single-digit hour, minute and second show the zero padding: 8:05:09 becomes 08:05:09.
        row("moment days", true,
            [serials] { return B::momentCalendarStatus(serials, QDateTime(QDate(2024, 3, 1), QTime(8, 5, 9))); }, false,
            R"({"timezone_name":"$TZ","end_time":"2024-03-01 08:05:09","serial_list":["S1","S2"]})");
        // The last second of the day goes into start_time, together with is_reverse set to true.
        row("moment page", true, [serials, day] { return B::momentList(true, B::momentDayEnd(day), "k1", serials); }, false,
            R"({"moment_type":"","limit_obj":10,"is_reverse":true,"start_time":"2024-02-29 23:59:59","scroll_key":"k1",
                "media_type":["video","picture"],"serial_list":["S1","S2"]})");
        // 28 days before 29 February 2024 is 1 February, and the range runs from the first second
        // of that day to the last second of the other. Date and time are joined by a space here.
        row("recording days", true, form([day] { return B::playbackCalendarCheck("S1", day.addDays(-28), day); }), true,
            R"({"serial":"S1","start_time":"2024-02-01 00:00:00","stop_time":"2024-02-29 23:59:59","timezone_name":"$TZ"})");
        // Unlike the calendar check above, date and time are joined by a T. The page number and
        // record limit are strings, as this is a form.
        row("recording page", true, form([day] { return B::playbackV2("S1", day, 2); }), true,
            R"({"serial":"S1","start_time":"2024-02-29T00:00:00","stop_time":"2024-02-29T23:59:59","timezone_name":"$TZ",
                "page_number":"2","max_record":"30"})");
        row("support topics", true, form(B::supportTopicList), true, "{}");
        row("support request", true, form([] { return B::supportCreate("pr-1", "Không xem được"); }), true,
            R"({"problem_id":"pr-1","message":"Không xem được"})");
    }

    void bodies()
    {
        QFETCH(bool, personal);
        QFETCH(Body, make);
        QFETCH(bool, isForm);
        QFETCH(QJsonObject, expect);
        // Must come before make(), which reads the mode when it runs.
        setPersonal(personal);
        const QJsonObject body = make();
        // Objects compare by key and value, so the order of fields in the expected text does not
        // matter.
        QCOMPARE(body, expect);
        // Catches a row marked as a form whose builder gives numbers, lists or null, which a form
        // made by formToJson cannot hold.
        if (isForm) {
            for (const QJsonValue& v : body)
                QVERIFY(v.isString());
        }
    }

    void machineIdIsStable()
    {
        const QString id = machineId();
        QVERIFY(!id.isEmpty());
        QCOMPARE(machineId(), id);
        QVERIFY(!hostName().isEmpty());
    }

    void timeZoneIsVietnam()
    {
        const QTimeZone zone(ZEBApiBodies::timeZoneName().toLatin1());
        QVERIFY(zone.isValid());
        // Seven hours are 25200 seconds. Vietnam keeps no daylight saving time, so a single date
        // is enough.
        QCOMPARE(zone.offsetFromUtc(QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC)), 7 * 3600);
    }

    // RNCryptor draws fresh random salts and a fresh IV for each message, so the output cannot be
    // compared with a fixed text. The test checks instead that the plain password is not in it and
    // that the decoded header is right.
    void protectedPassword()
    {
        // The starting text does not decode to the expected header, so a call that reported
        // success without writing its result would still fail below.
        QString out = QStringLiteral("unchanged");
        QVERIFY(ZEBApiBodies::protectPassword(QStringLiteral("Secret#1"), out));
        QVERIFY(out != QStringLiteral("Secret#1"));
        QVERIFY(!out.contains(QStringLiteral("Secret")));
        // RNCryptor v3 under a password: version 3, options 1, then Base64.
        QCOMPARE(QByteArray::fromBase64(out.toLatin1()).left(2), QByteArray("\x03\x01", 2));
    }
};

EKLV_TEST_CORE_MAIN(TestEndpoints)
#include "tst_endpoints.moc"
