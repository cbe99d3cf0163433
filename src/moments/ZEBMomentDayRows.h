#pragma once

#include "DbStatement.h"
#include "ZEBDBMUserMoment.h"

#include <QDate>
#include <QList>
#include <QStringList>

// The user's own captures and recordings of one day, read from tbl_user_moment. The day list places
// them among the service's events and the screen asks whether a day has any.
namespace ZEBMomentDayRows {
// The type a day's rows are limited to by the image and video boxes: 1 (captures) or 2
// (recordings) when exactly one is ticked, else 0 (no limit).
int typeFilter(bool imageTicked, bool videoTicked);

// The rows of the user (the signed-in phone) whose create_date is the day and whose serial is one of
// the serials, limited to the type when it is not 0; every value is bound. Empty without a serial.
DbStatement statement(const QDate& day, const QStringList& serials, const QString& user, int type);
QList<ZEBDBMUserMoment> read(const QDate& day, const QStringList& serials, const QString& user, int type);
}
