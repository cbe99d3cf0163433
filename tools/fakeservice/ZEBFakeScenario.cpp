/*
 * Turns the scenario JSON into the users, companies, cameras and messages the service answers
 * from, and answers lookups and visibility questions on them. load() settles the start time, the
 * day mode and the zone first, because textual times depend on them, then reads companies ahead of
 * the cameras and views that refer to their places. Lookups scan the lists and return pointers
 * into them, so a pointer is good only until the next load() or a change to that list. Textual
 * times go through day() and timeOnDay(), which may move today's times to before the start.
 */
#include "ZEBFakeScenario.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
// The client reads "today" and sends times in the machine's zone; unless the scenario names a zone,
// the service reads its days in that same zone, so both agree on the day at any hour.
QTimeZone machineZone()
{
    // The fallback is the offset from UTC at this moment, with no daylight-saving changes.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? zone : QTimeZone(QDateTime::currentDateTime().offsetFromUtc());
}

// "0912…" and "912…" name the same subscriber.
QString normalPhone(QString phone)
{
    // "+84912", "0912" and "912" all end as "912". A number made of zeros alone ends empty, which
    // userByPhone() refuses to match.
    phone = phone.trimmed();
    if (phone.startsWith(QLatin1String("+84")))
        phone = phone.mid(3);
    while (phone.startsWith('0'))
        phone = phone.mid(1);
    return phone;
}

QStringList textList(const QJsonValue& value)
{
    // A value that is not an array gives an empty list, and an element that is not text becomes an
    // empty string.
    QStringList out;
    for (const QJsonValue& v : value.toArray())
        out.append(v.toString());
    return out;
}

// Stops at the first bad message; those before it are already in *out. s must have its zone and
// start set, since "created" may be a text such as "today 08:00".
bool loadMessages(const QJsonArray& array, const ZEBFakeScenario& s, const char* what, QVector<ZEBFakeMessage>* out,
                  QString* error)
{
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        ZEBFakeMessage m;
        m.id = o.value("id").toString();
        if (m.id.isEmpty()) {
            *error = QStringLiteral("a %1 without \"id\"").arg(QLatin1String(what));
            return false;
        }
        m.phone = o.value("phone").toString();
        m.status = o.value("status").toInt();
        // A missing "created" is 0 and accepted; an unreadable one is -1 and refused, as is a
        // negative number.
        m.created = o.contains("created") ? s.time(o.value("created")) : 0;
        if (m.created < 0) {
            *error = QStringLiteral("%1 %2: unreadable \"created\"").arg(QLatin1String(what), m.id);
            return false;
        }
        m.raw = o;
        out->append(m);
    }
    return true;
}
} // namespace

