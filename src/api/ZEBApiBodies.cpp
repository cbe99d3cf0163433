/*
 * Builds request bodies and sends nothing itself; the caller passes the result to ZEBApiSession.
 * Each method is static and keeps no state, so a body reflects the machine, version and account
 * settings at the moment of the call. Form results hold text alone and go through postMap, while
 * QJsonObject results can also hold numbers, booleans, arrays and null. Passwords must arrive
 * already encrypted, since the builders copy them as they are.
 */
#include "ZEBApiBodies.h"

#include "ZEBApiSession.h"
#include "ZEBConfigV2.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"
#include "ZEBMachineIdentity.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>

#ifndef EKLV_BUILD_NUMBER
// Used when the build sets no number. A build that does must define it with quotes, because
// QStringLiteral accepts only a string literal.
#define EKLV_BUILD_NUMBER "3"
#endif

namespace {
// Order and duplicates are kept, and an empty list becomes an empty array, not null.
QJsonArray textArray(const QStringList& texts)
{
    return QJsonArray::fromStringList(texts);
}

// Shared by create and update so that both send the same five members; a key added here reaches
// both calls.
QJsonObject customView(const QString& viewId, const QString& placeId, int grid, const QString& name,
                       const QStringList& cameras)
{
    return QJsonObject{{QStringLiteral("custom_view_id"), viewId},
                       {QStringLiteral("place_id"), placeId},
                       {QStringLiteral("grid"), grid},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("camera_list"), textArray(cameras)}};
}
} // namespace

QString ZEBApiBodies::appVersion() { return QString::fromLatin1(ZEBApiSession::appVersion()); }
QString ZEBApiBodies::buildNumber() { return QStringLiteral(EKLV_BUILD_NUMBER); }

bool ZEBApiBodies::protectPassword(const QString& plain, QString& out)
{
    QString result;
    // Encrypting into a local text keeps out unchanged on failure. An empty result counts as
    // failure too, even when encrypt() reports success.
    if (!ZEBCrypto::instance()->encrypt(plain, ZEBInstallSettings::passphrase(), result) || result.isEmpty())
        return false;
    out = result;
    return true;
}

// protectedPassword is sent as given, so plain text passed here would leave as plain text. The
// machine id fills two keys.
ZEBApiBodies::Form ZEBApiBodies::signIn(const QString& phone, const QString& protectedPassword)
{
    const QString id = machineId();
    return Form{{QStringLiteral("device_token"), id},
                {QStringLiteral("imei"), id},
                {QStringLiteral("password"), protectedPassword},
                {QStringLiteral("phone_number"), phone},
                {QStringLiteral("country_code"), countryCode()},
                {QStringLiteral("device_name"), hostName()},
                {QStringLiteral("app_version"), appVersion()}};
}

// The argument id is the one the service returned with the code, which the login page stores as
// the user id. It is not the machine id, which goes out as device_token and imei.
ZEBApiBodies::Form ZEBApiBodies::validateOtp(const QString& otp, const QString& id)
{
    const QString machine = machineId();
    return Form{{QStringLiteral("otp"), otp},
                {QStringLiteral("device_token"), machine},
                {QStringLiteral("imei"), machine},
                {QStringLiteral("id"), id},
                {QStringLiteral("device_name"), hostName()},
                {QStringLiteral("app_version"), appVersion()}};
}

// The body names only the machine; the user's token travels in the session's Authorization header.
ZEBApiBodies::Form ZEBApiBodies::signOut()
{
    const QString id = machineId();
    return Form{{QStringLiteral("device_token"), id}, {QStringLiteral("imei"), id}};
}

// The country code goes in its own key and the phone is not altered, so a number typed with its
// prefix would carry the code twice.
ZEBApiBodies::Form ZEBApiBodies::passwordForgot(const QString& phone)
{
    return Form{{QStringLiteral("phone_number"), phone}, {QStringLiteral("country_code"), countryCode()}};
}

// Unlike passwordUpdate(), this asks for no present password and names the machine instead.
ZEBApiBodies::Form ZEBApiBodies::passwordChangeV2(const QString& protectedNewPassword)
{
    return Form{{QStringLiteral("new_password"), protectedNewPassword}, {QStringLiteral("imei"), machineId()}};
}

ZEBApiBodies::Form ZEBApiBodies::passwordUpdate(const QString& protectedPresent, const QString& protectedNew)
{
    return Form{{QStringLiteral("present_password"), protectedPresent}, {QStringLiteral("new_password"), protectedNew}};
}

