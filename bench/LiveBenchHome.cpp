#include "LiveBenchHome.h"

#include "MediaBenchCpu.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBCamProcessV2.h"
#include "ZEBComCamGrid.h"
#include "ZEBGridUIStream.h"
#include "ZEBScreenHomeSection.h"
#include "ZEBSocketV2.h"
#include "media/VideoWindowRegistry.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
// How often new stream widgets are looked for and the memory is sampled while the cameras start.
constexpr int kSampleMs = 20;
// How often the memory is sampled in the measured time, where nothing else is looked at: searching the
// home section's widgets 50 times a second was work of the benchmark counted as the client's.
constexpr int kMemorySampleMs = 100;
// Time given to the work a deleted grid leaves to the event loop.
constexpr int kSettleMs = 300;
// Generous bound on the wait for every camera to play (the grid admits one camera every 400 ms).
constexpr int kAllPlayingMs = 60000;

QString serialOf(QWidget* stream)
{
    for (QWidget* w = stream; w; w = w->parentWidget()) {
        if (auto* cell = qobject_cast<ZEBComCameraView_V2*>(w))
            return cell->serial();
    }
    return QString();
}
} // namespace

LiveBenchHome::Measures LiveBenchHome::run(const QSize& window, int seconds, const QStringList& cameras)
{
    Measures m;
    QElapsedTimer clock;
    clock.start();
    QHash<QString, qint64> admittedAt;
    QHash<QString, qint64> shownAt;
    QHash<QString, qint64> playAt;      // the process chose its road and starts playing
    QHash<QString, qint64> decodedAt;   // the player reported its first frame
    QSet<ZEBGridUIStream*> watched;
    QSet<ZEBCamProcessV2*> watchedProcesses;
    QObject context;

    QObject::connect(ZEBSocketV2::instance(), &ZEBSocketV2::snConnectViewerV3, &context,
                     [&](QString, bool result, ZEBSocBase item) {
                         if (result && item.isAllow() && !admittedAt.contains(item.serial()))
                             admittedAt.insert(item.serial(), clock.elapsed());
                     });

    auto home = std::make_unique<ZEBScreenHomeSection>();
    home->resize(window);
    home->show();
    const auto watch = [&] {
        for (ZEBComCameraView_V2* cell : home->findChildren<ZEBComCameraView_V2*>()) {
            ZEBCamProcessV2* process = cell->process();
            if (!process || watchedProcesses.contains(process))
                continue;
            watchedProcesses.insert(process);
            QPointer<ZEBCamProcessV2> guard(process);
            QObject::connect(process, &ZEBCamProcessV2::statusChanged, &context,
                             [&, guard](ZEBCamProcessV2::eStreamState status) {
                                 const QString serial = guard ? guard->serial() : QString();
                                 if (serial.isEmpty() || !admittedAt.contains(serial))
                                     return;
                                 QHash<QString, qint64>* stage = status == ZEBCamProcessV2::ChooseFlow ? &playAt
                                     : status == ZEBCamProcessV2::WaitFrame                          ? &decodedAt
                                                                                                     : nullptr;
                                 if (stage && !stage->contains(serial))
                                     stage->insert(serial, clock.elapsed());
                             });
        }
        for (ZEBGridUIStream* stream : home->findChildren<ZEBGridUIStream*>()) {
            if (watched.contains(stream))
                continue;
            watched.insert(stream);
            QPointer<ZEBGridUIStream> guard(stream);
            QObject::connect(stream, &VideoFrameWidget::firstFrame, &context, [&, guard] {
                const QString serial = guard ? serialOf(guard) : QString();
                if (!serial.isEmpty() && !shownAt.contains(serial))
                    shownAt.insert(serial, clock.elapsed());
            });
        }
    };
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, &context, [&] {
        watch();
        m.peakRssMb = std::max(m.peakRssMb, MediaBenchCpu::rssMb());
    });
    sampler.start(kSampleMs);
    emit home->snFnGet_CompanyPlace();   // as the tab screen asks once signed in

    // The grid admits its cameras one after the other; measured once all of them play.
    QEventLoop ramp;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &ramp, [&] {
        if (shownAt.size() >= cameras.size() || clock.elapsed() > kAllPlayingMs)
            ramp.quit();
    });
    poll.start(kSampleMs);
    ramp.exec();
    poll.stop();
    m.allPlayingMs = clock.elapsed();
    sampler.stop();
    QTimer memory;
    QObject::connect(&memory, &QTimer::timeout, &context,
                     [&] { m.peakRssMb = std::max(m.peakRssMb, MediaBenchCpu::rssMb()); });
    memory.start(kMemorySampleMs);

    const auto totals = [&home](quint64* painted, quint64* dropped) {
        quint64 skipped = 0;
        *painted = 0;
        for (ZEBGridUIStream* stream : home->findChildren<ZEBGridUIStream*>()) {
            *painted += stream->framesPainted();
            skipped += stream->framesSkipped();
        }
        *dropped = VideoWindowRegistry::instance()->totals().dropped + skipped;
    };
    quint64 painted0 = 0, dropped0 = 0, painted1 = 0, dropped1 = 0;
    totals(&painted0, &dropped0);
    const double cpu0 = MediaBenchCpu::processSeconds();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    m.cpu = MediaBenchCpu::processSeconds() - cpu0;
    totals(&painted1, &dropped1);
    m.painted = painted1 - painted0;
    m.dropped = dropped1 - dropped0;
    memory.stop();
    m.endRssMb = MediaBenchCpu::rssMb();
    m.peakRssMb = std::max(m.peakRssMb, m.endRssMb);

    if (ZEBComCamGrid* grid = home->currentGrid())
        m.cell = grid->findChild<ZEBGridUIStream*>() ? grid->findChild<ZEBGridUIStream*>()->size() : QSize();
    const int gridCells = home->currentGrid() ? home->currentGrid()->cells().size() : 0;
    QStringList silent;   // cameras without a frame: serial, process status and error kind
    if (ZEBComCamGrid* grid = home->currentGrid()) {
        for (ZEBComCameraView_V2* cell : grid->cells()) {
            if (ZEBCamProcessV2* process = cell->process()) {
                ++m.streams[process->streamMode()];
                m.streamLabels[process->streamMode()] = process->channelName();
            }
            if (!shownAt.contains(cell->serial()))
                silent << QStringLiteral("%1 (status %2, error %3%4)")
                              .arg(cell->serial())
                              .arg(cell->process() ? int(cell->process()->status()) : -1)
                              .arg(cell->process() ? int(cell->process()->err()) : -1)
                              .arg(admittedAt.contains(cell->serial()) ? QString() : QStringLiteral(", not admitted"));
        }
    }

    home.reset();
    // Deleted cells post their last work (disconnect messages, player teardown) to the event loop.
    QEventLoop settle;
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();

    m.admitted = admittedAt.size();
    m.started = shownAt.size();
    for (const QString& serial : cameras) {
        const qint64 admitted = admittedAt.value(serial, -1);
        const qint64 shown = shownAt.value(serial, -1);
        m.firstFrameMs.push_back(admitted >= 0 && shown >= 0 ? shown - admitted : -1);
    }
    std::sort(m.firstFrameMs.begin(), m.firstFrameMs.end());

    // Stage times, each from the end of the one before (-1 where a stage was not seen).
    const auto stagesOf = [&](const QString& serial) {
        Measures::Stages st;
        const qint64 admitted = admittedAt.value(serial, -1), play = playAt.value(serial, -1),
                     shown = shownAt.value(serial, -1);
        // The report of the first frame is queued to the process; the paint may come first.
        qint64 decoded = decodedAt.value(serial, -1);
        if (shown >= 0 && (decoded < 0 || shown < decoded))
            decoded = shown;
        if (admitted >= 0 && play >= admitted)
            st.toPlay = play - admitted;
        if (play >= 0 && decoded >= play)
            st.toDecoded = decoded - play;
        if (decoded >= 0 && shown >= decoded)
            st.toPainted = shown - decoded;
        return st;
    };
    std::vector<qint64> toPlay, toDecoded, toPainted;
    qint64 latest = -1;
    for (const QString& serial : cameras) {
        const Measures::Stages st = stagesOf(serial);
        toPlay.push_back(st.toPlay);
        toDecoded.push_back(st.toDecoded);
        toPainted.push_back(st.toPainted);
        const qint64 first = admittedAt.contains(serial) && shownAt.contains(serial)
            ? shownAt.value(serial) - admittedAt.value(serial) : -1;
        if (first > latest) {
            latest = first;
            m.slowest = st;
        }
    }
    const auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? qint64(-1) : v[v.size() / 2];
    };
    m.medians = Measures::Stages{median(toPlay), median(toDecoded), median(toPainted)};
    m.ok = gridCells == cameras.size() && m.started == cameras.size();
    if (!m.ok)
        m.note = QStringLiteral("grid of %1 cells, %2 cameras admitted, %3 showed a frame")
                     .arg(gridCells)
                     .arg(m.admitted)
                     .arg(m.started)
                 + (silent.isEmpty() ? QString() : QStringLiteral("; no frame: ") + silent.join(QStringLiteral(", ")));
    return m;
}
