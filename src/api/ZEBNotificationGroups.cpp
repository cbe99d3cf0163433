/*
 * Sorts notification codes into two groups by their leading decimal characters.
 */
#include "ZEBNotificationGroups.h"

#include <QString>

int notificationTypePrefix(int code)
{
    // Works on the text of the number: 20512 gives 205, 42 stays 42, and -101 gives -10.
    const QString text = QString::number(code);
    if (text.size() < 3)
        return code;
    bool ok = false;
    const int prefix = text.left(3).toInt(&ok);
    return ok ? prefix : code;
}

bool isNotificationTypeGroup1(int code)
{
    const int group = notificationTypePrefix(code);
    return group == 101 || group == 102 || group == 105 || group == 107;
}

bool isNotificationTypeGroup2(int code)
{
    const int group = notificationTypePrefix(code);
    return group == 202 || group == 205 || group == 207;
}
