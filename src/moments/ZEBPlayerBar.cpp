/*
 * Turns clicks, slider movement and player callbacks into one of two playback paths, chosen by the
 * card's kind when the bar is built. For a recording the slider runs in milliseconds, follows
 * durationChanged() and positionChanged(), and seeks go to the card's media player. For an event
 * clip it runs from 0 to 1000: play() asks for a clip by signal, motionStateChanged() delivers the
 * handle, and m_tick then drives updateSlider(). A seek holds that polling back until m_seekSettle
 * fires. A handle of 0 or less means no clip, and the device calls are guarded by it.
 */
#include "ZEBPlayerBar.h"

#include "FramelessWindow.h"
#include "ZEBMomentEntry.h"
#include "ZEBMomentsViewItem.h"
#include "ZEBPlayerTimeToolTip.h"
#include "ZEBPlayerView.h"
#include "ZEBResourcePaths.h"
#include "ZEBSdkPlayback.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPerMille = 1000;
constexpr qint64 kShownLimitMs = 90000;
constexpr qint64 kRecordingStepMs = 5000;

const char kIdleSlider[] =
    "QSlider{margin-left:0px;margin-right:0px;}QSlider::groove:horizontal { height: 3px; background-color: "
    "#80ffffff;margin: 2px 0px;}QSlider::sub-page{margin: 2px 0px;}";
const char kPlayingSlider[] =
    "QSlider{margin-left:0px;margin-right:0px;}QSlider::groove:horizontal { height: 3px; background-color: "
    "#80ffffff;margin: 2px 0px;}QSlider::sub-page{background: rgb(255, 74, 37);margin: 2px "
    "0px;}QSlider::handle:horizontal { background: #dfdfdf; border: 2px solid #dfdfdf;width: 5px;height: "
    "4px;margin-top: -3px;margin-bottom: -3px;border-radius: 4px;}";
const char kSpeedMenu[] =
    "QMenu{padding-right:0px;background: #25272c;color:rgba(255, 255, 255, 0.5);font-size:14px;}QMenu::item "
    "{width:120px;border: 10px solid transparent;}QMenu::indicator:non-exclusive:checked {image: "
    "url(':/Resources/Images/Home/png/IMG_FullRecordCheckSmall@1x.png');}QMenu::item:checked{border: 10px solid "
    "transparent;background-color: rgba(255, 255, 255, 0.1);color: rgba(255, 255, 255, "
    "0.8);}QMenu::item:selected{border: 10px solid transparent;background-color: rgba(255, 255, 255, "
    "0.02);color: rgba(255, 255, 255, 0.8);}QMenu::item:checked:selected{border: 10px solid "
    "transparent;background-color: rgba(255, 255, 255, 0.1);color: rgba(255, 255, 255, 0.8);}";

QString timeText(qint64 ms)
{
    return ZEBPlayerControl::formatTime(ms);
}

