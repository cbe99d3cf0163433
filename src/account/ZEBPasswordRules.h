#pragma once

#include <QString>

// The password rules of the account screens, in one place: the recovery page's form check before it
// sends, and the change dialog's checks while the user types. They share the minimum length and the
// one-repeated-character test; the page also bounds the length in bytes of the local 8-bit text.
class ZEBPasswordRules
{
public:
    static constexpr int kMinLength = 6;

    // At least kMinLength characters.
    static bool isLongEnough(const QString& password);
    // A new password as the change dialog takes it: long enough and not one repeated character.
    static bool isAcceptableNew(const QString& password);
    // The recovery page's form: 6 to 30 bytes in the local 8-bit encoding, no line break, not one
    // repeated character.
    static bool isAcceptableForm(const QString& password);
};
