#pragma once

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

// The body of every REST call, keys and values as the service expects them. Form bodies (sent with
// ZEBApiSession::postMap) carry only strings; JSON bodies (postJson) carry typed members. Values the
// caller knows (place, serials, pages) are arguments; machine id, host name, version and time zone are
// filled in here.
class ZEBApiBodies
{
public:
    using Form = QMap<QString, QString>;

    static QString countryCode() { return QStringLiteral("+84"); }
    // Vietnam (UTC+7).
    static QString timeZoneName() { return QStringLiteral("Asia/Ho_Chi_Minh"); }
    static QString appVersion();
    static QString buildNumber();
    // A password as the service takes it: protected with the installation passphrase. False (and out
    // untouched) when protecting fails; nothing may be sent then.
    static bool protectPassword(const QString& plain, QString& out);

    // Account (reply records in brackets).
    static Form signIn(const QString& phone, const QString& protectedPassword); // ZEBResPhone
    static Form validateOtp(const QString& otp, const QString& id);             // ZEBResLogin
    static Form signOut();                                                      // result only
    static Form passwordForgot(const QString& phone);                           // ZEBResPhone
    static Form passwordChangeV2(const QString& protectedNewPassword);          // ZEBResDevice
    static Form passwordUpdate(const QString& protectedPresent, const QString& protectedNew); // ZEBResEmpty
    static Form versionCheck();                                                 // ZEBResAppVersion
    static Form socketInfo();                                                   // ZEBResSocketInfo

    // Companies, places, notifications and letters.
    static Form companyPlaceList();                                             // ZEBResCompany
    static QJsonObject placeSwitch(const QString& placeId);                     // status only
    static Form notificationUnread();                                           // ZEBResUnreadCount
    static QJsonObject notificationUpdate(const QStringList& notifyIds);        // not read
    static QJsonObject notificationList(int page);                              // ZEBResNotificationList
    // "filter" is sent for the family account only.
    static QJsonObject letterList(int page);                                    // ZEBResInboxList
    static QJsonObject letterUnreadNumber();                                    // ZEBResLetterUnread
    static QJsonObject letterDetails(const QString& letterId);                  // ZEBResInboxDetail
    static QJsonObject letterStatusUpdate(const QStringList& letterIds);        // not read

    // Cameras and custom views.
    static Form cameraListByPlace(const QString& placeId);                      // ZEBResCamera
    static QJsonObject specialCameraListByPlace();                              // ZEBResCamera
    static QJsonObject streamingInfo(const QStringList& serials);               // ZEBResCameraDetail
    static QJsonObject specialStreamingInfoV2(const QStringList& serials);      // ZEBResCameraDetail
    static Form customViewListByPlace(const QString& placeId);                  // ZEBResCustomView
    static QJsonObject customViewCreate(const QString& placeId, int grid, const QString& name,
                                        const QStringList& cameras);            // ZEBResViewModeAdded
    static QJsonObject customViewUpdate(const QString& viewId, const QString& placeId, int grid,
                                        const QString& name, const QStringList& cameras); // ZEBResViewModeAdded
    static QJsonObject customViewRemove(const QString& viewId);                 // status only
    static QJsonObject customViewDetail(const QString& viewId, const QString& placeId); // ZEBResCustomViewDetail
    static Form cameraManagement(const QString& placeId);                       // ZEBResCameraInfo
    static Form cameraInfo(const QString& serial);                              // ZEBResCameraDeviceInfo

    // Moments and recordings.
    static QJsonObject momentCalendarStatus(const QStringList& serials, const QDateTime& now); // ZEBResMomentStatus
    // startTime: momentDayEnd(day), or a time as "yyyy-MM-dd hh:mm:ss".
    static QJsonObject momentList(bool isReverse, const QString& startTime, const QString& scrollKey,
                                  const QStringList& serials);                  // ZEBResMomentList
    static QString momentDayEnd(const QDate& day);
    static Form playbackCalendarCheck(const QString& serial, const QDate& first, const QDate& last); // ZEBResRecordDay
    static Form playbackV2(const QString& serial, const QDate& day, int page);  // ZEBResRecordPage

    // Support.
    static Form supportTopicList();                                             // ZEBResSupportTopic
    static Form supportCreate(const QString& problemId, const QString& message); // result only
};