QToolButton* toolButton(const QString& icon)
{
    // Made without a parent; the bar owns it once its row is added to the bar's layout. Without
    // NoFocus a click could take the keyboard focus.
    auto* button = new QToolButton;
    button->setIconSize(QSize(32, 32));
    button->setIcon(QIcon(imageHome(icon)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background-color: none;}"));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel* timeLabel()
{
    auto* label = new QLabel(QStringLiteral("0:00"));
    label->setStyleSheet(QStringLiteral("QLabel { color : #CCffffff; font-size:12px;}"));
    label->setAutoFillBackground(false);
    return label;
}
} // namespace

int& ZEBPlayerBar::tickMs()
{
    static int ms = 1000;
    return ms;
}

int& ZEBPlayerBar::seekSettleMs()
{
    static int ms = 500;
    return ms;
}

int ZEBPlayerBar::forwardStep(int lengthMs)
{
    // 15 seconds in per mille of the clip: 15000 ms * 1000 / length. A 60000 ms clip gives 250, a
    // quarter of its length. Clips shorter than 15 seconds give more than 1000, which s_forward()
    // caps.
    return lengthMs > 0 ? int(15000000LL / lengthMs) : 0;
}

int ZEBPlayerBar::rewindStep(int lengthMs)
{
    // 5 seconds in the same unit, rounded down: a 60000 ms clip gives 83, which is 4980 ms.
    return lengthMs > 0 ? int(5000000LL / lengthMs) : 0;
}

// A parent that is not a moments card leaves m_card null, and the bar then behaves as one for an
// event clip.
ZEBPlayerBar::ZEBPlayerBar(QWidget* card)
    : QWidget(card)
    , m_card(qobject_cast<ZEBMomentsViewItem*>(card))
    , m_kind(m_card ? m_card->kind() : int(ZEBMomentEntry::Event))
{
    setFixedHeight(87);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("border-radius: 0px; background-color: #1a1b1d;"));

    m_elapsed = timeLabel();
    m_total = timeLabel();
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setStyleSheet(QLatin1String(kIdleSlider));
    m_slider->setMouseTracking(true);
    // Hover events are sent only with this attribute, and eventFilter() needs them to place the
    // time tooltip.
    m_slider->setAttribute(Qt::WA_Hover);
    m_slider->installEventFilter(this);

    m_playButton = toolButton(QStringLiteral("IMG_FullRecordPlayer_Play"));
    m_rewindButton = toolButton(QStringLiteral("IMG_FullRecordPlayer_RewindOn"));
    m_forwardButton = toolButton(QStringLiteral("IMG_FullRecordPlayer_FastForwardOn"));
    m_speedButton = toolButton(QStringLiteral("IMG_FullRecordPlayer_SpeedOn"));
    m_fullScreenButton = toolButton(QStringLiteral("IMG_FullRecordPlayer_FullScreenOn"));

    const ZEBPlayerControl::SpeedMenu speed = ZEBPlayerControl::createSpeedMenu(this);
    m_speedMenu = speed.menu;
    m_slow = speed.slow;
    m_normal = speed.normal;
    m_high = speed.high;
    m_speedMenu->setStyleSheet(QLatin1String(kSpeedMenu));

    auto* timeRow = new QHBoxLayout;
    timeRow->setContentsMargins(0, 0, 10, 0);
    timeRow->setSpacing(16);
    timeRow->addWidget(m_elapsed);
    timeRow->addWidget(m_slider, 1);
    timeRow->addWidget(m_total);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(m_playButton, 0, Qt::AlignLeft);
    buttonRow->addSpacing(5);
    buttonRow->addWidget(m_rewindButton, 0, Qt::AlignLeft);
    buttonRow->addSpacing(5);
    buttonRow->addWidget(m_forwardButton, 0, Qt::AlignLeft);
    buttonRow->addStretch();
    buttonRow->addWidget(m_speedButton, 0, Qt::AlignRight);
    buttonRow->addWidget(m_fullScreenButton, 0, Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 8);
    layout->setSpacing(0);
    layout->addLayout(timeRow);
    layout->addLayout(buttonRow);

    connect(m_playButton, &QToolButton::clicked, this, &ZEBPlayerBar::play);
    connect(m_rewindButton, &QToolButton::clicked, this, &ZEBPlayerBar::s_rewind);
    connect(m_forwardButton, &QToolButton::clicked, this, &ZEBPlayerBar::s_forward);
    connect(m_speedButton, &QToolButton::clicked, this, &ZEBPlayerBar::showMenuSpeedRate);
    connect(m_slow, &QAction::triggered, this, &ZEBPlayerBar::setSlowSpeed);
    connect(m_normal, &QAction::triggered, this, &ZEBPlayerBar::setNormalSpeed);
    connect(m_high, &QAction::triggered, this, &ZEBPlayerBar::setHighSpeed);
    connect(&m_tick, &QTimer::timeout, this, &ZEBPlayerBar::updateSlider);
    m_seekSettle.setSingleShot(true);
    connect(&m_seekSettle, &QTimer::timeout, this, &ZEBPlayerBar::afterSeek);
}

bool ZEBPlayerBar::isRecording() const
{
    return m_kind == ZEBMomentEntry::Recording;
}