// Replaces the whole world, so changes made while running, such as a new custom view, are lost. On
// failure the object keeps what was read up to the error; the earlier state is not put back.
bool ZEBFakeScenario::load(const QJsonObject& json, QString* error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    // Saved across the assignment below, which would set it back to -1. With "events_before_start"
    // a reload then gives the same "today" and the same moved times. A negative value means no
    // start is set yet, so the clock supplies one.
    const qint64 start = m_start >= 0 ? m_start : QDateTime::currentSecsSinceEpoch();
    *this = ZEBFakeScenario();
    m_start = start;
    m_eventsBeforeStart = json.value("events_before_start").toBool();
    m_source = json;
    m_zone = machineZone();
    if (json.contains("timezone")) {
        m_zone = QTimeZone(json.value("timezone").toString().toUtf8());
        if (!m_zone.isValid()) {
            *error = QStringLiteral("unknown \"timezone\": %1").arg(json.value("timezone").toString());
            return false;
        }
    }

    for (const QJsonValue& v : json.value("users").toArray()) {
        const QJsonObject o = v.toObject();
        ZEBFakeUser u;
        u.phone = o.value("phone").toString();
        // Without an "id" the phone makes one: "0912" gives "user-0912".
        u.id = o.value("id").toString(QStringLiteral("user-") + u.phone);
        u.password = o.value("password").toString();
        u.otp = o.value("otp").toString();
        u.avatar = o.value("avatar").toString();
        u.token = o.value("token").toString();
        u.companies = textList(o.value("companies"));
        u.otpLimit = o.value("otp_limit").toInt();
        if (u.phone.isEmpty() || u.password.isEmpty() || u.otp.isEmpty()) {
            *error = QStringLiteral("a user needs \"phone\", \"password\" and \"otp\"");
            return false;
        }
        users.append(u);
    }
    for (const QJsonValue& v : json.value("companies").toArray()) {
        const QJsonObject o = v.toObject();
        ZEBFakeCompany c;
        c.id = o.value("id").toString();
        c.name = o.value("name").toString();
        c.license = o.value("license").toString();
        c.licenseType = o.value("license_type").toInt(1);
        for (const QJsonValue& pv : o.value("places").toArray()) {
            const QJsonObject po = pv.toObject();
            ZEBFakePlace p{po.value("id").toString(), po.value("name").toString(), po.value("permission").toInt(1)};
            // Place ids must be unique across companies, because findPlace() stops at the first
            // match. place() knows only the companies already stored, and the one being read is
            // not among them yet, so its own places are checked in the loop below.
            bool taken = place(p.id) != nullptr;
            for (const ZEBFakePlace& q : c.places)
                taken = taken || q.id == p.id;
            if (p.id.isEmpty() || taken) {
                *error = QStringLiteral("company %1: a place without \"id\" or with an id already used").arg(c.id);
                return false;
            }
            c.places.append(p);
        }
        if (c.id.isEmpty()) {
            *error = QStringLiteral("a company without \"id\"");
            return false;
        }
        companies.append(c);
    }
    for (const QJsonValue& v : json.value("cameras").toArray()) {
        const QJsonObject o = v.toObject();
        ZEBFakeCamera c{o.value("serial").toString(), o.value("name").toString(), o.value("place").toString(), o};
        // All companies are stored by now, so a place not found here does not exist. A repeated
        // serial is refused because camera() returns the first match and would hide the second.
        if (c.serial.isEmpty() || !place(c.placeId) || camera(c.serial)) {
            *error = QStringLiteral("camera \"%1\": needs a unique \"serial\" and a known \"place\"").arg(c.serial);
            return false;
        }
        cameras.append(c);
    }
    for (const QJsonValue& v : json.value("custom_views").toArray()) {
        const QJsonObject o = v.toObject();
        ZEBFakeCustomView view{o.value("id").toString(), o.value("place").toString(), o.value("name").toString(),
                               o.value("grid").toInt(4), textList(o.value("camera_list"))};
        if (view.id.isEmpty() || !place(view.placeId)) {
            *error = QStringLiteral("custom view \"%1\": needs \"id\" and a known \"place\"").arg(view.id);
            return false;
        }
        customViews.append(view);
    }
    // The || stops at the first failure, so a bad notification leaves the letters unread.
    if (!loadMessages(json.value("notifications").toArray(), *this, "notification", &notifications, error)
        || !loadMessages(json.value("letters").toArray(), *this, "letter", &letters, error))
        return false;
    supportTopics = json.value("support_topics").toArray();
    version = json.value("version").toObject();
    socket = json.value("socket").toObject();
    about = json.value("about").toString();
    gisKey = json.value("gis_key").toString();
    return true;
}

QDate ZEBFakeScenario::today() const
{
    // Fixed for the whole run, even past midnight; without the flag the day follows the clock.
    if (m_eventsBeforeStart)
        return QDateTime::fromSecsSinceEpoch(m_start, m_zone).date();
    return QDateTime::currentDateTimeUtc().toTimeZone(m_zone).date();
}

