/*
 * Answers the account calls of the local service: it checks a request against the scenario's users
 * and companies and builds the JSON reply. A session is reached in two steps: signIn() or forgot()
 * sends a code through codeSent(), then validate() trades the code's id and the otp for a session
 * token. The handlers are static and keep nothing of their own; codes, sessions and users live in
 * the ZEBFakeWorld passed in. ZEBFakeApi runs them under its lock, after the required body keys
 * have been checked.
 */
#include "ZEBFakeAccountApi.h"

#include "ZEBFakeWorld.h"

#include <QJsonArray>

namespace {
// Compared as exact text by signIn() and forgot(), so "84" without the plus sign is refused.
const char* const kCountryCode = "+84";

ZEBFakeReply refuse(const QString& message)
{
    return ZEBFakeReply::refusal(ZEBFakeReply::kCodeRefused, message);
}

bool acceptablePassword(const QString& password)
{
    // Counted on the opened password, both bounds included: 6 and 30 characters pass, 5 and 31 do
    // not.
    return password.size() >= ZEBFakeAccountApi::kPasswordMin && password.size() <= ZEBFakeAccountApi::kPasswordMax;
}

// The answer of a code request (sign-in or recovery): a new id and the phone the code went to.
ZEBFakeReply codeSent(ZEBFakeWorld& world, const ZEBFakeUser& user, bool recovery)
{
    // The count is read before this code is sent: with otpLimit 3, a count of 2 still gets a code
    // and a count of 3 is refused. A limit of 0 or less switches the check off. The count is kept
    // by phone alone, so sign-in and recovery are measured against the same number.
    if (user.otpLimit > 0 && world.codesSent.value(user.phone) >= user.otpLimit)
        return ZEBFakeReply::refusal(
            ZEBFakeReply::kCodeTooManyCodes,
            QStringLiteral("Bạn đã yêu cầu mã OTP quá số lần cho phép. Vui lòng thử lại sau."));
    const QString id = world.sendCode(user, recovery);
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{{"id", id}, {"phone_number", user.phone}}},
                                  QStringLiteral("Mã OTP đã được gửi đến số điện thoại của bạn."));
}

// The device record handed out with a session token (validation and password change).
QJsonObject deviceRecord(ZEBFakeWorld& world, const ZEBFakeUser& user, const QString& token)
{
    // A token without a session would give a default-made session here and so a record with empty
    // device fields; both callers pass a token that is live at that moment.
    const ZEBFakeSession session = world.sessions.value(token);
    // "id" is the user's id, not the device's. The token leaves protected under the shared
    // passphrase, while the world's session table is keyed by the plain one.
    return QJsonObject{{"device_id", session.imei},
                       {"device_name", session.deviceName},
                       {"id", user.id},
                       {"status", true},
                       {"token", ZEBFakeWorld::protect(token, world.passphrase)}};
}
} // namespace

QVector<ZEBFakeRoute> ZEBFakeAccountApi::routes()
{
    // signIn(), validate(), forgot() and versionCheck() do not read call.user, so they can run
    // without a session. changeAfterRecovery(), updatePassword(), companies() and placeSwitch()
    // dereference it unchecked and rely on the router having set it. Where both paths of a row are
    // the same, the router reports the family form.
    return {
        {"auth/sign-in-v2/", "auth/sign-in-v2/", &signIn,
         fields("device_token imei password phone_number country_code device_name app_version"), false},
        {"auth/validate-v2/", "auth/validate-v2/", &validate,
         fields("otp device_token imei id device_name app_version"), false},
        {"auth/sign-out/", "auth/sign-out/", &signOut, fields("device_token imei")},
        {"user/password/forgot/", "user/password/forgot/", &forgot, fields("phone_number country_code"), false},
        {"user/password/change-v2/", "user/password/change-v2/", &changeAfterRecovery, fields("new_password imei")},
        {"user/des/password/update/", "user/des/password/update/", &updatePassword,
         fields("present_password new_password")},
        {"imei/version/check/", "imei/version/check/", &versionCheck, fields("imei version platform build_number"),
         false},
        {"sme/camera/socket-info/", "sme/camera/socket-info/", &socketInfo, {}},
        {"des/company-place/list/", "des/company-place/list/", &companies, {}},
        {"place/switch/", "sme/place/switch/", &placeSwitch, fields("place_id")},
    };
}

