/*
 * Gives the record players their common frame: a picture area with a control bar below, full
 * screen, and mouse and key handling. buildFrame() has to run first, as it creates the layout and
 * installs the event filter through which clicks, slider moves and full-screen events arrive.
 * These end in calls such as togglePlay(), seekTo() and rewind(). m_fullScreen decides where the
 * picture and the bar live: in this widget's layout, or in a separate window with the bar floating
 * over the picture and hidden by a timer.
 */
#include "ZEBFullRecordPlayerBase.h"

#include "FramelessWindow.h"
#include "ZEBFullRecordTimings.h"
#include "ZEBPlayerTimeToolTip.h"
#include "ZEBResourcePaths.h"

#include <QAction>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The time tip sits above the cursor.
const QPoint kTipOffset(-27, -60);
} // namespace

ZEBFullRecordPlayerBase::ZEBFullRecordPlayerBase(QWidget* parent)
    : QWidget(parent)
{
    m_hideTimer.setSingleShot(true);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (!m_fullScreen)
            return;
        m_control->hide();
        m_control->speedMenu()->hide();
    });
}

// The choice is also stored in the FramelessWindow, and play() reads it back from there, so it
// carries over to another player that starts through play(). Without such a window each player
// keeps its own m_speed.
void ZEBFullRecordPlayerBase::setSpeed(ZEBPlayerControl::SpeedRate rate)
{
    m_speed = rate;
    if (FramelessWindow* window = FramelessWindow::existing())
        window->setFullRecordSpeed(rate);
}

void ZEBFullRecordPlayerBase::play()
{
    if (FramelessWindow* window = FramelessWindow::existing())
        m_speed = window->fullRecordSpeed();
    m_playing = true;
}

void ZEBFullRecordPlayerBase::pause()
{
    m_playing = false;
}

void ZEBFullRecordPlayerBase::exitFullScreen()
{
    // fullScreen() is a toggle, so it may be called only while the mode is on. The test below is
    // about something else: this widget itself being a full-screen window.
    if (m_fullScreen)
        fullScreen();
    if (!isFullScreen())
        return;
    // Normal while still a window: under a window manager its native window would keep the
    // full-screen state into the page.
    showNormal();
    setWindowFlags(windowFlags() & ~Qt::Window);
    // Changing the window flags hides a widget in Qt, so it has to be shown again.
    show();
}

void ZEBFullRecordPlayerBase::fullScreen()
{
    QToolButton* toggle = m_control->fullScreenButton();
    // The cast relies on the QVBoxLayout that buildFrame() installed.
    auto* box = static_cast<QVBoxLayout*>(layout());
    if (m_fullScreen) {
        m_fullScreen = false;
        m_hideTimer.stop();
        // The picture moves between windows of our own; only the empty full-screen window is handed
        // back to the window manager.
        m_videoArea->setParent(this);
        // Positions 0 and 1 with stretches 8 and 1 restore the order of buildFrame(), ahead of the
        // spacer that stayed in the layout.
        box->insertWidget(0, m_videoArea, 8);
        m_videoArea->show();
        m_control->setParent(this);
        box->insertWidget(1, m_control, 1);
        m_control->show();
        m_fullScreenWindow->hide();
        m_fullScreenWindow->setWindowState(Qt::WindowNoState);
        toggle->setIcon(QIcon(imageHome(QStringLiteral("IMG_FullRecordPlayer_FullScreenOn"))));
        m_control->previousButton()->show();
        m_control->nextButton()->show();
        m_control->speedMenu()->hide();
        // Back at the page's size now, not at the screen's until the next layout pass.
        box->activate();
        return;
    }
    m_fullScreen = true;
    if (!m_fullScreenWindow) {
        // A window of its own holds the picture in full screen: the picture's native window never
        // becomes a top-level window itself, so no window manager keeps it framed, full screen or at the
        // top left after it went back into the page.
        m_fullScreenWindow = new QWidget(this, Qt::Window);
        m_fullScreenWindow->setObjectName(QStringLiteral("fullScreenWindow"));
        m_fullScreenWindow->setAttribute(Qt::WA_StyledBackground);
        m_fullScreenWindow->setStyleSheet(QStringLiteral("background:#1a1b1d;"));
        auto* holder = new QVBoxLayout(m_fullScreenWindow);
        holder->setSpacing(0);
        holder->setContentsMargins(0, 0, 0, 0);
        // Brings the window's key presses and its close request to eventFilter(); the other
        // watched widgets got their filter in buildFrame().
        m_fullScreenWindow->installEventFilter(this);
    }
    box->removeWidget(m_videoArea);
    box->removeWidget(m_control);
    m_fullScreenWindow->layout()->addWidget(m_videoArea);
    m_videoArea->show();
    // The bar becomes a child of the picture area without entering its layout, so it floats over
    // the picture and needs placeControl() for its position and width.
    m_control->setParent(m_videoArea);
    m_fullScreenWindow->showFullScreen();
    m_fullScreenWindow->activateWindow();
    m_videoArea->setFocus();
    toggle->setIcon(QIcon(imageHome(QStringLiteral("IMG_FullRecordPlayer_ExitFullScreenOn"))));
    m_control->previousButton()->hide();
    m_control->nextButton()->hide();
    showControlForAWhile();
    // The area may take the screen's size only later; its resize places the bar again.
    QScreen* screen = m_fullScreenWindow->screen();
    placeControl(screen ? screen->geometry().size() : m_videoArea->size());
}

