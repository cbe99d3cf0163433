#pragma once

#include "ZEBFakeScenario.h"

#include <QHash>
#include <QJsonArray>
#include <QString>

// A signed-in device: the plain token maps to it.
struct ZEBFakeSession
{
    QString phone;
    QString imei;
    QString deviceName;
    QString socketToken;
};

// A one-time code that was sent: the id handed out with it maps to it.
struct ZEBFakeCodeRequest
{
    QString phone;
    bool recovery = false;
};

// Everything the endpoints read and change: the scenario, the sessions and the shared passphrase.
// Guarded by the service's lock.
class ZEBFakeWorld
{
public:
    ZEBFakeScenario scenario;
    QString passphrase;
    QString mediaDir;
    QHash<QString, ZEBFakeSession> sessions; // by plain token
    QHash<QString, ZEBFakeCodeRequest> codes; // by the id sent with the code
    QHash<QString, int> codesSent; // by phone
    QJsonArray supportRequests;
    // The WebSocket listeners' addresses (kept across a reset).
    QString wsUrl;
    QString wssUrl;

    // Back to the scenario as loaded: sessions, codes and every change forgotten.
    bool reset(QString* error);

    // RNCryptor v3 text under the given password; empty when protection fails.
    static QString protect(const QString& text, const QString& password);
    // Clear text, or a null string when the text does not open under the password.
    static QString open(const QString& text, const QString& password);
    static QString randomHex(int bytes);

    // A session for the user on that device; the user's fixed token when the scenario gives one.
    QString startSession(const ZEBFakeUser& user, const QString& imei, const QString& deviceName);
    // A new id for a code sent to the user; earlier ids of that user stop working.
    QString sendCode(const ZEBFakeUser& user, bool recovery);
};
