/*
 * Answers the playback and moment queries from the scenario's data: which days have entries, and
 * the entries themselves page by page. Each handler parses its times, refuses bad input, reduces
 * the serials to cameras the user may see, then builds a sorted list and turns the matching part
 * into JSON. Recordings are paged by number, moments by a scroll key that names the last moment
 * sent. No paging state is kept between calls, so both schemes rely on the list being rebuilt in
 * the same order each time.
 */
#include "ZEBFakeHistoryApi.h"

#include "ZEBFakeWorld.h"

#include <QJsonArray>

#include <algorithm>
#include <tuple>

namespace {
const QString kDayTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// Only recordingPage parses its range in this form; the other three handlers expect a space
// between date and time.
const QString kDayTimeT = QStringLiteral("yyyy-MM-ddThh:mm:ss");

ZEBFakeReply refuse(const QString& message)
{
    return ZEBFakeReply::refusal(ZEBFakeReply::kCodeRefused, message);
}

// One recording of a camera, with start and duration in seconds. The anr flag marks a recording
// held on the camera instead of in the cloud; recordingPage sends no file address for it.
struct Recording
{
    qint64 start = 0;
    int duration = 0;
    QString file;
    QString image;
    bool anr = false;
};

// One event joined to its camera. The pointer leads into the world's scenario, so a Moment must
// not outlive the request.
struct Moment
{
    qint64 time = 0;
    QString serial;
    int n = 0; // position in the scenario, to order moments of the same second
    const ZEBFakeCamera* camera = nullptr;
    QJsonObject raw;

