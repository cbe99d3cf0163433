#include "ZEBPlayerControl.h"

#include "ZEBResourcePaths.h"
#include "ZEBWidgetHooks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kSliderOn =
    "QSlider::groove:horizontal { height: 3px; background-color: #80ffffff;margin: 2px 0px;}"
    "QSlider::sub-page{background: rgb(255, 74, 37);margin: 2px 0px;}"
    "QSlider::handle:horizontal { background: #dfdfdf; border: 2px solid #dfdfdf;width: 5px;height: 4px;"
    "margin-top: -3px;margin-bottom: -3px;border-radius: 4px;}";
// No coloured part and no handle while nothing can be played.
const char* const kSliderOff =
    "QSlider::groove:horizontal { height: 3px; background-color: #80ffffff;margin: 0px 0px;}"
    "QSlider::sub-page{margin: 2px 0px;}"
    "QSlider::handle:horizontal { background: #dfdfdf; border: 0px solid #dfdfdf;width: 0px;height: 0px;"
    "margin-top: -3px;margin-bottom: -3px;border-radius: 4px;}";
const char* const kSpeedMenu =
    "QMenu{border:1px solid transparent; border-radius:3px; padding-top:5px; padding-bottom:5px; padding-right:0px;"
    " background-color:#25272c; color:rgba(255, 255, 255, 0.5); font-size:14px;}"
    "QMenu::item{width:130px; height:30px; border-top:10px solid transparent; border-bottom:10px solid transparent;"
    " border-left:20px solid transparent; border-right:20px solid transparent; margin-right:1px;}"
    "QMenu::indicator:checked{image:url(':/Resources/Images/Home/png/IMG_FullRecordCheckSmall@1x.png');}"
    "QMenu::item:checked{background-color:rgba(255, 255, 255, 0.1); color:rgba(255, 255, 255, 0.8);}"
    "QMenu::item:selected{background-color:rgba(255, 255, 255, 0.02); color:rgba(255, 255, 255, 0.8);}";

void setIcon(QToolButton* button, const char* name)
{
    button->setIcon(QIcon(imageHome(QLatin1String(name))));
}

constexpr int kTimeWidth = 38;
constexpr int kTimeHeight = 25;

// A time label 38 px wide, wider when its text needs it: "1:02:05" does not fit 38 px. Its width follows
// every text it is given, also texts set by the players straight on the label.
class TimeLabel : public QLabel
{
public:
    explicit TimeLabel(QWidget* parent)
        : QLabel(QStringLiteral("00:00"), parent)
    {
        setFixedHeight(kTimeHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        resize(kTimeWidth, kTimeHeight);
    }

    QSize sizeHint() const override { return QSize(qMax(kTimeWidth, QLabel::sizeHint().width()), kTimeHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

ZEBPlayerControl::ZEBPlayerControl()
    : QWidget(nullptr)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background:#1a1b1d;"));
    setFixedHeight(87);

    m_position = timeLabel();
    m_duration = timeLabel();
    m_play = toolButton(QString());
    m_rewind = toolButton(QString());
    m_fastForward = toolButton(QString());
    m_previous = toolButton(QStringLiteral("IMG_FullRecordPlayer_PreviousOn"));
    m_next = toolButton(QStringLiteral("IMG_FullRecordPlayer_NextOn"));
    m_speed = toolButton(QStringLiteral("IMG_FullRecordPlayer_SpeedOn"));
    m_fullScreen = toolButton(QStringLiteral("IMG_FullRecordPlayer_FullScreenOn"));

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setStyleSheet(QStringLiteral("QSlider{margin-left:0px;margin-right:0px;}") + QLatin1String(kSliderOn));

    const SpeedMenu speed = createSpeedMenu(this);
    m_speedMenu = speed.menu;
    m_slowAction = speed.slow;
    m_normalAction = speed.normal;
    m_highAction = speed.high;
    m_speedMenu->setFocusPolicy(Qt::NoFocus);
    m_speedMenu->setStyleSheet(QLatin1String(kSpeedMenu));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 10, 7, 0);
    top->addWidget(m_position);
    top->addSpacing(5);
    top->addWidget(m_slider, 1);
    top->addSpacing(5);
    top->addWidget(m_duration);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 0, 4, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_play, 0, Qt::AlignLeft);
    bottom->addSpacing(4);
    bottom->addWidget(m_rewind, 0, Qt::AlignLeft);
    bottom->addSpacing(4);
    bottom->addWidget(m_fastForward, 0, Qt::AlignLeft);
    bottom->addStretch();
    bottom->addWidget(m_previous, 0, Qt::AlignRight);
    bottom->addSpacing(3);
    bottom->addWidget(m_next, 0, Qt::AlignRight);
    bottom->addSpacing(3);
    bottom->addWidget(m_speed, 0, Qt::AlignRight);
    bottom->addSpacing(3);
    bottom->addWidget(m_fullScreen, 0, Qt::AlignRight);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addLayout(bottom);

    setButtonsEnabled(true);
}

ZEBPlayerControl::SpeedMenu ZEBPlayerControl::createSpeedMenu(QWidget* parent)
{
    SpeedMenu speed;
    speed.menu = new QMenu(parent);
    speed.menu->setLayoutDirection(Qt::RightToLeft);
    speed.slow = speed.menu->addAction(QString::fromUtf8("Chậm (0.5x)"));
    speed.normal = speed.menu->addAction(QString::fromUtf8("Bình Thường"));
    speed.high = speed.menu->addAction(QString::fromUtf8("Nhanh (2x)"));
    for (QAction* action : {speed.slow, speed.normal, speed.high})
        action->setCheckable(true);
    speed.normal->setChecked(true);
    return speed;
}

QToolButton* ZEBPlayerControl::toolButton(const QString& icon)
{
    auto* button = new QToolButton(this);
    button->setIconSize(QSize(32, 32));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background-color: rgba(0,0,0,0%);}"));
    button->setFocusPolicy(Qt::NoFocus);
    if (!icon.isEmpty())
        button->setIcon(QIcon(imageHome(icon)));
    return button;
}

