/*
 * Reads the protected token from the settings store, decrypts it and hands the clear text to the
 * REST session; the store is only read here.
 */
#include "ZEBSessionToken.h"

#include "ZEBApiSession.h"
#include "ZEBCrypto.h"
#include "ZEBInstallSettings.h"
#include "ZEBSettingsStore.h"

QString storedSessionToken()
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    const QString stored = store->stringValue(store->keyToken(), QString());
    QString token;
    if (!stored.isEmpty())
        ZEBCrypto::instance()->decrypt(stored, ZEBInstallSettings::passphrase(), token);
    return token;
}

void restoreSessionToken()
{
    ZEBApiSession::instance()->setToken(storedSessionToken());
}