QMediaPlayer* ZEBPlayerBar::media() const
{
    // Null when the card is gone, has no player view or the view has no player; the callers test
    // it before use.
    return m_card && m_card->playerView() ? m_card->playerView()->mediaPlayer() : nullptr;
}

void ZEBPlayerBar::setPlayIcon(bool playing)
{
    m_playButton->setIcon(QIcon(imageHome(playing ? QStringLiteral("IMG_FullRecordPlayer_Pause")
                                                  : QStringLiteral("IMG_FullRecordPlayer_Play"))));
}

void ZEBPlayerBar::setPlayingStyle(bool playing)
{
    m_slider->setStyleSheet(QLatin1String(playing ? kPlayingSlider : kIdleSlider));
}

void ZEBPlayerBar::play()
{
    FramelessWindow::closeTitlePopups();
    if (m_card)
        m_card->announcePlay();
    // The bar keeps no play state for a recording: it only signals, and the icon follows later
    // through mediaStateChanged().
    if (isRecording()) {
        emit sn_startRecord();
        return;
    }
    if (m_playHandle > 0) {
        // An ended clip keeps its handle, so it would pass for a paused one; it has to be started
        // anew rather than resumed.
        if (m_ended) {
            m_ended = false;
            emit sn_startMotion();
            return;
        }
        m_playing = !m_playing;
        if (!m_playing) {
            emit sn_isPlay(false);
            ZEBSdkPlayback::instance()->playControl(m_playHandle, ZEBSdkPlayback::Pause, 0);
            setPlayIcon(false);
            // Polls of a paused clip would read the same position again and again, and
            // updateSlider() would soon take the clip for ended.
            m_tick.stop();
        } else {
            emit sn_isPlay(true);
            ZEBSdkPlayback::instance()->playControl(m_playHandle, ZEBSdkPlayback::Resume, 0);
            setPlayIcon(true);
            m_tick.start(tickMs());
        }
        return;
    }
    // There is no handle yet, but a clip is already being loaded: a second click must not ask for
    // it again.
    if (m_card && m_card->playerView() && m_card->playerView()->isLoading())
        return;
    emit sn_startMotion();
}

void ZEBPlayerBar::motionStateChanged(bool playing, int length, long playHandle)
{
    // State left from the previous clip is cleared here, m_ended too, or a click on play would
    // start the new clip over instead of pausing it.
    m_playHandle = playHandle;
    m_playing = playing;
    m_ended = false;
    m_current = 0;
    m_previous = 0;
    m_unchanged = 0;
    if (playing)
        m_tick.start(tickMs());
    else
        m_tick.stop();
    setPlayIcon(playing);
    setPlayingStyle(true);
    m_slider->setRange(0, kMaxPerMille);
    m_slider->setValue(0);
    // A clip of no length has no steps: forward and rewind then do nothing.
    m_forwardStep = forwardStep(length);
    m_rewindStep = rewindStep(length);
    m_length = qMax(0, length);
    m_elapsedMs = 0;
    m_elapsed->setText(timeText(0));
    m_total->setText(timeText(m_length));
}

void ZEBPlayerBar::updateSlider()
{
    if (m_playHandle <= 0)
        return;
    m_previous = m_current;
    // The device reports a fraction of the clip: 0.5 becomes 500, and for a 60000 ms clip
    // m_elapsedMs becomes 30000.
    const float position = ZEBSdkPlayback::instance()->position(m_playHandle);
    // Past the end reads as the end, so the clip is ended rather than left ticking.
    m_current = qBound(0, int(position * kMaxPerMille), kMaxPerMille);
    m_slider->setValue(m_current);
    // Computed in 64 bits, since length times 1000 passes the int range for clips over about 35
    // minutes.
    m_elapsedMs = qint64(m_length) * m_current / kMaxPerMille;
    m_elapsed->setText(timeText(m_elapsedMs));
    if (m_current == m_previous)
        ++m_unchanged;
    if (m_unchanged >= 3 || m_current == kMaxPerMille)
        endClip();
}