// The day's times up to a point stay; the rest of the day, up to midnight, is squeezed in order into
// the stretch between that point and a margin before the start.
qint64 ZEBFakeScenario::beforeStart(qint64 seconds, const QDate& d) const
{
    // Only the day of the start is squeezed; other days keep their times.
    if (!m_eventsBeforeStart || d != today())
        return seconds;
    // Both midnights are taken in the scenario's zone, so a day with a clock change counts its
    // true length, such as 23 or 25 hours.
    const qint64 midnight = QDateTime(d, QTime(0, 0), m_zone).toSecsSinceEpoch();
    const qint64 dayEnd = QDateTime(d.addDays(1), QTime(0, 0), m_zone).toSecsSinceEpoch();
    const qint64 sinceMidnight = m_start - midnight;
    // Halving the time passed caps the margin here and the stretch below, which keeps midnight <=
    // from <= end even for a start just after midnight. A start at 00:01:00 gives end 00:00:30 and
    // from 00:00:15.
    const qint64 end = m_start - qMin(kStartMarginSeconds, sinceMidnight / 2);
    const qint64 from = end - qMin(kLateStretchSeconds, (end - midnight) / 2);
    if (seconds < from)
        return seconds;
    // For a start at 10:00, end is 09:59 and from is 08:59. An event at 16:30 lies 27060 of 54060
    // seconds into the rest of the day, so it lands 27060 * 3600 / 54060 = 1801 seconds after
    // from, at 09:29:01. Multiplying before dividing keeps the precision; order is kept, though
    // close times can share a second.
    return from + (seconds - from) * (end - from) / qMax<qint64>(1, dayEnd - from);
}

