/*
 * Runs a load as a chain: loadUrl() starts the fetch, onMetaData() judges the status, onFinished()
 * checks the whole file and startMedia() hands it to the media player. A failure at any of these
 * steps goes through fail(), which cleans up and shows the error page. A set m_reply marks a live
 * fetch, and the handlers return when it is null. Seeks run beside this: the position asked waits
 * in m_askedPosition and is offered to the player again until it is taken. Media is always
 * released before its file is deleted.
 */
#include "ZEBComFullRecordPlayer.h"

#include "FramelessWindow.h"
#include "ZEBComFullRecordError.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBQVideoWidget.h"
#include "ZEBRecordingUrl.h"
#include "ZEBReplyBody.h"
#include "ZEBRequest.h"
#include "ZEBResourcePaths.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSlider>
#include <QTemporaryFile>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kSkipMs = 5000;
// A seek counts as taken when the player reports a position this close to the one asked.
constexpr qint64 kSeekSlackMs = 500;
} // namespace

ZEBComFullRecordPlayer::ZEBComFullRecordPlayer(QWidget* parent)
    : ZEBFullRecordPlayerBase(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_player = new QMediaPlayer(this, QMediaPlayer::VideoSurface);
    m_network = new QNetworkAccessManager(this);
    m_video = new ZEBQVideoWidget;
    m_video->setStyleSheet(QStringLiteral("background:#1a1b1d;"));
    m_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
    m_player->setVideoOutput(m_video);
    m_error = new ZEBComFullRecordError(nullptr, ZEBComFullRecordError::ConnectionError);
    // Takes the three parts, made without a parent. m_control is read back only after this call,
    // and the connections below depend on it.
    buildFrame(m_video, m_error, new ZEBPlayerControl);
    m_control = control();

    m_probeGuard.setSingleShot(true);
    connect(&m_probeGuard, &QTimer::timeout, this, [this] {
        // No status in time: the recording is not reachable.
        abortFetch();
        fail();
    });

    m_seekRetry.setSingleShot(true);
    connect(&m_seekRetry, &QTimer::timeout, this, &ZEBComFullRecordPlayer::applyAskedPosition);

    connect(m_control->playButton(), &QToolButton::clicked, this, &ZEBComFullRecordPlayer::togglePlay);
    connect(m_control->rewindButton(), &QToolButton::clicked, this, &ZEBComFullRecordPlayer::rewind);
    connect(m_control->fastForwardButton(), &QToolButton::clicked, this, &ZEBComFullRecordPlayer::fastforward);
    connect(m_error, &ZEBComFullRecordError::snActionRetryClicked, this, [this] { loadUrl(m_url); });

    connect(m_player, &QMediaPlayer::stateChanged, this, &ZEBComFullRecordPlayer::onState);
    // Connected before applyAskedPosition(), and Qt calls slots in that order: when media turns
    // out invalid, fail() has already dropped the pending seek.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &ZEBComFullRecordPlayer::onStatus);
    // Each change of the player may be the one that lets it take a seek it dropped.
    connect(m_player, &QMediaPlayer::seekableChanged, this, &ZEBComFullRecordPlayer::applyAskedPosition);
    connect(m_player, &QMediaPlayer::stateChanged, this, &ZEBComFullRecordPlayer::applyAskedPosition);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &ZEBComFullRecordPlayer::applyAskedPosition);
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While a seek is under way the player's own reports must not move the slider or the time
        // text.
        if (isSeeking())
            return;
        m_control->setPosition(int(ms));
        m_control->setTimeText(int(ms));
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { m_control->setDuration(int(ms)); });
    connect(m_player, QOverload<QMediaPlayer::Error>::of(&QMediaPlayer::error), this, [this](QMediaPlayer::Error e) {
        qDebug() << "cloud player error" << e;
        fail();
    });
}

ZEBComFullRecordPlayer::~ZEBComFullRecordPlayer()
{
    abortFetch();
    // Releasing the media reports a status; the owner hearing it may be half-destroyed already.
    disconnect(m_player, nullptr, this, nullptr);
    m_player->setMedia(QMediaContent());
    dropFile();
}

// Asks for hidden rather than visible, so the answer holds even while the whole page is off
// screen.
bool ZEBComFullRecordPlayer::isErrorShown() const
{
    return !m_error->isHidden();
}

qreal ZEBComFullRecordPlayer::rateFor(ZEBPlayerControl::SpeedRate rate)
{
    return rate == ZEBPlayerControl::Slow ? 0.5 : rate == ZEBPlayerControl::Fast ? 2.0 : 1.0;
}