void ZEBPlayerBar::endClip()
{
    m_unchanged = 0;
    m_current = kMaxPerMille;
    emit sn_isPlay(false);
    m_tick.stop();
    // A seek still settling would otherwise fire afterSeek() and resume the clip that has just
    // ended.
    m_seekSettle.stop();
    m_playing = false;
    setPlayIcon(false);
    m_slider->setValue(m_slider->maximum());
    m_elapsedMs = m_length;
    m_elapsed->setText(timeText(m_length));
    m_ended = true;
}

void ZEBPlayerBar::setPosition(int perMille)
{
    if (m_playHandle <= 0) {
        m_slider->setValue(0);
        return;
    }
    // Updated at once, so a second forward or rewind during the settle time adds to the new
    // position and not to the last polled one.
    m_current = qBound(0, perMille, kMaxPerMille);
    // Polling stops while the device seeks, or a poll could put the old position back into
    // m_current and the slider.
    if (m_playing)
        m_tick.stop();
    ZEBSdkPlayback::instance()->setPosition(m_playHandle, float(m_current / 1000.0));
    // The device needs a moment before the clip goes on; the GUI does not wait for it.
    m_seekSettle.start(seekSettleMs());
}

void ZEBPlayerBar::afterSeek()
{
    if (m_playHandle <= 0)
        return;
    // A seek also sets a paused clip playing. A clip that was playing was never paused on the
    // device, so it needs only its tick back.
    if (!m_playing) {
        ZEBSdkPlayback::instance()->playControl(m_playHandle, ZEBSdkPlayback::Resume, 0);
        enterPlaying();
    }
    m_tick.start(tickMs());
}

void ZEBPlayerBar::enterPlaying()
{
    m_playing = true;
    emit sn_isPlay(true);
    setPlayIcon(true);
}

void ZEBPlayerBar::s_forward()
{
    FramelessWindow::closeTitlePopups();
    if (isRecording()) {
        if (QMediaPlayer* player = media())
            player->setPosition(m_lastPosition + kRecordingStepMs);
        return;
    }
    if (m_playHandle > 0 && m_forwardStep > 0)
        setPosition(qMin(m_current + m_forwardStep, kMaxPerMille));
}

void ZEBPlayerBar::s_rewind()
{
    FramelessWindow::closeTitlePopups();
    if (isRecording()) {
        // Without the lower bound a rewind at 3000 ms would ask for -2000.
        if (QMediaPlayer* player = media())
            player->setPosition(qMax<qint64>(0, m_lastPosition - kRecordingStepMs));
        return;
    }
    if (m_playHandle > 0 && m_rewindStep > 0)
        setPosition(qMax(m_current - m_rewindStep, 0));
}

void ZEBPlayerBar::showMenuSpeedRate()
{
    FramelessWindow::closeTitlePopups();
    const FramelessWindow* window = FramelessWindow::existing();
    // Read from the main window and not from this bar, because another bar may have changed it;
    // with no window Normal is ticked.
    const ZEBPlayerControl::SpeedRate rate = window ? window->playerSpeed() : ZEBPlayerControl::Normal;
    m_slow->setChecked(rate == ZEBPlayerControl::Slow);
    m_normal->setChecked(rate == ZEBPlayerControl::Normal);
    m_high->setChecked(rate == ZEBPlayerControl::Fast);
    const QPoint at(m_speedButton->width() / 2 - 130, m_speedButton->height() - 190);
    m_speedMenu->popup(m_speedButton->mapToGlobal(at));
}

void ZEBPlayerBar::setSlowSpeed()
{
    chooseSpeed(m_slow, ZEBPlayerControl::Slow);
}

void ZEBPlayerBar::setNormalSpeed()
{
    chooseSpeed(m_normal, ZEBPlayerControl::Normal);
}

void ZEBPlayerBar::setHighSpeed()
{
    chooseSpeed(m_high, ZEBPlayerControl::Fast);
}

