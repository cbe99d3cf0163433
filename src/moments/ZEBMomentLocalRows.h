#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

// The days of the signed-in user's own captures and recordings (tbl_user_moment), for the month
// calendars. Every value is bound as a parameter; a failed query gives no day.
namespace ZEBMomentLocalRows {

// The days that have rows of these cameras.
QList<QDate> days(const QStringList& serials);

} // namespace ZEBMomentLocalRows
