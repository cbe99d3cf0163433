/*
 * Plays a clip through the whole relay path, from a local HTTP service to the widgets of a grid.
 * start() must succeed first: it fills a temporary folder with the clip and a scenario, launches
 * the service on them and keeps the play URL. Each run() then builds its own grid and player and
 * hands MediaBenchGrid::play() the callbacks that open and close the streams.
 */
#include "MediaBenchRelayRoad.h"

#include "MediaBenchService.h"

#include "relayplayer/FFmpegRelayPlayer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <memory>
#include <vector>

namespace {
constexpr char kSerial[] = "BENCH0001";

// Flags of one stream, set by the player's callbacks through the user pointer. Atomic because
// those callbacks may come from the player's threads while run() reads them.
struct StreamState
{
    std::atomic<bool> ok{false};
    std::atomic<bool> failed{false};
};

void onStreamOk(void* user, const RelayStreamInfo*)
{
    static_cast<StreamState*>(user)->ok = true;
}

void onFailed(void* user)
{
    static_cast<StreamState*>(user)->failed = true;
}

QJsonObject scenario()
{
    // The entries refer to each other: the camera's place is the id of the company's place, its
    // serial returns in the play URL, and its relay path is relative to the media folder.
    const QJsonObject user{{"phone", "900000000"}, {"password", "bench"}, {"otp", "0000"}};
    const QJsonObject place{{"id", "bench-place"}, {"name", "Bench"}};
    const QJsonObject company{{"id", "bench-company"}, {"name", "Bench"}, {"places", QJsonArray{place}}};
    const QJsonObject camera{{"serial", kSerial},
                             {"name", "Bench"},
                             {"place", "bench-place"},
                             {"relay", QJsonObject{{"0", "relay/bench.ts"}}}};
    return QJsonObject{{"users", QJsonArray{user}}, {"companies", QJsonArray{company}}, {"cameras", QJsonArray{camera}}};
}
} // namespace

MediaBenchRelayRoad::~MediaBenchRelayRoad()
{
    MediaBenchService::stop(m_service);
}

bool MediaBenchRelayRoad::start(const QString& serviceProgram, const QString& clip, QString* error)
{
    // QFile::copy does not overwrite, so start() can succeed only once per object.
    const QString media = m_dir.filePath(QStringLiteral("media"));
    // A copy, not a link: the service serves only files that really lie inside its media folder.
    if (!m_dir.isValid() || !QDir().mkpath(media + QStringLiteral("/relay"))
        || !QFile::copy(clip, media + QStringLiteral("/relay/bench.ts"))) {
        *error = QStringLiteral("cannot prepare the service's media folder");
        return false;
    }
    QFile file(m_dir.filePath(QStringLiteral("scenario.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(scenario()).toJson()) < 0) {
        *error = QStringLiteral("cannot write the service's scenario");
        return false;
    }
    // Closed before the launch so that the service finds the whole scenario on disk.
    file.close();

    const QString base = MediaBenchService::start(m_service, serviceProgram, file.fileName(), media, error);
    if (base.isEmpty())
        return false;
    // The base already ends in a slash.
    m_playUrl = base + QStringLiteral("relay/%1/live0.m3u8").arg(QLatin1String(kSerial));
    return true;
}

MediaBenchRelayRoad::Result MediaBenchRelayRoad::run(int count, const QSize& grid, int seconds)
{
    Result r;
    MediaBenchGrid cells(count, grid);
    r.cell = cells.cell();
    // Sized once and never grown, as the callbacks hold pointers to the elements. Declared before
    // the player, so it also outlives it.
    std::vector<StreamState> states(static_cast<size_t>(count));
    std::unique_ptr<FFmpegRelayPlayer> player;
    std::vector<int> handles;
    const auto start = [&] {
        player = std::make_unique<FFmpegRelayPlayer>();
        player->init();
        for (int i = 0; i < count; ++i) {
            const int handle = player->create(0, &onStreamOk, &onFailed, nullptr, nullptr);
            handles.push_back(handle);
            // The clock starts before playUrl(), so opening the stream counts towards the first
            // frame.
            cells.start(i);
            player->playUrl(handle, m_playUrl.toUtf8(), &states[size_t(i)], cells.widget(i)->videoWindowId());
        }
    };
    // The flags are read before the handles are destroyed, so nothing set during the teardown is
    // counted as an early end.
    const auto stop = [&] {
        for (const StreamState& s : states) {
            r.notStarted += s.ok ? 0 : 1;
            r.endedEarly += s.failed ? 1 : 0;
        }
        // Joins each handle's thread: no callback after this.
        for (int handle : handles)
            player->destroy(handle);
        player.reset();
    };
    r.shown = cells.play(seconds, start, stop);
    return r;
}
