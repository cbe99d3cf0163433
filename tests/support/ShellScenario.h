#pragma once

// The signed-in shell against the local service: a user whose session already exists, with a family
// account, two enterprise companies (one on the serial-list licence) and one without places.

#include "SignInHarness.h"
#include "ZEBApiSession.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBNavigator.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace Shell {
inline const QString kPhone = QStringLiteral("911000111");
inline const QString kToken = QStringLiteral("shell-session-token-0001");
inline const QString kListPath = QStringLiteral("/api/v2/des/company-place/list/");
inline const QString kFamilySwitchPath = QStringLiteral("/api/v2/place/switch/");
inline const QString kEnterpriseSwitchPath = QStringLiteral("/api/v2/sme/place/switch/");

inline QJsonObject place(const QString& id, const QString& name, int permission)
{
    return QJsonObject{{"id", id}, {"name", name}, {"permission", permission}};
}

inline QJsonObject company(const QString& id, const QString& name, const QString& license, int type,
                           const QJsonArray& places)
{
    return QJsonObject{{"id", id}, {"name", name}, {"license", license}, {"license_type", type}, {"places", places}};
}

inline QJsonArray companies()
{
    return QJsonArray{
        company("company-family", QString::fromUtf8("Gia đình"), "", 1,
                QJsonArray{place("home-1", QString::fromUtf8("Nhà riêng"), 1)}),
        company("company-shop", QString::fromUtf8("Cửa hàng KLV"), "LIC-SHOP", 2,
                QJsonArray{place("shop-front", QString::fromUtf8("Quận 1"), 1),
                           place("shop-store", QString::fromUtf8("Kho Thủ Đức"), 2)}),
        company("company-serial", QString::fromUtf8("Chuỗi KLV"), "LIC-SERIAL", 3,
                QJsonArray{place("serial-1", QString::fromUtf8("Chi nhánh 1"), -1)}),
        company("company-empty", QString::fromUtf8("Công ty trống"), "LIC-EMPTY", 2, QJsonArray())};
}

inline QJsonObject scenario(const QJsonArray& notifications = QJsonArray())
{
    QJsonObject s = SignIn::scenario();
    s.insert("notifications", notifications);
    QJsonArray users = s.value("users").toArray();
    users.append(QJsonObject{{"id", "user-shell"}, {"phone", kPhone}, {"password", "shell1234"}, {"otp", "5678"},
                             {"token", kToken}});
    s.insert("users", users);
    s.insert("companies", companies());
    return s;
}

// No company, place, endpoint mode or history left from the case before.
inline void forgetSelection()
{
    ZEBNavigator::instance()->reset();
    ZEBConfig::instance()->reset();
    ZEBApiSession::instance()->setLicense(QString());
    ZEBConfigV2::instance()->setPersonal(false);
    ZEBConfigV2::instance()->setUseSerialList(false);
}

// The service's envelope of a company list, for scripted replies.
inline QByteArray companyList(const QJsonArray& list)
{
    return SignIn::envelope(true, list);
}

// Starts the service with this scenario (written beside the test) and stores the user's session as a
// remembered sign-in leaves it (the tab screen restores the token from there). notifications: the bell
// list of the service.
inline bool start(SignIn::Harness& h, const QJsonArray& notifications = QJsonArray())
{
    const QString path = QDir::current().absoluteFilePath(QStringLiteral("shell-scenario.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(QJsonDocument(scenario(notifications)).toJson());
    file.close();
    if (!h.start(10, 10, path))
        return false;
    SignIn::storeLogin(SignIn::protect(kToken), true, kPhone);
    ZEBApiSession::instance()->setToken(kToken);
    ZEBConfig::instance()->setUserPhone(kPhone);
    return true;
}
} // namespace Shell
