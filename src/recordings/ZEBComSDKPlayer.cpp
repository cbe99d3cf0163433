/*
 * Plays a recording stored on the camera by asking the device SDK to draw it into a video widget,
 * and keeps the control bar in step by polling. setRecord() must hand over the file before
 * startPlay(), which works out its length, obtains a play handle and starts the position timer;
 * tick() then moves the slider, notices a lost login and detects the end. A handle above 0 means
 * the SDK has a file open, and the controls send it commands only then. The SDK gives positions as
 * a fraction of the file, so they are converted to and from milliseconds.
 */
#include "ZEBComSDKPlayer.h"

#include "FramelessWindow.h"
#include "media/VideoFrameWidget.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBComFullRecordError.h"
#include "ZEBComSDKPlayerControl.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordAnrSearch.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBResourcePaths.h"
#include "ZEBSdkPlayback.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr qint64 kForwardMs = 15000;
constexpr qint64 kRewindMs = 5000;
} // namespace

QMap<int, long>& ZEBComSDKPlayer::playHandles()
{
    static QMap<int, long> handles;
    return handles;
}

// A file of 30000 ms ends at 28200 and one of 240000 ms at 239000; lengths between the two limits
// are kept whole, so 60000 stays 60000. tick() takes off a further second when it tests for the
// end.
qint64 ZEBComSDKPlayer::endPositionFor(qint64 durationMs)
{
    if (durationMs <= 30000)
        return durationMs * 94 / 100;
    if (durationMs > 239999)
        return durationMs - 1000;
    return durationMs;
}

qint64 ZEBComSDKPlayer::positionFor(double fraction, qint64 durationMs)
{
    // Converting NaN or infinity to an integer is undefined, so such fractions are refused before
    // the clamp. With 60000 ms, 0.25 gives 15000 and 1.2 is held at 60000.
    if (durationMs <= 0 || !std::isfinite(fraction))
        return 0;
    return qint64(double(durationMs) * qBound(0.0, fraction, 1.0));
}

double ZEBComSDKPlayer::fractionFor(qint64 positionMs, qint64 durationMs)
{
    if (durationMs <= 0)
        return 0.0;
    // The division must be done in doubles: as integers, 15000 / 60000 would give 0 instead of
    // 0.25.
    return qBound(0.0, double(positionMs) / double(durationMs), 1.0);
}

ZEBComSDKPlayer::ZEBComSDKPlayer(QWidget* parent)
    : ZEBFullRecordPlayerBase(parent)
{
    m_video = new VideoFrameWidget;
    m_video->setMouseTracking(true);
    m_offline = new ZEBComFullRecordError(nullptr, ZEBComFullRecordError::CameraOffline);
    buildFrame(m_video, m_offline, new ZEBComSDKPlayerControl);
    // Read only after buildFrame() has been given the new control bar.
    m_control = control();

    m_positionTimer.setInterval(timings().sdkPositionMs);
    // The end signal goes out once, a pause after tick() has seen the end, unless pause(), stop()
    // or a new start cancels it first.
    m_endTimer.setSingleShot(true);
    connect(&m_positionTimer, &QTimer::timeout, this, &ZEBComSDKPlayer::tick);
    connect(&m_endTimer, &QTimer::timeout, this, [this] { emit onPlayStatusChanged(QMediaPlayer::EndOfMedia); });
    connect(m_control->playButton(), &QToolButton::clicked, this, &ZEBComSDKPlayer::togglePlay);
    connect(m_control->rewindButton(), &QToolButton::clicked, this, &ZEBComSDKPlayer::rewind);
    connect(m_control->fastForwardButton(), &QToolButton::clicked, this, &ZEBComSDKPlayer::forward);
}

ZEBComSDKPlayer::~ZEBComSDKPlayer()
{
    stopHandle();
}

bool ZEBComSDKPlayer::isOffline() const
{
    // isHidden() reflects the explicit hide() and show() calls, so the answer also holds while the
    // whole player is out of view.
    return !m_offline->isHidden();
}

long ZEBComSDKPlayer::currentLogin() const
{
    // The screen forgets its login when the device reports a disconnect: read it afresh every time.
    // Without one, the login a download retry made for this camera serves.
    const long own = ZEBFullRecord::deviceLoginId();
    if (own >= 1)
        return own;
    return ZEBComFullRecordDownloadTask::instance()->loginIdFor(m_serial);
}

