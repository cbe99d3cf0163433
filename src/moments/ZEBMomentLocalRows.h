#pragma once

#include "ZEBDBMUserMoment.h"

#include <QDate>
#include <QList>
#include <QStringList>

// The signed-in user's own captures and recordings (tbl_user_moment) as the moments screens read
// them. Every value is bound as a parameter; a failed query gives no rows.
namespace ZEBMomentLocalRows {

// Which local types a day shows: both, pictures only or videos only.
enum class TypeFilter { Any, Pictures, Videos };

// Exactly one of the image and video boxes ticked selects that type; otherwise both.
TypeFilter typeFilter(bool imageTicked, bool videoTicked);

// The days that have rows of these cameras.
QList<QDate> days(const QStringList& serials);

// The rows of one day of these cameras; none without a serial.
QList<ZEBDBMUserMoment> rowsOfDay(const QDate& day, const QStringList& serials, TypeFilter types);

} // namespace ZEBMomentLocalRows