void ZEBPlayerBar::chooseSpeed(QAction* action, ZEBPlayerControl::SpeedRate rate)
{
    // A checkable action toggles itself when clicked, so choosing the current speed again would
    // leave it unchecked without this.
    for (QAction* each : {m_slow, m_normal, m_high})
        each->setChecked(each == action);
    if (isRecording()) {
        if (QMediaPlayer* player = media())
            player->setPlaybackRate(rate == ZEBPlayerControl::Slow ? 0.5 : rate == ZEBPlayerControl::Fast ? 2.0 : 1.0);
    } else if (m_playHandle > 0) {
        // Normal has no command of its own here: it is sent as Fast with 0, while Slow and Fast
        // carry 1.
        if (rate == ZEBPlayerControl::Slow)
            ZEBSdkPlayback::instance()->playControl(m_playHandle, ZEBSdkPlayback::Slow, 1);
        else
            ZEBSdkPlayback::instance()->playControl(m_playHandle, ZEBSdkPlayback::Fast, rate == ZEBPlayerControl::Fast ? 1 : 0);
    }
    if (FramelessWindow* window = FramelessWindow::existing())
        window->setPlayerSpeed(rate);
}

void ZEBPlayerBar::mediaStateChanged(QMediaPlayer::State state)
{
    if (state == QMediaPlayer::PlayingState)
        setPlayingStyle(true);
    setPlayIcon(state == QMediaPlayer::PlayingState);
}

void ZEBPlayerBar::durationChanged(qlonglong duration)
{
    // The slider takes the full duration: for 95000 ms it runs to 95000, while the label shows the
    // time of 90000. A negative duration gives an empty range.
    m_slider->setRange(0, int(qMax<qlonglong>(0, duration)));
    m_mediaLength = duration;
    m_total->setText(timeText(qMin<qint64>(duration, kShownLimitMs)));
}

void ZEBPlayerBar::positionChanged(qlonglong position)
{
    // Until durationChanged() has given a length, m_mediaLength is 0 and positions are held at 0.
    const qint64 value = qMin<qint64>(position, m_mediaLength);
    m_slider->setValue(int(value));
    m_lastPosition = value;
    m_elapsed->setText(timeText(qMin<qint64>(value, kShownLimitMs)));
}

void ZEBPlayerBar::resetMotion()
{
    emit sn_isPlay(false);
    m_tick.stop();
    m_seekSettle.stop();
    m_playing = false;
    // With the handle at 0, updateSlider(), setPosition() and afterSeek() send the device nothing,
    // so the old clip's length and steps can stay.
    m_playHandle = 0;
    setPlayIcon(false);
    m_slider->setValue(m_slider->minimum());
    m_elapsed->setText(QStringLiteral("0:00"));
    setPlayingStyle(false);
}

int ZEBPlayerBar::sliderValueAt(int x) const
{
    // Maps a pixel to the slider's own range: at width 400, x = 100 gives 250 for an event clip.
    // An x outside the slider gives the nearest end.
    return QStyle::sliderValueFromPosition(m_slider->minimum(), m_slider->maximum(), x, m_slider->width());
}

bool ZEBPlayerBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_slider)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // Swallowed, because the wheel would move the knob without seeking.
    case QEvent::Wheel:
        return true;
    case QEvent::HoverMove: {
        const auto* hover = static_cast<QHoverEvent*>(event);
        if (!m_slider->rect().contains(hover->pos())) {
            ZEBPlayerTimeToolTip::release();
            return true;
        }
        const int value = sliderValueAt(hover->pos().x());
        // A recording's slider value is already in ms; for an event clip of 60000 ms the value 250
        // becomes 15000.
        const qint64 ms = isRecording() ? qint64(value) : qint64(m_length) * value / kMaxPerMille;
        if (QPointer<ZEBPlayerTimeToolTip> tip = ZEBPlayerTimeToolTip::instance(false, 0, 0))
            tip->show(QCursor::pos() + QPoint(-27, -60), timeText(ms));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        FramelessWindow::closeTitlePopups();
        const int value = sliderValueAt(static_cast<QMouseEvent*>(event)->pos().x());
        if (isRecording()) {
            if (QMediaPlayer* player = media())
                player->setPosition(value);
        } else {
            setPosition(value);
        }
        // The slider sees the release too, or a press on its groove keeps paging towards the end and a
        // dragged knob stays down; it accepts the event, so it goes no further.
        m_slider->setValue(value);
        return false;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
