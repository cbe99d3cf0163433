#pragma once

#include <QString>

// The stored sign-in token ("TOKEN", protected under the shared passphrase) in clear text; empty when
// none is stored or it does not decrypt. Never log it.
QString storedSessionToken();
// Makes the stored token the REST session's token.
void restoreSessionToken();