// The version goes under "version" here, not "app_version" as in the sign-in and camera bodies.
ZEBApiBodies::Form ZEBApiBodies::versionCheck()
{
    return Form{{QStringLiteral("imei"), machineId()},
                {QStringLiteral("version"), appVersion()},
                {QStringLiteral("platform"), QStringLiteral("desktop")},
                {QStringLiteral("build_number"), buildNumber()}};
}

// An empty form is still posted as an empty JSON object, not as an empty body.
ZEBApiBodies::Form ZEBApiBodies::socketInfo() { return Form(); }
ZEBApiBodies::Form ZEBApiBodies::companyPlaceList() { return Form(); }

QJsonObject ZEBApiBodies::placeSwitch(const QString& placeId)
{
    return QJsonObject{{QStringLiteral("place_id"), placeId}};
}

ZEBApiBodies::Form ZEBApiBodies::notificationUnread() { return Form(); }

QJsonObject ZEBApiBodies::notificationUpdate(const QStringList& notifyIds)
{
    return QJsonObject{{QStringLiteral("notify_ids"), textArray(notifyIds)}};
}

// One request asks for at most 20 records, so 45 notifications take three pages. The page number
// is passed on unchecked.
QJsonObject ZEBApiBodies::notificationList(int page)
{
    return QJsonObject{{QStringLiteral("page_number"), page},
                       {QStringLiteral("max_record"), 20},
                       {QStringLiteral("resize_img"), true}};
}

QJsonObject ZEBApiBodies::letterList(int page)
{
    QJsonObject body{{QStringLiteral("page_number"), page}, {QStringLiteral("max_record"), 15}};
    const QPointer<ZEBConfigV2> config = ZEBConfigV2::instance();
    // Without a configuration object the account counts as not personal and the filter is left
    // out. For a personal account, page 1 gives page_number 1, max_record 15 and filter "all".
    if (config && config->isPersonal())
        body.insert(QStringLiteral("filter"), QStringLiteral("all"));
    return body;
}

QJsonObject ZEBApiBodies::letterUnreadNumber() { return QJsonObject(); }

QJsonObject ZEBApiBodies::letterDetails(const QString& letterId)
{
    return QJsonObject{{QStringLiteral("letter_id"), letterId}};
}

QJsonObject ZEBApiBodies::letterStatusUpdate(const QStringList& letterIds)
{
    return QJsonObject{{QStringLiteral("letter_ids"), textArray(letterIds)}};
}

ZEBApiBodies::Form ZEBApiBodies::cameraListByPlace(const QString& placeId)
{
    return Form{{QStringLiteral("last_place_id"), placeId},
                {QStringLiteral("app_version"), appVersion()},
                {QStringLiteral("device_name"), hostName()}};
}

// The place is a real JSON null, which a Form cannot carry because its values are texts; hence the
// QJsonObject, unlike cameraListByPlace().
QJsonObject ZEBApiBodies::specialCameraListByPlace()
{
    return QJsonObject{{QStringLiteral("last_place_id"), QJsonValue::Null},
                       {QStringLiteral("app_version"), appVersion()},
                       {QStringLiteral("device_name"), hostName()}};
}

QJsonObject ZEBApiBodies::streamingInfo(const QStringList& serials)
{
    return QJsonObject{{QStringLiteral("app_version"), appVersion()},
                       {QStringLiteral("device_name"), hostName()},
                       {QStringLiteral("camera_list"), textArray(serials)}};
}

// Takes the same serials as streamingInfo() but sends them as "serial_list" instead of
// "camera_list", so the two bodies are not interchangeable.
QJsonObject ZEBApiBodies::specialStreamingInfoV2(const QStringList& serials)
{
    return QJsonObject{{QStringLiteral("app_version"), appVersion()},
                       {QStringLiteral("device_name"), hostName()},
                       {QStringLiteral("serial_list"), textArray(serials)},
                       {QStringLiteral("mode"), QStringLiteral("grid")}};
}

ZEBApiBodies::Form ZEBApiBodies::customViewListByPlace(const QString& placeId)
{
    return Form{{QStringLiteral("place_id"), placeId}};
}

QJsonObject ZEBApiBodies::customViewCreate(const QString& placeId, int grid, const QString& name,
                                           const QStringList& cameras)
{
    return customView(QStringLiteral(""), placeId, grid, name, cameras);
}

