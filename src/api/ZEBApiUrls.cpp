/*
 * Builds the service's URLs by putting the configured base URL in front of a path. Calls with a
 * family and an enterprise form go through byMode(), which asks the configuration for the account
 * mode and hands the chosen pattern to fill(); the others use apiUrl() or fill() directly. Nothing
 * is cached, so a change of base URL or account mode shows in the next URL built, while a text
 * obtained earlier keeps the old one.
 */
#include "ZEBApiUrls.h"

#include "ZEBConfigV2.h"
#include "ZEBInstallSettings.h"

#include <QPointer>

namespace {
// Without a configuration object the answer is false, so the enterprise paths are used.
bool isPersonal()
{
    const QPointer<ZEBConfigV2> config = ZEBConfigV2::instance();
    return config && config->isPersonal();
}

// The pattern must contain %1, where the base URL goes. No slash is added between the two, and the
// paths start without one, so the base URL has to end with it.
QString fill(const char* pattern)
{
    return QString::fromLatin1(pattern).arg(ZEBInstallSettings::baseUrl());
}

// Both arguments are patterns for fill(), not finished URLs; only the chosen one is filled.
QString byMode(const char* family, const char* enterprise)
{
    return fill(isPersonal() ? family : enterprise);
}
} // namespace

QString apiUrl(const QString& path)
{
    // An empty path gives an empty text rather than the bare base URL, so a caller can tell that
    // there is nothing to fetch.
    if (path.isEmpty())
        return QString();
    return ZEBInstallSettings::baseUrl() + path;
}

// The key goes in as it stands, without percent-encoding. Both values are passed to one arg()
// call, so a "%2" inside the base URL would not be taken for the place of the key.
QString remoteImageUrl(const QString& key)
{
    return QStringLiteral("%1media/images/desktop/%2_3x.png").arg(ZEBInstallSettings::baseUrl(), key);
}

// These two do not depend on the account mode: fill() gives the same result as apiUrl() would with
// the path alone.
QString urlSignIn() { return fill("%1api/v2/auth/sign-in-v2/"); }
QString urlValidateOtp() { return fill("%1api/v2/auth/validate-v2/"); }
QString urlSignOut() { return apiUrl(QStringLiteral("api/v2/auth/sign-out/")); }
QString urlPasswordForgot() { return apiUrl(QStringLiteral("api/v2/user/password/forgot/")); }
QString urlPasswordChangeV2() { return apiUrl(QStringLiteral("api/v2/user/password/change-v2/")); }
QString urlPasswordUpdate() { return apiUrl(QStringLiteral("api/v2/user/des/password/update/")); }
QString urlVersionCheck() { return apiUrl(QStringLiteral("api/v2/imei/version/check/")); }
QString urlSocketInfo() { return apiUrl(QStringLiteral("api/v2/sme/camera/socket-info/")); }

QString urlCompanyPlaceList()
{
    return byMode("%1api/v2/des/company-place/list/", "%1api/v2/des/company-place/list/");
}

QString urlCustomViewListByPlace()
{
    return byMode("%1api/v2/custom-view/list-by-place/", "%1api/v2/sme/custom-view/list-by-place/");
}

QString urlCustomViewCreate() { return byMode("%1api/v2/custom-view/create/", "%1api/v2/sme/custom-view/create/"); }
QString urlCustomViewUpdate() { return byMode("%1api/v2/custom-view/update/", "%1api/v2/sme/custom-view/update/"); }
QString urlCustomViewRemove() { return byMode("%1api/v2/custom-view/remove/", "%1api/v2/sme/custom-view/remove/"); }
QString urlCustomViewDetail() { return byMode("%1api/v2/custom-view/detail/", "%1api/v2/sme/custom-view/detail/"); }

QString urlCameraListByPlace()
{
    return byMode("%1api/v2/des/camera/list-by-place/", "%1api/v2/sme/des/camera/list-by-place/");
}

QString urlSpecialCameraListByPlace()
{
    return byMode("%1api/v2/special/des/camera/list-by-place/", "%1api/v2/sme/special/des/camera/list-by-place/");
}

QString urlCameraStreamingInfo()
{
    return byMode("%1api/v2/des/camera/streaming-info/", "%1api/v2/sme/des/camera/streaming-info/");
}

QString urlSpecialStreamingInfoV2()
{
    return byMode("%1api/v2/special/des/camera/streaming-info-v2/",
                  "%1api/v2/sme/special/des/camera/streaming-info-v2/");
}

QString urlCameraManagement()
{
    return byMode("%1api/v2/des/camera/management/", "%1api/v2/sme/des/camera/management/");
}

QString urlCameraInfo() { return byMode("%1api/v2/des/camera/info/", "%1api/v2/sme/des/camera/info/"); }
QString urlPlaceSwitch() { return byMode("%1api/v2/place/switch/", "%1api/v2/sme/place/switch/"); }

QString urlInboxNotificationUnread()
{
    return byMode("%1api/v2/inbox/notification/unread/", "%1api/v2/sme/inbox/notification/unread/");
}

QString urlInboxNotificationList()
{
    return byMode("%1api/v2/inbox/notification/list/", "%1api/v2/sme/inbox/notification/list/");
}

QString urlInboxNotificationUpdate()
{
    return byMode("%1api/v2/inbox/notification/update/", "%1api/v2/sme/inbox/notification/update/");
}

QString urlInboxLetterList() { return byMode("%1api/v2/inbox/letter/list/", "%1api/v2/sme/inbox/letter/list/"); }

QString urlInboxLetterDetails()
{
    return byMode("%1api/v2/inbox/letter/details/", "%1api/v2/sme/inbox/letter/details/");
}

QString urlInboxLetterUnreadNumber()
{
    return byMode("%1api/v2/inbox/letter/unread/number/", "%1api/v2/sme/inbox/letter/unread/number/");
}

QString urlInboxStatusUpdate()
{
    return byMode("%1api/v2/des/inbox/status/update/", "%1api/v2/sme/inbox/status/update/");
}

// Both forms carry a mode word after "des/", "fml/" or "sme/", so the enterprise path can't be had
// by putting "sme/" in front of the family one. The same holds for urlMomentList().
QString urlMomentCalendarStatus()
{
    return byMode("%1api/v2/des/fml/camera/moment/calendar-status/", "%1api/v2/des/sme/camera/moment/calendar-status/");
}

QString urlMomentList()
{
    return byMode("%1api/v2/des/fml/camera/moment/list/", "%1api/v2/des/sme/camera/moment/list/");
}

QString urlPlaybackCalendarCheck()
{
    return byMode("%1api/v2/camera/playback/calendar-check/", "%1api/v2/sme/camera/playback/calendar-check/");
}

QString urlPlaybackV2() { return byMode("%1api/v2/camera/playback-v2/", "%1api/v2/sme/camera/playback-v2/"); }

QString urlSupportTopicList()
{
    return byMode("%1api/v2/des/support/topic/list/", "%1api/v2/sme/des/support/topic/list/");
}

QString urlSupportCreate() { return byMode("%1api/v2/des/support/create/", "%1api/v2/sme/des/support/create/"); }

// The pattern already ends in a query, so a further parameter has to be joined with "&", not "?".
QString urlIntroductionPage()
{
    return byMode("%1api/v2/des/introduction/page/?la=vi", "%1api/v2/sme/des/introduction/page/?la=vi");
}