void ZEBFullRecordPlayerBase::placeControl(const QSize& area)
{
    // Across the bottom of the picture, at the bar's own height, above the picture.
    const int height = m_control->height();
    // On an area of 1920 x 1080 a bar 90 high goes to y = 990 and takes the full width.
    m_control->setGeometry(0, area.height() - height, area.width(), height);
    m_control->raise();
}

void ZEBFullRecordPlayerBase::showControlForAWhile()
{
    m_control->show();
    m_control->raise();
    // Starting a running timer begins its time anew, so the bar stays while the mouse keeps moving
    // and goes one full delay after the last move.
    m_hideTimer.start(timings().controlHideMs);
}

// Maps a pixel to a slider value: with a range of 0 to 600 and a width of 300, x = 150 gives 300.
// Positions left or right of the slider give the minimum or maximum, so a drag beyond its ends
// stays in range.
int ZEBFullRecordPlayerBase::sliderValueAt(const QSlider* slider, int x)
{
    return QStyle::sliderValueFromPosition(slider->minimum(), slider->maximum(), x, slider->width());
}

// Returning true keeps the event from the slider, whose own handling would move the knob a second
// time. Hover events return false, so the slider still sees them.
bool ZEBFullRecordPlayerBase::sliderEvent(QSlider* slider, QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverMove: {
        const QPoint at = static_cast<QHoverEvent*>(event)->pos();
        if (slider->rect().contains(at) && slider->isEnabled()) {
            ZEBPlayerTimeToolTip::instance(false, 0, 0)->show(slider->mapToGlobal(at) + kTipOffset,
                                                              ZEBPlayerControl::formatTime(sliderValueAt(slider, at.x())));
        } else {
            ZEBPlayerTimeToolTip::release();
        }
        return false;
    }
    case QEvent::HoverLeave:
        ZEBPlayerTimeToolTip::release();
        return false;
    // The slider goes where the user points, not a page step towards it: the press and a drag move
    // the knob, the release seeks.
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !slider->isEnabled())
            return false;
        // Moves and the release are handled only while this is set, so a drag that did not begin
        // with an accepted left press is left to the slider.
        m_seeking = true;
        slider->setValue(sliderValueAt(slider, mouse->pos().x()));
        m_control->setTimeText(slider->value());
        return true;
    }
    case QEvent::MouseMove:
        if (!m_seeking)
            return false;
        slider->setValue(sliderValueAt(slider, static_cast<QMouseEvent*>(event)->pos().x()));
        m_control->setTimeText(slider->value());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_seeking || mouse->button() != Qt::LeftButton)
            return false;
        m_seeking = false;
        const int value = sliderValueAt(slider, mouse->pos().x());
        slider->setValue(value);
        // The one place that seeks: a drag updates the knob and the time text on the way, but the
        // player jumps once, at the release.
        seekTo(value);
        return true;
    }
    default:
        return false;
    }
}

