#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVector>

struct ZEBFakeUser
{
    QString id;
    QString phone;
    QString password;
    QString otp;
    QString avatar;
    QString token; // fixed plain token, accepted from the start; empty: one is made at sign-in
    QStringList companies; // ids of the companies the user sees; empty: all
    int otpLimit = 0; // codes that may be asked for; 0: no limit
};

struct ZEBFakePlace
{
    QString id;
    QString name;
    int permission = 1;
};

struct ZEBFakeCompany
{
    QString id;
    QString name;
    QString license; // empty for the family account
    int licenseType = 1;
    QVector<ZEBFakePlace> places;
};

struct ZEBFakeCamera
{
    QString serial;
    QString name;
    QString placeId;
    QJsonObject raw; // the scenario object, read by the replies
};

struct ZEBFakeCustomView
{
    QString id;
    QString placeId;
    QString name;
    int grid = 4;
    QStringList cameraList;
};

// A camera's motion event: the scenario object under its day, and its time.
struct ZEBFakeEvent
{
    qint64 time = 0;
    QJsonObject raw;
};

// A notification or a letter; status 1 is read.
struct ZEBFakeMessage
{
    QString id;
    QString phone; // empty: every user
    int status = 0;
    qint64 created = 0;
    QJsonObject raw;
};

// The world the local service answers from: loaded from the scenario JSON, changed by the calls that
// write (custom views, read marks, passwords). Not thread-safe: the service holds its lock around use.
class ZEBFakeScenario
{
public:
    bool load(const QJsonObject& json, QString* error);
    const QJsonObject& source() const { return m_source; }

    // Days and times in the scenario's "timezone", else the machine's (the client's) zone. A day is
    // "yyyy-MM-dd", "today", "today-N" or "today+N";
    // a time is seconds since 1970 (a JSON number) or "<day> hh:mm[:ss]".
    // With "events_before_start": true, "today" is the day of the start, and the times of that day the
    // start has not reached are moved into the stretch just before it, keeping their order: a demo
    // started at any hour has all of today's events behind it.
    const QTimeZone& zone() const { return m_zone; }
    // The instant the scenario is held to, seconds since 1970; kept across loads. Default: the first
    // load's current time.
    void setStartTime(qint64 seconds) { m_start = seconds; }
    qint64 startTime() const { return m_start; }
    // Before the start, a day's times end this long before it.
    static constexpr qint64 kStartMarginSeconds = 60;
    // At most this stretch before the start takes the day's later times.
    static constexpr qint64 kLateStretchSeconds = 3600;
    QDate today() const;
    QDate day(const QString& text) const;
    qint64 time(const QJsonValue& value) const; // -1 when unreadable
    qint64 timeOnDay(const QDate& day, const QString& clock) const;
    QString format(qint64 seconds, const QString& pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss")) const;
    qint64 parse(const QString& text, const QString& pattern) const; // -1 when unreadable

    ZEBFakeUser* userByPhone(const QString& phone);
    ZEBFakeUser* userById(const QString& id);
    const ZEBFakeCompany* companyByLicense(const QString& license) const;
    const ZEBFakeCompany* companyOfPlace(const QString& placeId) const;
    const ZEBFakePlace* place(const QString& placeId) const;
    bool sees(const ZEBFakeUser& user, const ZEBFakeCompany& company) const;
    bool seesPlace(const ZEBFakeUser& user, const QString& placeId) const;
    QList<const ZEBFakeCompany*> companiesOf(const ZEBFakeUser& user) const;
    const ZEBFakeCamera* camera(const QString& serial) const;
    bool seesCamera(const ZEBFakeUser& user, const ZEBFakeCamera& camera) const;
    QList<const ZEBFakeCamera*> camerasOfPlace(const QString& placeId) const;
    // The camera's "moments", day by day in scenario order; those of an unreadable day or time left out.
    QVector<ZEBFakeEvent> eventsOf(const ZEBFakeCamera& camera) const;
    // Every file of the media folder the scenario names, once each, in scenario order.
    QStringList mediaFiles() const;

    QVector<ZEBFakeUser> users;
    QVector<ZEBFakeCompany> companies;
    QVector<ZEBFakeCamera> cameras;
    QVector<ZEBFakeCustomView> customViews;
    QVector<ZEBFakeMessage> notifications;
    QVector<ZEBFakeMessage> letters;
    QJsonArray supportTopics;
    QJsonObject version;
    QJsonObject socket;
    QString about;
    QString gisKey; // when set, the "gis" header must carry it
    int nextId = 1;

private:
    const ZEBFakePlace* findPlace(const QString& placeId, const ZEBFakeCompany** company) const;

    qint64 beforeStart(qint64 seconds, const QDate& day) const;

    QJsonObject m_source;
    QTimeZone m_zone;
    qint64 m_start = -1;
    bool m_eventsBeforeStart = false;
};