QJsonObject ZEBApiBodies::customViewUpdate(const QString& viewId, const QString& placeId, int grid,
                                           const QString& name, const QStringList& cameras)
{
    return customView(viewId, placeId, grid, name, cameras);
}

QJsonObject ZEBApiBodies::customViewRemove(const QString& viewId)
{
    return QJsonObject{{QStringLiteral("custom_view_id"), viewId}};
}

// Details need the place as well as the view, whereas customViewRemove() sends the view id alone.
QJsonObject ZEBApiBodies::customViewDetail(const QString& viewId, const QString& placeId)
{
    return QJsonObject{{QStringLiteral("custom_view_id"), viewId}, {QStringLiteral("place_id"), placeId}};
}

ZEBApiBodies::Form ZEBApiBodies::cameraManagement(const QString& placeId)
{
    return Form{{QStringLiteral("place_id"), placeId}};
}

ZEBApiBodies::Form ZEBApiBodies::cameraInfo(const QString& serial)
{
    return Form{{QStringLiteral("serial"), serial}};
}

// toString() prints the clock time that now holds, without converting it, so now should already be
// in the zone of timeZoneName(). A UTC value of 17:30 would go out as 17:30, though it is 00:30 of
// the next day in Vietnam.
QJsonObject ZEBApiBodies::momentCalendarStatus(const QStringList& serials, const QDateTime& now)
{
    return QJsonObject{{QStringLiteral("timezone_name"), timeZoneName()},
                       {QStringLiteral("end_time"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
                       {QStringLiteral("serial_list"), textArray(serials)}};
}

// Asks for up to 10 moments, videos and pictures together. startTime and scrollKey are passed
// through unparsed, so their format is the caller's duty.
QJsonObject ZEBApiBodies::momentList(bool isReverse, const QString& startTime, const QString& scrollKey,
                                     const QStringList& serials)
{
    return QJsonObject{{QStringLiteral("moment_type"), QStringLiteral("")},
                       {QStringLiteral("limit_obj"), 10},
                       {QStringLiteral("is_reverse"), isReverse},
                       {QStringLiteral("start_time"), startTime},
                       {QStringLiteral("scroll_key"), scrollKey},
                       {QStringLiteral("media_type"), QJsonArray{QStringLiteral("video"), QStringLiteral("picture")}},
                       {QStringLiteral("serial_list"), textArray(serials)}};
}

// Gives the last second of the day: 5 March 2024 becomes "2024-03-05 23:59:59". An invalid date
// prints as empty text and leaves just the time part.
QString ZEBApiBodies::momentDayEnd(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

// Both days are included in full, so passing the same date twice covers one whole day. The order
// of first and last is not checked.
ZEBApiBodies::Form ZEBApiBodies::playbackCalendarCheck(const QString& serial, const QDate& first, const QDate& last)
{
    return Form{{QStringLiteral("serial"), serial},
                {QStringLiteral("start_time"), first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")},
                {QStringLiteral("stop_time"), last.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")},
                {QStringLiteral("timezone_name"), timeZoneName()}};
}

// Covers one day, with a "T" between date and time where playbackCalendarCheck() uses a space.
// Page and record limit are texts because a Form holds nothing else: page 2 of 5 March 2024 sends
// "2", "30" and a start of "2024-03-05T00:00:00".
ZEBApiBodies::Form ZEBApiBodies::playbackV2(const QString& serial, const QDate& day, int page)
{
    const QString date = day.toString(QStringLiteral("yyyy-MM-dd"));
    return Form{{QStringLiteral("serial"), serial},
                {QStringLiteral("start_time"), date + QStringLiteral("T00:00:00")},
                {QStringLiteral("stop_time"), date + QStringLiteral("T23:59:59")},
                {QStringLiteral("timezone_name"), timeZoneName()},
                {QStringLiteral("page_number"), QString::number(page)},
                {QStringLiteral("max_record"), QStringLiteral("30")}};
}

ZEBApiBodies::Form ZEBApiBodies::supportTopicList() { return Form(); }

// Neither argument is checked, so an empty message has to be stopped by the caller.
ZEBApiBodies::Form ZEBApiBodies::supportCreate(const QString& problemId, const QString& message)
{
    return Form{{QStringLiteral("problem_id"), problemId}, {QStringLiteral("message"), message}};
}
