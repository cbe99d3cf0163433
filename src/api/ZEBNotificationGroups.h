#pragma once

// The group of a notification type: its first three decimal characters (a minus sign counts), or the
// code itself when shorter.
int notificationTypePrefix(int code);
bool isNotificationTypeGroup1(int code);
bool isNotificationTypeGroup2(int code);