QLabel* ZEBPlayerControl::timeLabel()
{
    auto* label = new TimeLabel(this);
    label->setStyleSheet(
        QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.8); margin-bottom:2px;font-size:12px;}"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString ZEBPlayerControl::formatTime(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(ms, 0) / 1000;
    const qint64 hours = seconds / 3600;
    const int minutes = int(seconds / 60 % 60);
    const int secs = int(seconds % 60);
    if (hours > 0) {
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secs, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
}

void ZEBPlayerControl::setButtonsEnabled(bool enabled)
{
    for (QToolButton* button : {m_play, m_rewind, m_fastForward})
        button->setEnabled(enabled);
    if (enabled) {
        setIcon(m_play, "IMG_FullRecordPlayer_Play");
        setIcon(m_rewind, "IMG_FullRecordPlayer_RewindOn");
        setIcon(m_fastForward, "IMG_FullRecordPlayer_FastForwardOn");
        m_slider->setStyleSheet(QLatin1String(kSliderOn));
    } else {
        setIcon(m_play, "IMG_FullRecordPlayer_PlayOff");
        setIcon(m_rewind, "IMG_FullRecordPlayer_RewindOff");
        setIcon(m_fastForward, "IMG_FullRecordPlayer_FastForwardOff");
        m_slider->setStyleSheet(QLatin1String(kSliderOff));
    }
}

void ZEBPlayerControl::setPlaying(bool playing)
{
    setIcon(m_play, playing ? "IMG_FullRecordPlayer_Pause" : "IMG_FullRecordPlayer_Play");
    m_play->setEnabled(true);
}

void ZEBPlayerControl::setDuration(int ms)
{
    m_duration->setText(formatTime(ms));
    m_slider->setMaximum(ms);
}

void ZEBPlayerControl::setTimeText(int ms)
{
    m_position->setText(formatTime(ms));
}

void ZEBPlayerControl::setPosition(int ms)
{
    m_slider->setValue(ms);
}

void ZEBPlayerControl::checkSpeed(QAction* action)
{
    for (QAction* each : {m_slowAction, m_normalAction, m_highAction})
        each->setChecked(each == action);
}

void ZEBPlayerControl::selectSlowSpeed()
{
    checkSpeed(m_slowAction);
    ZEBWidgetHooks::setFullRecordSpeed(Slow);
}

void ZEBPlayerControl::selectNormalSpeed()
{
    checkSpeed(m_normalAction);
    ZEBWidgetHooks::setFullRecordSpeed(Normal);
}

void ZEBPlayerControl::selectHighSpeed()
{
    checkSpeed(m_highAction);
    ZEBWidgetHooks::setFullRecordSpeed(Fast);
}

void ZEBPlayerControl::showSpeedMenu()
{
    switch (ZEBWidgetHooks::fullRecordSpeed()) {
    case Slow:
        checkSpeed(m_slowAction);
        break;
    case Normal:
        checkSpeed(m_normalAction);
        break;
    case Fast:
        checkSpeed(m_highAction);
        break;
    default:
        break;
    }
    const QPoint anchor(m_speed->width() / 2 - 173, m_speed->height() - 230);
    m_speedMenu->exec(m_speed->mapToGlobal(anchor));
}