QDate ZEBFakeScenario::day(const QString& text) const
{
    // One to four digits may follow the sign. "today - 3" with inner spaces fits neither this nor
    // the date pattern and gives an invalid date, which timeOnDay() turns into -1.
    static const QRegularExpression relative(QStringLiteral("^today(?:([+-])(\\d{1,4}))?$"));
    const QRegularExpressionMatch m = relative.match(text.trimmed());
    if (m.hasMatch()) {
        // Plain "today" captures no digits, and toInt() on that gives 0.
        const int n = m.captured(2).toInt();
        return today().addDays(m.captured(1) == QLatin1String("-") ? -n : n);
    }
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

qint64 ZEBFakeScenario::timeOnDay(const QDate& d, const QString& clock) const
{
    // Seconds are optional: "08:30" fails this pattern and passes the next one as 08:30:00.
    QTime t = QTime::fromString(clock.trimmed(), QStringLiteral("hh:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(clock.trimmed(), QStringLiteral("hh:mm"));
    if (!d.isValid() || !t.isValid())
        return -1;
    return beforeStart(QDateTime(d, t, m_zone).toSecsSinceEpoch(), d);
}

qint64 ZEBFakeScenario::time(const QJsonValue& value) const
{
    // A number is an exact instant and skips beforeStart(); only textual times are moved.
    if (value.isDouble())
        return qint64(value.toDouble());
    const QString text = value.toString().trimmed();
    // The first space splits day from clock: "today-1 08:30" becomes "today-1" and "08:30". A day
    // without a clock is unreadable.
    const int space = text.indexOf(' ');
    if (space < 0)
        return -1;
    return timeOnDay(day(text.left(space)), text.mid(space + 1));
}

QString ZEBFakeScenario::format(qint64 seconds, const QString& pattern) const
{
    return QDateTime::fromSecsSinceEpoch(seconds, m_zone).toString(pattern);
}

qint64 ZEBFakeScenario::parse(const QString& text, const QString& pattern) const
{
    QDateTime t = QDateTime::fromString(text, pattern);
    if (!t.isValid())
        return -1;
    // setTimeZone() keeps the clock reading and changes only the zone, so a parsed 08:00 means
    // 08:00 in the scenario's zone. toTimeZone() would keep the instant and change the hour.
    t.setTimeZone(m_zone);
    return t.toSecsSinceEpoch();
}

// Days follow the key order of QJsonObject and events their array order; nothing is sorted by
// time. Times of the start day may have been moved by beforeStart().
QVector<ZEBFakeEvent> ZEBFakeScenario::eventsOf(const ZEBFakeCamera& camera) const
{
    QVector<ZEBFakeEvent> out;
    const QJsonObject days = camera.raw.value("moments").toObject();
    for (auto it = days.begin(); it != days.end(); ++it) {
        const QDate d = day(it.key());
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            const qint64 t = timeOnDay(d, o.value("time").toString());
            if (t >= 0)
                out.append(ZEBFakeEvent{t, o});
        }
    }
    return out;
}

// The result is not const: the caller can change the user in place, and the change lasts until the
// next load().
ZEBFakeUser* ZEBFakeScenario::userByPhone(const QString& phone)
{
    const QString wanted = normalPhone(phone);
    for (ZEBFakeUser& u : users) {
        if (!wanted.isEmpty() && normalPhone(u.phone) == wanted)
            return &u;
    }
    return nullptr;
}

ZEBFakeUser* ZEBFakeScenario::userById(const QString& id)
{
    for (ZEBFakeUser& u : users) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

// An empty license finds the first company that has none.
const ZEBFakeCompany* ZEBFakeScenario::companyByLicense(const QString& license) const
{
    for (const ZEBFakeCompany& c : companies) {
        if (c.license == license)
            return &c;
    }
    return nullptr;
}

const ZEBFakeCompany* ZEBFakeScenario::companyOfPlace(const QString& placeId) const
{
    // findPlace() leaves its output alone when nothing matches, so this must start as null.
    const ZEBFakeCompany* company = nullptr;
    findPlace(placeId, &company);
    return company;
}

const ZEBFakePlace* ZEBFakeScenario::place(const QString& placeId) const
{
    return findPlace(placeId, nullptr);
}

const ZEBFakePlace* ZEBFakeScenario::findPlace(const QString& placeId, const ZEBFakeCompany** company) const
{
    for (const ZEBFakeCompany& c : companies) {
        for (const ZEBFakePlace& p : c.places) {
            if (p.id != placeId)
                continue;
            if (company)
                *company = &c;
            return &p;
        }
    }
    return nullptr;
}

bool ZEBFakeScenario::sees(const ZEBFakeUser& user, const ZEBFakeCompany& company) const
{
    return user.companies.isEmpty() || user.companies.contains(company.id);
}

// A place that belongs to no company is seen by nobody, not even by a user whose empty company
// list means all.
bool ZEBFakeScenario::seesPlace(const ZEBFakeUser& user, const QString& placeId) const
{
    const ZEBFakeCompany* c = companyOfPlace(placeId);
    return c && sees(user, *c);
}

QList<const ZEBFakeCompany*> ZEBFakeScenario::companiesOf(const ZEBFakeUser& user) const
{
    QList<const ZEBFakeCompany*> out;
    for (const ZEBFakeCompany& c : companies) {
        if (sees(user, c))
            out.append(&c);
    }
    return out;
}

const ZEBFakeCamera* ZEBFakeScenario::camera(const QString& serial) const
{
    for (const ZEBFakeCamera& c : cameras) {
        if (c.serial == serial)
            return &c;
    }
    return nullptr;
}

bool ZEBFakeScenario::seesCamera(const ZEBFakeUser& user, const ZEBFakeCamera& camera) const
{
    return seesPlace(user, camera.placeId);
}

QList<const ZEBFakeCamera*> ZEBFakeScenario::camerasOfPlace(const QString& placeId) const
{
    QList<const ZEBFakeCamera*> out;
    for (const ZEBFakeCamera& c : cameras) {
        if (c.placeId == placeId)
            out.append(&c);
    }
    return out;
}

QStringList ZEBFakeScenario::mediaFiles() const
{
    QStringList files;
    // Drops empty names and repeats, so the first mention fixes a file's position in the list.
    auto add = [&files](const QJsonValue& v) {
        const QString name = v.toString();
        if (!name.isEmpty() && !files.contains(name))
            files.append(name);
    };
    for (const ZEBFakeCamera& c : cameras) {
        add(c.raw.value("image"));
        for (const QJsonValue& v : c.raw.value("relay").toObject())
            add(v);
        // Both kinds share one shape: an object of days, each an array of entries.
        for (const char* kind : {"recordings", "moments"}) {
            for (const QJsonValue& day : c.raw.value(QLatin1String(kind)).toObject()) {
                for (const QJsonValue& entry : day.toArray()) {
                    const QJsonObject o = entry.toObject();
                    add(o.value("file"));
                    add(o.value("image"));
                    for (const QJsonValue& b : o.value("backup_images").toArray())
                        add(b);
                }
            }
        }
    }
    for (const ZEBFakeMessage& m : notifications)
        add(m.raw.value("attach").toObject().value("image"));
    return files;
}
