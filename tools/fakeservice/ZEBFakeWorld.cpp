/*
 * Keeps the service's changeable state, sessions and requested codes, on top of a scenario that
 * reset loads again from its own source. Sessions are keyed by token and codes by a random id.
 * Users with a fixed token get a session at reset, others through startSession.
 */
#include "ZEBFakeWorld.h"

#include "ZEBCrypto.h"

#include <openssl/rand.h>

bool ZEBFakeWorld::reset(QString* error)
{
    const QJsonObject source = scenario.source();
    sessions.clear();
    codes.clear();
    codesSent.clear();
    supportRequests = QJsonArray();
    // The state is already cleared here, so a failed load leaves no sessions behind.
    if (!scenario.load(source, error))
        return false;
    for (const ZEBFakeUser& u : scenario.users) {
        if (!u.token.isEmpty())
            sessions.insert(u.token, ZEBFakeSession{u.phone, QString(), QString(), randomHex(16)});
    }
    return true;
}

QString ZEBFakeWorld::protect(const QString& text, const QString& password)
{
    QString out;
    if (!ZEBCrypto::instance()->encrypt(text, password, out))
        return {};
    return out;
}

QString ZEBFakeWorld::open(const QString& text, const QString& password)
{
    QString out;
    if (text.isEmpty() || !ZEBCrypto::instance()->decrypt(text, password, out))
        return QString();
    return out;
}

// Gives two hex digits per byte, so 16 bytes make 32 characters; without random data the process
// ends.
QString ZEBFakeWorld::randomHex(int bytes)
{
    QByteArray raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), bytes) != 1)
        qFatal("no random bytes");
    return QString::fromLatin1(raw.toHex());
}

QString ZEBFakeWorld::startSession(const ZEBFakeUser& user, const QString& imei, const QString& deviceName)
{
    const QString token = user.token.isEmpty() ? randomHex(20) : user.token;
    sessions.insert(token, ZEBFakeSession{user.phone, imei, deviceName, randomHex(16)});
    return token;
}

QString ZEBFakeWorld::sendCode(const ZEBFakeUser& user, bool recovery)
{
    // Drops the phone's earlier codes, so only the newest id stays valid, while codesSent goes on
    // counting.
    for (auto it = codes.begin(); it != codes.end();) {
        if (it.value().phone == user.phone)
            it = codes.erase(it);
        else
            ++it;
    }
    const QString id = randomHex(12);
    codes.insert(id, ZEBFakeCodeRequest{user.phone, recovery});
    codesSent[user.phone] += 1;
    return id;
}