// Only stores the record; nothing plays until startPlay(). The file is kept so that play() can
// open it again after a stop.
void ZEBComSDKPlayer::setRecord(const QString& serial, const H264_DVR_FILE_DATA& file)
{
    m_serial = serial;
    m_file = file;
    m_hasFile = true;
    m_loginId = currentLogin();
}

void ZEBComSDKPlayer::stopHandle()
{
    m_positionTimer.stop();
    m_endTimer.stop();
    if (m_handle > 0)
        ZEBSdkPlayback::instance()->stopFile(m_handle);
    // With the handle at 0 a second call has nothing to stop, and the next play() opens the file
    // anew instead of resuming it.
    m_handle = 0;
}

// Ends what played before, then may return without playing: no login or file, a page that is not
// shown, or a refused playFile(). In each case m_handle is 0 and m_playing false, so a later
// play() comes back here and tries again.
void ZEBComSDKPlayer::startPlay(int curPos, long loginId)
{
    m_index = curPos;
    m_loginId = loginId >= 1 ? loginId : ZEBComFullRecordDownloadTask::instance()->loginIdFor(m_serial);
    m_lastForward = 0;
    m_lastRewind = 0;
    m_position = 0;
    stopHandle();
    if (m_loginId < 1 || !m_hasFile) {
        setCameraOffStatus();
        m_playing = false;
        return;
    }
    const QDateTime begin = ZEBFullRecordAnrSearch::timeOf(m_file.begin);
    const QDateTime end = ZEBFullRecordAnrSearch::timeOf(m_file.end);
    // An unreadable time, or an end before the begin, gives a length of 0, with which forward()
    // and rewind() do nothing.
    m_duration = begin.isValid() && end.isValid() ? qMax<qint64>(0, begin.msecsTo(end)) : 0;
    m_endPosition = endPositionFor(m_duration);
    m_control->setDuration(int(m_endPosition));
    m_control->setPosition(0);
    m_control->setTimeText(0);

    if (!isVisible()) {
        // Its page is not shown: nothing plays; play() starts it when the page comes back.
        m_control->setPlaying(false);
        m_playing = false;
        return;
    }
    // The window id goes into a copy, so m_file stays as setRecord() received it and each start
    // asks the video widget for its id again.
    H264_DVR_FILE_DATA file = m_file;
    file.window = static_cast<uint32_t>(m_video->videoWindowId());
    ZEBSdkPlayback* sdk = ZEBSdkPlayback::instance();
    m_handle = sdk->playFile(m_loginId, file, m_index);
    // The rows read this: a record that did not play offers no download.
    playHandles().insert(m_index, m_handle);
    if (m_handle < 1) {
        m_handle = 0;
        setCameraOffStatus();
        m_playing = false;
        return;
    }
    FramelessWindow* window = FramelessWindow::existing();
    // Must come after m_handle is set, because applySpeed() sends nothing without a handle.
    applySpeed(window ? window->fullRecordSpeed() : speed());
    setCameraOnStatus();
    m_control->setPlaying(true);
    m_playing = true;
    ZEBFullRecordPlayerBase::play();
    m_positionTimer.start();
}

void ZEBComSDKPlayer::applySpeed(ZEBPlayerControl::SpeedRate rate)
{
    // The rate is stored even when no file is open; only the SDK command depends on the handle.
    // Rates other than Slow go out as the Fast command, with 1 for Fast and 0 for the rest.
    setSpeed(rate);
    if (m_handle < 1)
        return;
    if (rate == ZEBPlayerControl::Slow)
        ZEBSdkPlayback::instance()->playControl(m_handle, ZEBSdkPlayback::Slow, 1);
    else
        ZEBSdkPlayback::instance()->playControl(m_handle, ZEBSdkPlayback::Fast, rate == ZEBPlayerControl::Fast ? 1 : 0);
}

void ZEBComSDKPlayer::togglePlay()
{
    if (m_playing)
        pause();
    else
        play();
}