    // Orders by time, then serial, then position. No two moments share a key as long as each
    // camera is listed once, and scrolling depends on that.
    std::tuple<qint64, QString, int> key() const { return std::make_tuple(time, serial, n); }
};

// Collects the recordings of all days, oldest first. The sort is needed because the JSON object
// yields its days in the order of their key text and a day's entries may stand in any order.
QVector<Recording> recordingsOf(const ZEBFakeScenario& s, const ZEBFakeCamera& camera)
{
    QVector<Recording> out;
    const QJsonObject days = camera.raw.value("recordings").toObject();
    for (auto it = days.begin(); it != days.end(); ++it) {
        const QDate day = s.day(it.key());
        for (const QJsonValue& v : it.value().toArray()) {
            const QJsonObject o = v.toObject();
            Recording r;
            r.start = s.timeOnDay(day, o.value("start").toString());
            // A missing duration counts as 60 seconds, and zero or less is raised to 1, so the end
            // of a recording is always later than its start.
            r.duration = qMax(1, o.value("duration").toInt(60));
            r.file = o.value("file").toString();
            r.image = o.value("image").toString();
            r.anr = o.value("anr").toBool();
            if (r.start >= 0)
                out.append(r);
        }
    }
    std::sort(out.begin(), out.end(), [](const Recording& a, const Recording& b) { return a.start < b.start; });
    return out;
}

// The position n counts all of a camera's events before any filter is applied, so a scroll key
// keeps its meaning when the client asks for other media or types.
QVector<Moment> momentsOf(const ZEBFakeScenario& s, const QList<const ZEBFakeCamera*>& cameras)
{
    QVector<Moment> out;
    for (const ZEBFakeCamera* c : cameras) {
        int n = 0;
        for (const ZEBFakeEvent& e : s.eventsOf(*c))
            out.append(Moment{e.time, c->serial, n++, c, e.raw});
    }
    std::sort(out.begin(), out.end(), [](const Moment& a, const Moment& b) { return a.key() < b.key(); });
    return out;
}

// Writes time, position and serial, such as "1700000000|2|CAM1". The serial comes last so that a
// bar inside it does no harm when the key is read back.
QString scrollKey(const Moment& m)
{
    return QStringLiteral("%1|%2|%3").arg(m.time).arg(m.n).arg(m.serial);
}

// Splits at the first two bars: in "1700000000|2|CAM1" they stand at 10 and 12, which gives the
// time, then "2", then "CAM1". The tuple is filled in the order of Moment::key, not of the text,
// and is only meaningful when the result is true.
bool readScrollKey(const QString& key, std::tuple<qint64, QString, int>* out)
{
    const int a = key.indexOf('|');
    const int b = key.indexOf('|', a + 1);
    bool okTime = false;
    bool okN = false;
    if (a < 0 || b < 0)
        return false;
    *out = std::make_tuple(key.left(a).toLongLong(&okTime), key.mid(b + 1), key.mid(a + 1, b - a - 1).toInt(&okN));
    return okTime && okN;
}

// Unknown serials and cameras the user may not see are skipped alike, so the caller cannot tell
// them apart. Repeats are dropped too, as they would list the same moments twice under equal keys.
// The call must have its user set.
QList<const ZEBFakeCamera*> visibleCameras(const ZEBFakeWorld& world, const ZEBFakeCall& call,
                                           const QStringList& serials)
{
    QList<const ZEBFakeCamera*> out;
    for (const QString& serial : serials) {
        const ZEBFakeCamera* c = world.scenario.camera(serial);
        if (c && world.scenario.seesCamera(*call.user, *c) && !out.contains(c))
            out.append(c);
    }
    return out;
}

// Returns 0 for anything unusable: "3" gives 3, while "abc", "-2" and a number too large for an
// int give 0.
int positiveNumber(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

// The defaults for type, picture and video must match those in momentPage's filter, or a moment
// could be selected as one thing and reported as another.
QJsonObject momentRecord(const ZEBFakeWorld& world, const ZEBFakeCall& call, const Moment& m)
{
    const QJsonObject& o = m.raw;
    QJsonArray backups;
    for (const QJsonValue& v : o.value("backup_images").toArray())
        backups.append(call.mediaUrl(v.toString()));
    return QJsonObject{{"camera_name", m.camera->name},
                       {"moment_type", o.value("type").toString(QStringLiteral("MotionDetect"))},
                       {"serial", m.serial},
                       {"time_debug", world.scenario.format(m.time)},
                       {"moment_obj", call.mediaUrl(o.value("image").toString())},
                       {"moment_obj_backup", backups},
                       {"duration", o.value("duration").toInt(15)},
                       {"start_search_interval", o.value("search_before").toInt(0)},
                       {"end_search_interval", o.value("search_after").toInt(0)},
                       {"start_time", double(m.time)},
                       {"type", o.value("flag").toBool()},
                       {"is_picture", o.value("picture").toBool(true)},
                       {"is_read", o.value("read").toBool()},
                       {"is_video", o.value("video").toBool(true)}};
}
} // namespace

// Each entry ties two paths to one handler and lists the request fields with their kinds.
// momentPage reads limit_obj and is_reverse as a JSON number and flag, while the page numbers of
// the recordings arrive as text and go through positiveNumber.
QVector<ZEBFakeRoute> ZEBFakeHistoryApi::routes()
{
    return {
        {"camera/playback/calendar-check/", "sme/camera/playback/calendar-check/", &recordingDays,
         fields("serial start_time stop_time timezone_name")},
        {"camera/playback-v2/", "sme/camera/playback-v2/", &recordingPage,
         fields("serial start_time stop_time timezone_name page_number max_record")},
        {"des/fml/camera/moment/calendar-status/", "des/sme/camera/moment/calendar-status/", &momentDays,
         fields("timezone_name end_time serial_list:list")},
        {"des/fml/camera/moment/list/", "des/sme/camera/moment/list/", &momentPage,
         fields("moment_type limit_obj:number is_reverse:flag start_time scroll_key media_type:list "
                "serial_list:list")},
    };
}

ZEBFakeReply ZEBFakeHistoryApi::recordingDays(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const ZEBFakeScenario& s = world.scenario;
    const qint64 from = s.parse(call.text("start_time"), kDayTime);
    const qint64 to = s.parse(call.text("stop_time"), kDayTime);
    // A negative time stands for text that could not be parsed. The limit is worked out in 64 bits
    // so that days times 86400 cannot overflow.
    if (from < 0 || to < from || to - from > qint64(kMaxRangeDays) * 86400)
        return refuse(QStringLiteral("Khoảng thời gian không hợp lệ."));
    const QList<const ZEBFakeCamera*> cameras = visibleCameras(world, call, {call.text("serial")});
    if (cameras.isEmpty())
        return refuse(QStringLiteral("Không tìm thấy camera."));
    // The map sorts by its text key, and dates written year first sort in calendar order.
    QMap<QString, QPair<bool, bool>> days; // date → (cloud, on camera)
    for (const Recording& r : recordingsOf(s, *cameras.first())) {
        if (r.start < from || r.start > to)
            continue;
        // A recording counts for the day it starts on, even if it runs past midnight. A new day
        // begins as (false, false); one cloud and one on-camera recording together make it (true,
        // true).
        auto& day = days[s.format(r.start, QStringLiteral("yyyy-MM-dd"))];
        (r.anr ? day.second : day.first) = true;
    }
    QJsonArray data;
    for (auto it = days.begin(); it != days.end(); ++it)
        data.append(QJsonObject{{"date", it.key()}, {"has_record", it.value().first}, {"has_anr", it.value().second}});
    // Whether downloads are allowed travels in the reply code, not in the data; a camera without
    // the setting allows them.
    const bool download = cameras.first()->raw.value("download_allowed").toBool(true);
    return ZEBFakeReply::envelope(data, QString(), download ? ZEBFakeReply::kCodeOk : ZEBFakeReply::kCodeOkNoDownload);
}

ZEBFakeReply ZEBFakeHistoryApi::recordingPage(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const ZEBFakeScenario& s = world.scenario;
    const qint64 from = s.parse(call.text("start_time"), kDayTimeT);
    const qint64 to = s.parse(call.text("stop_time"), kDayTimeT);
    const int page = positiveNumber(call.text("page_number"));
    const int perPage = positiveNumber(call.text("max_record"));
    if (from < 0 || to < from || to - from > qint64(kMaxRangeDays) * 86400 || page == 0 || perPage == 0)
        return refuse(QStringLiteral("Dữ liệu không hợp lệ."));
    const QList<const ZEBFakeCamera*> cameras = visibleCameras(world, call, {call.text("serial")});
    if (cameras.isEmpty())
        return refuse(QStringLiteral("Không tìm thấy camera."));
    QVector<Recording> inRange;
    for (const Recording& r : recordingsOf(s, *cameras.first())) {
        if (r.start >= from && r.start <= to)
            inRange.append(r);
    }
    const ZEBFakeCall::Page range = ZEBFakeCall::page(inRange.size(), page, perPage);
    QJsonArray records;
    for (int i = range.first; i < range.end; ++i) {
        const Recording& r = inRange.at(i);
        // The index counts through the whole range, not the page: if the page begins at position
        // 10, its first record has index 11.
        records.append(QJsonObject{{"index", i + 1},
                                   {"duration", QString::number(r.duration)},
                                   {"image", call.mediaUrl(r.image)},
                                   {"end_time", s.format(r.start + r.duration)},
                                   {"file", r.anr ? QString() : call.mediaUrl(r.file)},
                                   {"is_anr", r.anr},
                                   {"recordtimestamp", s.format(r.start)}});
    }
    // The list runs oldest first, hence is_decreasing is false. This record is sent even when the
    // range holds no recordings.
    const QJsonObject pageRecord{
        {"record_page", records}, {"page_total", range.total}, {"current_page", page}, {"is_decreasing", false}};
    const bool download = cameras.first()->raw.value("download_allowed").toBool(true);
    return ZEBFakeReply::envelope(QJsonArray{pageRecord}, QString(),
                                  download ? ZEBFakeReply::kCodeOk : ZEBFakeReply::kCodeOkNoDownload);
}

// Lists each day with a moment up to and including end_time, with no lower bound. When no camera
// is visible the list is empty, where the recording handlers refuse.
ZEBFakeReply ZEBFakeHistoryApi::momentDays(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const ZEBFakeScenario& s = world.scenario;
    const qint64 end = s.parse(call.text("end_time"), kDayTime);
    if (end < 0)
        return refuse(QStringLiteral("Dữ liệu không hợp lệ."));
    QStringList days;
    for (const Moment& m : momentsOf(s, visibleCameras(world, call, call.textList("serial_list")))) {
        const QString day = s.format(m.time, QStringLiteral("yyyy-MM-dd"));
        if (m.time <= end && !days.contains(day))
            days.append(day);
    }
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{{"moment_status", QJsonArray::fromStringList(days)}}});
}

