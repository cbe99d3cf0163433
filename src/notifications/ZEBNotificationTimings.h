#pragma once

// The intervals and bounds of the notification list, inbox and settings pages, in one place; tests
// shorten the pace through the setter.
namespace ZEBNotificationTimings {
// One list row is built per tick of this length.
constexpr int kDefaultRowPaceMs = 50;
int rowPaceMs();
void setRowPaceMs(int ms);
} // namespace ZEBNotificationTimings
