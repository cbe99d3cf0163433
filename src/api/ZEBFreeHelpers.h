#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

class QObject;

// Small helpers shared by many screens. GUI thread only. (Resource paths and the style-class property
// are in ZEBResourcePaths.h; clearing a layout is in the widget kit.)

// The service base URL followed by path; the empty text for an empty path.
QString apiUrl(const QString& path);
// "<base>media/images/desktop/<key>_3x.png"
QString remoteImageUrl(const QString& key);
// The machine's unique id, sent as "imei" and "device_token"; where the system has none, a generated
// id kept in the settings store.
QString machineId();
// The host name as the system reports it, through the local 8-bit encoding.
QString hostName();

// The group of a notification type: its first three decimal characters (a minus sign counts), or the
// code itself when shorter.
int notificationTypePrefix(int code);
bool isNotificationTypeGroup1(int code);
bool isNotificationTypeGroup2(int code);

// A name from the service or the user that may become one component of a path: not empty, not "." or
// "..", no separator or control character, at most kMaxPathNameLength characters.
constexpr int kMaxPathNameLength = 64;
bool isSafePathName(const QString& name);
// "./user/<phone>/last_stream/<id>.jpg", or the bg_stream path when that file is missing and fallback
// is set. Empty when the phone or the id is not a safe path name.
QString cameraSnapshotPath(const QString& cameraId, bool fallback);

// The signed-in user's last company, place and view mode, protected in the settings store under
// "LSTV_<phone without +>". Nothing is stored when protecting fails.
void lastViewSave(const QString& license, const QString& placeId, const QString& viewMode);
// {"license", "place_id", "viewMode", "status"}; status false and empty texts when nothing usable is
// stored. A usable record also sets the family mode when its licence is empty.
QJsonObject lastViewGet();
// The settings key of the signed-in user's last view.
QString lastViewKey();

// Forgets the saved login (token, phone, remember-me) and the session identity.
void clearSavedLogin();
// Resets the session-scoped singletons, then calls then after the sign-out pause (a timer: the GUI
// keeps running). then is dropped when context is gone by that time.
void resetSessionSingletons(QObject* context = nullptr, std::function<void()> then = {});
void hideFullRecordDownloadBar();

// Vietnamese precomposed letters replaced by their plain Latin letter ("Đường" gives "Duong").
QString removeVietnameseAccents(const QString& text);
