/*
 * Replaces accented letters through two parallel tables, one character for one, so the text keeps
 * its length.
 */
#include "ZEBTextHelpers.h"

QString removeVietnameseAccents(const QString& text)
{
    // The order must match groups: "đ" is groups[10], and plain.at(10) is "d".
    static const QString plain = QStringLiteral("aAeEoOuUiIdDyY");
    static const QString groups[14] = {
        QStringLiteral("áàạảãâấầậẩẫăắằặẳẵ"), QStringLiteral("ÁÀẠẢÃÂẤẦẬẨẪĂẮẰẶẲẴ"),
        QStringLiteral("éèẹẻẽêếềệểễ"),       QStringLiteral("ÉÈẸẺẼÊẾỀỆỂỄ"),
        QStringLiteral("óòọỏõôốồộổỗơớờợởỡ"), QStringLiteral("ÓÒỌỎÕÔỐỒỘỔỖƠỚỜỢỞỠ"),
        QStringLiteral("úùụủũưứừựửữ"),       QStringLiteral("ÚÙỤỦŨƯỨỪỰỬỮ"),
        QStringLiteral("íìịỉĩ"),             QStringLiteral("ÍÌỊỈĨ"),
        QStringLiteral("đ"),                 QStringLiteral("Đ"),
        QStringLiteral("ýỳỵỷỹ"),             QStringLiteral("ÝỲỴỶỸ"),
    };
    QString out = text;
    for (QChar& c : out) {
        // A character found in no group stays as it is, including a separate combining accent.
        for (int i = 0; i < 14; ++i) {
            if (groups[i].contains(c)) {
                c = plain.at(i);
                break;
            }
        }
    }
    return out;
}