ZEBFakeReply ZEBFakeHistoryApi::momentPage(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const ZEBFakeScenario& s = world.scenario;
    const qint64 anchor = s.parse(call.text("start_time"), kDayTime);
    const int limit = call.body.value("limit_obj").toInt();
    const bool reverse = call.body.value("is_reverse").toBool();
    const QString sentKey = call.text("scroll_key");
    std::tuple<qint64, QString, int> keyPos;
    // start_time must be readable even when a scroll key is sent, although only the first page
    // uses it.
    if (anchor < 0 || limit <= 0 || (!sentKey.isEmpty() && !readScrollKey(sentKey, &keyPos)))
        return refuse(QStringLiteral("Dữ liệu không hợp lệ."));
    const QStringList media = call.textList("media_type");
    const QString type = call.text("moment_type");

    QVector<Moment> all = momentsOf(s, visibleCameras(world, call, call.textList("serial_list")));
    // Older pages walk back from the anchor; newer pages (reverse) walk forward from it.
    if (!reverse)
        std::reverse(all.begin(), all.end());
    QJsonArray data;
    QString nextKey = sentKey;
    for (const Moment& m : all) {
        if (data.size() >= limit)
            break;
        // A moment passes if either of its forms is asked for, so an empty media_type selects
        // nothing.
        const bool wanted = (m.raw.value("video").toBool(true) && media.contains(QLatin1String("video")))
            || (m.raw.value("picture").toBool(true) && media.contains(QLatin1String("picture")));
        if (!wanted || (!type.isEmpty() && m.raw.value("type").toString(QStringLiteral("MotionDetect")) != type))
            continue;
        // Without a key the anchor's own second belongs to the older side, so the first pages in
        // both directions never overlap. With a key the comparison is strict, which leaves out the
        // moment already sent. Take one camera with moments at 100, 200, 200 and 300, anchor 200
        // and limit 2: the older page holds both at 200, and the key of the second one lets only
        // 100 follow, though the two share a time.
        bool inPage;
        if (sentKey.isEmpty())
            inPage = reverse ? m.time > anchor : m.time <= anchor;
        else
            inPage = reverse ? m.key() > keyPos : m.key() < keyPos;
        if (!inPage)
            continue;
        data.append(momentRecord(world, call, m));
        nextKey = scrollKey(m);
    }
    // The key sent comes back unchanged when there is nothing further.
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{{"next_scroll_key", nextKey}, {"moment_data", data}}});
}
