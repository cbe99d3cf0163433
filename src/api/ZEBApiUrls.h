#pragma once

#include <QString>

// The full URL of every REST call. Builders with two forms read the account mode when called: the family
// path for a personal account, else the enterprise path (as a rule the family path behind "sme/").

// The service base URL followed by path; the empty text for an empty path.
QString apiUrl(const QString& path);
// "<base>media/images/desktop/<key>_3x.png"
QString remoteImageUrl(const QString& key);

// Fixed paths.
QString urlSignIn();
QString urlValidateOtp();
QString urlSignOut();
QString urlPasswordForgot();
QString urlPasswordChangeV2();
QString urlPasswordUpdate();
QString urlVersionCheck();
// "sme/" in both modes.
QString urlSocketInfo();

// The family path in both modes.
QString urlCompanyPlaceList();

QString urlCustomViewListByPlace();
QString urlCustomViewCreate();
QString urlCustomViewUpdate();
QString urlCustomViewRemove();
QString urlCustomViewDetail();
QString urlCameraListByPlace();
QString urlSpecialCameraListByPlace();
QString urlCameraStreamingInfo();
QString urlSpecialStreamingInfoV2();
QString urlCameraManagement();
QString urlCameraInfo();
QString urlPlaceSwitch();
QString urlInboxNotificationUnread();
QString urlInboxNotificationList();
QString urlInboxNotificationUpdate();
QString urlInboxLetterList();
QString urlInboxLetterDetails();
QString urlInboxLetterUnreadNumber();
// Enterprise form without "des/".
QString urlInboxStatusUpdate();
// Enterprise form with the mode word after "des/".
QString urlMomentCalendarStatus();
QString urlMomentList();
QString urlPlaybackCalendarCheck();
QString urlPlaybackV2();
QString urlSupportTopicList();
QString urlSupportCreate();
// Answered with HTML, not the envelope.
QString urlIntroductionPage();
