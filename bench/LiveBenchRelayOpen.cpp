/*
 * Times the start of one relay link on its own, and the bare HTTP fetches behind such a start. One
 * function plays the link through a fresh MediaStream per start and takes its times from the
 * stream's callbacks; the other downloads the playlist and then its last segment without any
 * player. Both wait in QTest::qWaitFor, which keeps this thread's events running, so replies can
 * arrive.
 */
#include "LiveBenchRelayOpen.h"

#include "media/MediaStream.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>

#include <atomic>

namespace {
constexpr int kStartMs = 10000;
}

std::vector<LiveBenchRelayOpen::Times> LiveBenchRelayOpen::run(const QString& url, int count)
{
    std::vector<Times> out;
    for (int i = 0; i < count; ++i) {
        MediaOptions options = MediaOptions::networkOnly(url);
        options.pace = true;
        options.loop = false;
        options.openTimeoutMs = kStartMs;
        options.readTimeoutMs = kStartMs;
        QElapsedTimer clock;
        // Declared before the stream, so they outlive it: its callbacks hold references to them
        // and to the clock.
        std::atomic<qint64> opened{-1}, decoded{-1};
        MediaStream::Callbacks callbacks;
        callbacks.opened = [&](const MediaStreamInfo&) { opened = clock.elapsed(); };
        callbacks.firstFrame = [&](const MediaStreamInfo&) { decoded = clock.elapsed(); };
        MediaStream stream(options, callbacks);
        clock.start();
        stream.start();
        (void)QTest::qWaitFor([&] { return decoded.load() >= 0 || !stream.isRunning(); }, kStartMs);
        stream.stop();
        Times t;
        t.openedMs = opened.load();
        // Counted from the opening, not the start: opened at 180 and decoded at 230 gives 50. If
        // either is unseen, it is -1.
        t.decodedMs = decoded.load() >= 0 && opened.load() >= 0 ? decoded.load() - opened.load() : -1;
        out.push_back(t);
    }
    return out;
}

LiveBenchRelayOpen::Fetch LiveBenchRelayOpen::fetch(const QString& url)
{
    Fetch f;
    QNetworkAccessManager network;
    QElapsedTimer clock;
    clock.start();
    QNetworkReply* list = network.get(QNetworkRequest(QUrl(url)));
    if (!QTest::qWaitFor([list] { return list->isFinished(); }, kStartMs) || list->error() != QNetworkReply::NoError)
        return f;
    f.playlistMs = clock.elapsed();
    QString segment;
    for (const QByteArray& line : list->readAll().split('\n')) {
        // Each URI line overwrites the one before, so the playlist's last entry, its newest
        // segment, remains.
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            segment = QString::fromUtf8(line.trimmed());
    }
    list->deleteLater();
    if (segment.isEmpty())
        return f;
    clock.restart();
    // A relative segment name resolves against the playlist's URL.
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url).resolved(QUrl(segment))));
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&f, &clock] {
        if (f.segmentFirstByteMs < 0)
            f.segmentFirstByteMs = clock.elapsed();
    });
    if (QTest::qWaitFor([reply] { return reply->isFinished(); }, kStartMs) && reply->error() == QNetworkReply::NoError) {
        f.segmentMs = clock.elapsed();
        f.segmentBytes = reply->readAll().size();
    }
    reply->deleteLater();
    return f;
}