// The order matters: slider events come first, then clicks on the picture, which work in both
// views, and the rest counts in full screen only. The slider is null-checked because m_control is
// set in buildFrame().
bool ZEBFullRecordPlayerBase::eventFilter(QObject* watched, QEvent* event)
{
    QSlider* slider = m_control ? m_control->slider() : nullptr;
    if (slider && watched == slider)
        return sliderEvent(slider, event);
    // A click on the picture plays or pauses, whenever there is something to play.
    if (event->type() == QEvent::MouseButtonPress && (watched == m_videoArea || watched == m_picture)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The click is consumed below, so the hide delay has to be restarted here.
        if (m_fullScreen)
            m_hideTimer.start(timings().controlHideMs);
        if (m_control->playButton()->isEnabled())
            togglePlay();
        return true;
    }
    if (!m_fullScreen)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_videoArea)
            placeControl(m_videoArea->size());
        break;
    case QEvent::MouseMove:
        if (watched == m_videoArea || watched == m_picture) {
            // These moves arrive without a pressed button because buildFrame() turned on mouse
            // tracking for the area and the picture.
            showControlForAWhile();
            placeControl(m_videoArea->size());
        }
        break;
    case QEvent::Enter:
    case QEvent::MouseButtonPress:
        if (watched == m_control)
            m_hideTimer.start(timings().controlHideMs);
        break;
    case QEvent::KeyPress:
        // The full-screen window is a window of its own: its keys come here.
        if (watched == m_videoArea || watched == m_fullScreenWindow) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
        break;
    case QEvent::Close:
        // Closed by the window manager: back to the embedded view.
        if (watched == m_fullScreenWindow) {
            // The window must survive, as it still holds the picture and the bar. Ignoring the
            // event keeps it open, and fullScreen() moves both back before hiding it.
            event->ignore();
            fullScreen();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// To be called once, before any method that uses m_control or m_videoArea. The picture, the page
// and the control become children here, so Qt deletes them with this widget.
void ZEBFullRecordPlayerBase::buildFrame(QWidget* picture, QWidget* page, ZEBPlayerControl* control)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background: #111113;"));
    setMouseTracking(true);
    m_videoArea = new QWidget(this);
    m_videoArea->setStyleSheet(QStringLiteral("background:#1a1b1d;"));
    m_videoArea->setMouseTracking(true);
    m_videoArea->setFocusPolicy(Qt::StrongFocus);
    m_picture = picture;
    picture->setMouseTracking(true);
    auto* area = new QGridLayout(m_videoArea);
    area->setSpacing(0);
    area->setContentsMargins(0, 0, 0, 0);
    picture->setParent(m_videoArea);
    page->setParent(m_videoArea);
    page->hide();
    area->addWidget(picture, 0, 0);
    // In the same grid cell as the picture, so the page appears centred over it and takes no room
    // of its own.
    area->addWidget(page, 0, 0, Qt::AlignCenter);

    m_control = control;
    m_control->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_videoArea, 8);
    layout->addWidget(m_control, 1);
    // The fixed 100 pixels come off first and the rest is shared 8 to 1: a height of 1000 leaves
    // 900, about 800 for the picture and 100 for the bar, as far as their size limits allow.
    layout->addSpacing(100);

    connect(m_control->speedButton(), &QToolButton::clicked, m_control, &ZEBPlayerControl::showSpeedMenu);
    connect(m_control->slowSpeedAction(), &QAction::triggered, this, [this] { applySpeed(ZEBPlayerControl::Slow); });
    connect(m_control->normalSpeedAction(), &QAction::triggered, this, [this] { applySpeed(ZEBPlayerControl::Normal); });
    connect(m_control->highSpeedAction(), &QAction::triggered, this, [this] { applySpeed(ZEBPlayerControl::Fast); });
    m_control->setButtonsEnabled(false);
    connect(m_control->fullScreenButton(), &QToolButton::clicked, this, &ZEBFullRecordPlayerBase::fullScreen);
    // Without this attribute Qt sends the slider no hover events, and the time tip in
    // sliderEvent() would not appear.
    m_control->slider()->setAttribute(Qt::WA_Hover);
    for (QObject* watched : {static_cast<QObject*>(m_videoArea), static_cast<QObject*>(picture),
                             static_cast<QObject*>(m_control), static_cast<QObject*>(m_control->slider())})
        watched->installEventFilter(this);
}

void ZEBFullRecordPlayerBase::setPreviousEnabled(bool enabled)
{
    m_control->previousButton()->setEnabled(enabled);
    m_control->previousButton()->setIcon(QIcon(imageHome(
        enabled ? QStringLiteral("IMG_FullRecordPlayer_PreviousOn") : QStringLiteral("IMG_FullRecordPlayer_PreviousOff"))));
}

void ZEBFullRecordPlayerBase::setNextEnabled(bool enabled)
{
    m_control->nextButton()->setEnabled(enabled);
    m_control->nextButton()->setIcon(QIcon(
        imageHome(enabled ? QStringLiteral("IMG_FullRecordPlayer_NextOn") : QStringLiteral("IMG_FullRecordPlayer_NextOff"))));
}

// Also called from eventFilter() in full screen, where the keys go to another window. Escape does
// nothing in the embedded view, and keys not listed go to QWidget, which passes them on to the
// parent.
void ZEBFullRecordPlayerBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_fullScreen)
            fullScreen();
        break;
    case Qt::Key_Space:
        togglePlay();
        break;
    case Qt::Key_Left:
        rewind();
        break;
    case Qt::Key_Right:
        skipForward();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