ZEBFakeReply ZEBFakeAccountApi::signIn(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    if (call.text("country_code") != QLatin1String(kCountryCode))
        return refuse(QStringLiteral("Mã quốc gia không được hỗ trợ."));
    ZEBFakeUser* user = world.scenario.userByPhone(call.text("phone_number"));
    // The password travels protected under the shared passphrase; clear text is refused like a wrong one.
    const QString password = ZEBFakeWorld::open(call.text("password"), world.passphrase);
    // The null test must stay: Qt treats a null and an empty QString as equal, so a password that
    // could not be opened would otherwise match a user whose password is empty. Unknown phone and
    // wrong password share one message.
    if (!user || password.isNull() || password != user->password)
        return refuse(QStringLiteral("Số điện thoại hoặc mật khẩu không chính xác."));
    return codeSent(world, *user, false);
}

// Second step of both sign-in and recovery: the code's id leads to a phone, the phone to the user,
// and the user's otp from the scenario is what the typed one must equal.
ZEBFakeReply ZEBFakeAccountApi::validate(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const QString id = call.text("id");
    if (!world.codes.contains(id))
        return refuse(QStringLiteral("Mã OTP đã hết hạn. Vui lòng yêu cầu mã mới."));
    ZEBFakeUser* user = world.scenario.userByPhone(world.codes.value(id).phone);
    if (!user)
        return refuse(QStringLiteral("Tài khoản không tồn tại."));
    if (call.text("otp") != user->otp)
        return refuse(QStringLiteral("Mã OTP không chính xác."));
    // Removed only once the otp matched, so a mistyped otp can be tried again with the same id,
    // while a used id is answered as expired.
    world.codes.remove(id);
    const QString token = world.startSession(*user, call.text("imei"), call.text("device_name"));
    QJsonObject record = deviceRecord(world, *user, token);
    record.insert("avatar", user->avatar);
    return ZEBFakeReply::envelope(QJsonArray{record}, QStringLiteral("Xác thực thành công."));
}

ZEBFakeReply ZEBFakeAccountApi::signOut(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // Ends just the session of this call; other sessions of the same user stay.
    world.sessions.remove(call.token);
    return ZEBFakeReply::envelope(QJsonArray(), QStringLiteral("Đăng xuất thành công."));
}

ZEBFakeReply ZEBFakeAccountApi::forgot(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    if (call.text("country_code") != QLatin1String(kCountryCode))
        return refuse(QStringLiteral("Mã quốc gia không được hỗ trợ."));
    ZEBFakeUser* user = world.scenario.userByPhone(call.text("phone_number"));
    if (!user)
        return refuse(QStringLiteral("Số điện thoại chưa được đăng ký."));
    // The flag is all that sets this apart from a sign-in code; the client goes on to validate()
    // and then calls changeAfterRecovery() with the token it got there.
    return codeSent(world, *user, true);
}

// Asks for no present password: the user is the one the session token belongs to.
ZEBFakeReply ZEBFakeAccountApi::changeAfterRecovery(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const QString password = ZEBFakeWorld::open(call.text("new_password"), world.passphrase);
    if (password.isNull() || !acceptablePassword(password))
        return refuse(QStringLiteral("Mật khẩu mới không hợp lệ."));
    // Written into the scenario's user, so the next signIn() compares with the new password. Open
    // sessions are left as they are.
    call.user->password = password;
    return ZEBFakeReply::envelope(QJsonArray{deviceRecord(world, *call.user, call.token)},
                                  QStringLiteral("Đổi mật khẩu thành công."));
}

