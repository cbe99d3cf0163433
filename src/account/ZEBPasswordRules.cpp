/*
 * Tests a password's length and its variety of characters, counting characters for the change
 * dialog but encoded bytes for the recovery page.
 */
#include "ZEBPasswordRules.h"

#include "ZEBInputText.h"

#include <QByteArray>

#include <regex>
#include <string>

bool ZEBPasswordRules::isLongEnough(const QString& password)
{
    return password.size() >= kMinLength;
}

bool ZEBPasswordRules::isAcceptableNew(const QString& password)
{
    return isLongEnough(password) && ZEBInputText::hasDistinctChars(password);
}

bool ZEBPasswordRules::isAcceptableForm(const QString& password)
{
    // The pattern bounds bytes: in UTF-8, 16 two-byte letters make 32 bytes and fail, although
    // they are only 16 characters.
    const QByteArray local = password.toLocal8Bit();
    static const std::regex form("^.{6,30}$", std::regex::ECMAScript);
    return std::regex_match(std::string(local.constData(), size_t(local.size())), form)
        && ZEBInputText::hasDistinctChars(password);
}