void ZEBComSDKPlayer::play()
{
    ZEBFullRecordPlayerBase::play();
    if (m_handle < 1) {
        startPlay(m_index, currentLogin());
        return;
    }
    ZEBSdkPlayback::instance()->playControl(m_handle, ZEBSdkPlayback::Resume, 0);
    m_control->setPlaying(true);
    m_playing = true;
    m_positionTimer.start();
}

void ZEBComSDKPlayer::pause()
{
    ZEBFullRecordPlayerBase::pause();
    if (m_handle > 0 && m_playing)
        ZEBSdkPlayback::instance()->playControl(m_handle, ZEBSdkPlayback::Pause, 0);
    m_control->setPlaying(false);
    m_playing = false;
    m_positionTimer.stop();
    // The end may already have been seen. Dropping the pending signal keeps a paused record from
    // moving the list on; after play() the next tick finds the end again and restarts the timer.
    m_endTimer.stop();
}

void ZEBComSDKPlayer::stop()
{
    stopHandle();
    ZEBFullRecordPlayerBase::pause();
    m_control->setPlaying(false);
    m_playing = false;
}

void ZEBComSDKPlayer::tick()
{
    m_loginId = currentLogin();
    if (m_loginId < 1) {
        // The device went away: nothing more will play.
        stopHandle();
        m_playing = false;
        m_control->setDuration(0);
        setCameraOffStatus();
        emit onPlayStatusChanged(QMediaPlayer::InvalidMedia);
        return;
    }
    if (m_handle < 1)
        return;
    m_position = positionFor(double(ZEBSdkPlayback::instance()->position(m_handle)), m_duration);
    // While the user drags the slider, polling must not pull it back.
    if (!isSeeking()) {
        m_control->setPosition(int(m_position));
        m_control->setTimeText(int(m_position));
    }
    // The slider's range stops at m_endPosition, so it is pushed to the full end here. For a 60000
    // ms file this happens from 59000 on.
    if (m_position >= m_endPosition - 1000) {
        m_control->setPosition(int(m_endPosition));
        m_positionTimer.stop();
        m_endTimer.start(timings().sdkEndPauseMs);
    }
}

void ZEBComSDKPlayer::forward()
{
    if (m_handle < 1 || m_duration <= 0)
        return;
    const double p = double(ZEBSdkPlayback::instance()->position(m_handle));
    // Further clicks are ignored until the reported position has moved past that of the last
    // accepted jump. In a 60000 ms file a jump adds 0.25, so 0.5 becomes 0.75.
    if (p > m_lastForward) {
        ZEBSdkPlayback::instance()->setPosition(m_handle, float(qBound(0.0, p + double(kForwardMs) / double(m_duration), 1.0)));
        m_lastForward = p;
    }
}

void ZEBComSDKPlayer::rewind()
{
    if (m_handle < 1 || m_duration <= 0)
        return;
    ZEBSdkPlayback* sdk = ZEBSdkPlayback::instance();
    const double p = double(sdk->position(m_handle));
    double q = p - double(kRewindMs) / double(m_duration);
    if (q <= 0.01) {
        sdk->setPosition(m_handle, 0.0f);
        q = 0;
    }
    // qFuzzyCompare() does not work against 0, hence the 1.0 added to both sides. A click at the
    // same reported position as the last accepted one is skipped.
    if (!qFuzzyCompare(1.0 + p, 1.0 + m_lastRewind)) {
        sdk->setPosition(m_handle, float(q));
        m_lastRewind = p;
    }
}

void ZEBComSDKPlayer::seekTo(qint64 positionMs)
{
    if (m_handle < 1)
        return;
    // The fraction is taken of the whole length, not of m_endPosition, because the SDK measures
    // against the complete file.
    ZEBSdkPlayback::instance()->setPosition(m_handle, float(fractionFor(positionMs, m_duration)));
}

void ZEBComSDKPlayer::setCameraOffStatus()
{
    m_video->hide();
    m_offline->show();
    m_control->positionLabel()->setText(QStringLiteral("0:00"));
    m_control->durationLabel()->setText(QStringLiteral("0:00"));
    m_control->setButtonsEnabled(false);
}

void ZEBComSDKPlayer::setCameraOnStatus()
{
    m_offline->hide();
    m_video->show();
    m_control->setButtonsEnabled(true);
}