ZEBFakeReply ZEBFakeAccountApi::updatePassword(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const QString present = ZEBFakeWorld::open(call.text("present_password"), world.passphrase);
    const QString next = ZEBFakeWorld::open(call.text("new_password"), world.passphrase);
    // Checked before the new password, so when both are wrong the client hears about the present
    // one. The null test serves the same purpose as in signIn().
    if (present.isNull() || present != call.user->password)
        return refuse(QStringLiteral("Mật khẩu hiện tại không chính xác."));
    if (next.isNull() || !acceptablePassword(next))
        return refuse(QStringLiteral("Mật khẩu mới không hợp lệ."));
    call.user->password = next;
    return ZEBFakeReply::envelope(QJsonArray(), QStringLiteral("Đổi mật khẩu thành công."));
}

ZEBFakeReply ZEBFakeAccountApi::versionCheck(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // The answer comes from the scenario alone; the version sent in the body is required but not
    // compared. Keys the scenario leaves out turn into false or empty text.
    const QJsonObject v = world.scenario.version;
    const QJsonObject record{
        {"new_version", v.value("new_version").toBool()},         {"app_link", v.value("app_link").toString()},
        {"update_required", v.value("update_required").toBool()}, {"new_license", v.value("new_license").toString()},
        {"last_version", v.value("last_version").toString()},     {"release_body", v.value("release_body").toString()},
        {"release_title", v.value("release_title").toString()}};
    return ZEBFakeReply::envelope(QJsonArray{record});
}

ZEBFakeReply ZEBFakeAccountApi::socketInfo(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    QString url = world.scenario.socket.value("url").toString();
    // Order of choice: the scenario's url, then the address given to setSocketUrls() for the
    // scheme of this call, then one derived from the call's own base URL. The test must look for
    // "https", since "http" begins both schemes.
    if (url.isEmpty())
        url = call.baseUrl.startsWith(QLatin1String("https")) ? world.wssUrl : world.wsUrl;
    if (url.isEmpty()) {
        url = call.baseUrl + QStringLiteral("ws/");
        // Only the four letters "http" are replaced, so the "s" of an https address stays and
        // makes the wss form.
        url.replace(0, 4, QStringLiteral("ws")); // http → ws, https → wss
    }
    // 30 applies when the scenario gives no whole number. The socket token is the one
    // ZEBFakeApi::sessionOfSocketToken() later traces back to this session.
    const QJsonObject record{{"ping_interval", world.scenario.socket.value("ping_interval").toInt(30)},
                             {"socket_token", world.sessions.value(call.token).socketToken},
                             {"socket_url", url}};
    return ZEBFakeReply::envelope(QJsonArray{record});
}

ZEBFakeReply ZEBFakeAccountApi::companies(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    QJsonArray data;
    // One entry for each company the scenario returns for this user, with its places nested
    // inside; a company without places gets an empty array.
    for (const ZEBFakeCompany* c : world.scenario.companiesOf(*call.user)) {
        QJsonArray places;
        for (const ZEBFakePlace& p : c->places)
            places.append(QJsonObject{{"id", p.id}, {"name", p.name}, {"permission", p.permission}});
        data.append(QJsonObject{{"id", c->id},
                                {"license", c->license},
                                {"license_type", c->licenseType},
                                {"name", c->name},
                                {"places", places}});
    }
    return ZEBFakeReply::envelope(data);
}

ZEBFakeReply ZEBFakeAccountApi::placeSwitch(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // Only checks that the user sees the place: no current place is stored, so later calls must
    // still name theirs.
    if (!world.scenario.seesPlace(*call.user, call.text("place_id")))
        return refuse(QStringLiteral("Địa điểm không tồn tại."));
    return ZEBFakeReply::envelope(QJsonArray());
}