// Can be called at any time; with no fetch running it only stops the guard.
void ZEBComFullRecordPlayer::abortFetch()
{
    m_probeGuard.stop();
    if (QNetworkReply* reply = m_reply.data()) {
        // Cleared and disconnected before abort(), which emits finished() at once and would
        // otherwise run onFinished() for a dropped fetch. The reply is deleted later because this
        // may be called from one of its own signals.
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
}

void ZEBComFullRecordPlayer::loadUrl(const QString& url)
{
    // A newer load aborts the older fetch; its late signals reach nothing.
    abortFetch();
    m_askedPosition = -1;
    m_player->setMedia(QMediaContent());
    dropFile();
    // Stored before any check, so the retry button has the address even when this load fails at
    // once.
    m_url = url;
    m_statusSeen = false;
    m_error->hide();
    m_video->show();
    m_control->slider()->setEnabled(false);
    m_control->setButtonsEnabled(false);

    // Strict parsing makes a malformed address invalid instead of quietly correcting it. It then
    // fails before any file or request exists.
    const QUrl target(url, QUrl::StrictMode);
    if (!isRecordingUrl(target)) {
        fail();
        return;
    }
    m_file = new QTemporaryFile(QDir::temp().filePath(QStringLiteral("eklv-recording-XXXXXX.mp4")), this);
    // The X's become a unique name on opening, and only then does the file exist for the player to
    // find by name.
    if (!m_file->open()) {
        fail();
        return;
    }
    QNetworkRequest request = ZEBRequest::buildRequest(url, ZEBRequest::Headers());
    // Limits a stall during the transfer, while the probe guard started below limits the wait for
    // the status.
    request.setTransferTimeout(timings().transferTimeoutMs);
    // Straight to the file, a bounded chunk at a time: memory stays flat whatever the reply.
    m_body = ZEBReplyBody::getToDevice(m_network, request, timings().maxRecordingBytes, m_file);
    QNetworkReply* reply = m_body->reply();
    m_reply = reply;
    // Either signal may be the first to come with the status known; m_statusSeen makes the later
    // calls do nothing.
    connect(reply, &QNetworkReply::metaDataChanged, this, &ZEBComFullRecordPlayer::onMetaData);
    connect(reply, &QNetworkReply::readyRead, this, &ZEBComFullRecordPlayer::onMetaData);
    connect(reply, &QNetworkReply::finished, this, &ZEBComFullRecordPlayer::onFinished);
    m_probeGuard.start(timings().probeTimeoutMs);
}

void ZEBComFullRecordPlayer::onMetaData()
{
    QNetworkReply* reply = m_reply.data();
    if (!reply || m_statusSeen)
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    // The probe has its answer.
    m_statusSeen = true;
    m_probeGuard.stop();
    const int code = status.toInt();
    // A 302 ends the load just as a 404 does; only 200 to 299 lets the fetch go on.
    if (code < 200 || code > 299) {
        abortFetch();
        fail();
    }
}

void ZEBComFullRecordPlayer::onFinished()
{
    QNetworkReply* reply = m_reply.data();
    if (!reply)
        return;
    // Last chance to judge a status not seen before. If it is a bad one, this call has already
    // failed the load and cleared m_reply, and the test below prevents a second failure.
    onMetaData();
    if (!m_reply)
        return;
    if (m_body)
        m_body->drain();
    // The flush comes before the size test and before the player opens the file by name, since
    // buffered bytes would be missing from both. An empty reply with status 200 counts as a
    // failure.
    const bool ok = reply->error() == QNetworkReply::NoError && m_statusSeen && m_body && m_body->intact() && m_file
        && m_file->flush() && m_file->size() > 0;
    // Cleared first, so that abortFetch(), called from fail(), finds nothing left to abort.
    m_reply = nullptr;
    m_probeGuard.stop();
    reply->deleteLater();
    if (!ok) {
        fail();
        return;
    }
    startMedia();
}

void ZEBComFullRecordPlayer::startMedia()
{
    FramelessWindow* window = FramelessWindow::existing();
    m_player->setPlaybackRate(rateFor(window ? window->fullRecordSpeed() : speed()));
    m_control->slider()->setEnabled(true);
    m_control->setButtonsEnabled(true);
    m_video->show();
    m_player->setPosition(0);
    // A seek asked during the fetch is still pending here. The status changes that follow this
    // call apply it.
    m_player->setMedia(QUrl::fromLocalFile(m_file->fileName()));
    // Fetched while its page was left: it waits, paused, for the page to come back.
    if (isVisible())
        play();
    else
        pause();
}

void ZEBComFullRecordPlayer::dropFile()
{
    // The fetched recording is this player's alone: gone once it is no longer played.
    delete m_file;
    m_file = nullptr;
}

// Safe to run again with nothing loaded. A player error and an invalid status both lead here, so
// listeners must accept more than one loadFailed() for a load. The URL is kept for the retry.
void ZEBComFullRecordPlayer::fail()
{
    abortFetch();
    m_askedPosition = -1;
    m_player->setMedia(QMediaContent());
    dropFile();
    m_video->hide();
    m_error->show();
    m_control->setButtonsEnabled(false);
    m_control->slider()->setEnabled(false);
    m_control->setPosition(0);
    m_control->positionLabel()->setText(QStringLiteral("0:00"));
    m_control->durationLabel()->setText(QStringLiteral("0:00"));
    emit loadFailed();
}

void ZEBComFullRecordPlayer::play()
{
    ZEBFullRecordPlayerBase::play();
    m_player->setPlaybackRate(rateFor(speed()));
    // While a fetch runs there is no media yet, so the player is left alone; startMedia() calls
    // play() again once the file is ready, if the page is visible.
    if (!m_player->media().isNull())
        m_player->play();
}

void ZEBComFullRecordPlayer::pause()
{
    ZEBFullRecordPlayerBase::pause();
    m_player->pause();
}

// Unlike pause(), gives up the fetch, the pending seek and the file. Playing again takes a new
// loadUrl(), as play() finds no media.
void ZEBComFullRecordPlayer::stop()
{
    abortFetch();
    ZEBFullRecordPlayerBase::pause();
    m_askedPosition = -1;
    m_player->stop();
    m_player->setMedia(QMediaContent());
    dropFile();
}

void ZEBComFullRecordPlayer::togglePlay()
{
    if (m_player->state() == QMediaPlayer::PlayingState)
        pause();
    else
        play();
}

void ZEBComFullRecordPlayer::rewind()
{
    // From 12000 ms this goes to 7000; from 3000 it stops at 0.
    setPosition(int(qMax<qint64>(0, m_player->position() - kSkipMs)));
}

void ZEBComFullRecordPlayer::fastforward()
{
    const qint64 duration = m_player->duration();
    // At 58000 ms of 60000 the target 63000 is cut to 60000. The inner qMax keeps the upper bound
    // from falling below the lower one when the duration is not known.
    setPosition(int(qBound<qint64>(0, m_player->position() + kSkipMs, qMax<qint64>(0, duration))));
}

void ZEBComFullRecordPlayer::setPosition(int position)
{
    m_control->setTimeText(position);
    // Clamped because a negative value means that no seek is pending. A newer seek simply replaces
    // one still waiting.
    m_askedPosition = qMax(0, position);
    applyAskedPosition();
}

void ZEBComFullRecordPlayer::applyAskedPosition()
{
    // Without media the position stays stored, so a seek made during a fetch is not lost.
    if (m_askedPosition < 0 || m_player->media().isNull())
        return;
    m_player->setPosition(m_askedPosition);
    // Taken once the loaded media can seek and the player reports the position asked; until then
    // it is asked again on the player's next change, or shortly (a paused player reports none).
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    const bool loaded = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia
        || status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::EndOfMedia;
    const bool stopped = m_player->state() == QMediaPlayer::StoppedState;
    // With 60000 asked, a report of 59600 is 400 off and ends the seek; 59000 is 1000 off and
    // leads to another try.
    if (loaded && m_player->isSeekable() && !stopped && qAbs(m_player->position() - m_askedPosition) <= kSeekSlackMs) {
        m_askedPosition = -1;
        m_seekRetry.stop();
        return;
    }
    // Stopped, the player keeps the position for its start, when it is asked again.
    if (stopped) {
        m_seekRetry.stop();
        return;
    }
    // Restarting the single-shot timer leaves at most one retry waiting. If a stop or a new load
    // clears the seek meanwhile, the late call returns at the first test.
    m_seekRetry.start(timings().seekRetryMs);
}

void ZEBComFullRecordPlayer::applySpeed(ZEBPlayerControl::SpeedRate rate)
{
    // Stored as well as applied, because play() sets the rate from speed() each time.
    setSpeed(rate);
    m_player->setPlaybackRate(rateFor(rate));
}

void ZEBComFullRecordPlayer::onState(QMediaPlayer::State state)
{
    // The button follows what the player really does, so it also changes when the recording ends
    // by itself.
    m_control->setPlaying(state == QMediaPlayer::PlayingState);
}

void ZEBComFullRecordPlayer::onStatus(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::InvalidMedia) {
        // Loading, stalled, buffering and end of media are what reach the branch below; loaded and
        // buffered need nothing there, as startMedia() has already shown the video and enabled the
        // buttons.
        fail();
    } else if (status != QMediaPlayer::NoMedia && status != QMediaPlayer::UnknownMediaStatus
               && status != QMediaPlayer::LoadedMedia && status != QMediaPlayer::BufferedMedia) {
        m_video->show();
        m_control->setButtonsEnabled(true);
    }
    // Relayed last, so a listener told of invalid media finds the error page already up.
    emit mediaStatusChanged(status);
}
