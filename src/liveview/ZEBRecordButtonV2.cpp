#include "ZEBRecordButtonV2.h"

#include "ZEBOwnedOverlay.h"
#include "ZEBResourcePaths.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Length of one displayed second; tests shorten it.
int g_secondMs = ZEBRecordButtonV2::kTickMs;
ZEBRecordButtonV2::Placement g_placement;
} // namespace

ZEBRecordButtonV2::ZEBRecordButtonV2(QWidget* parent)
    : QWidget(parent)
    , m_homeParent(parent)
{
    m_text = new QLabel(this);
    m_text->setStyleSheet(QStringLiteral("font-size: 14px;font-weight: normal;font-style: normal;text-align: left;"
                                         "color: #ffffff;opacity: 0.8;background-color: transparent;"));
    m_dot = new QLabel(this);
    m_dot->setFixedSize(8, 8);
    m_dot->setStyleSheet(QStringLiteral("background-color: #ef6565;border-radius: 4px;"));
    m_stopIcon = new QLabel(this);
    m_stopIcon->setScaledContents(true);
    m_stopIcon->setFixedSize(24, 24);
    m_stopIcon->setStyleSheet(QStringLiteral("background-color: transparent;"));
    m_stopIcon->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_Stop"))));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(14);
    layout->addWidget(m_dot);
    layout->addSpacing(12);
    layout->addWidget(m_text);
    layout->addStretch();
    layout->addWidget(m_stopIcon);
    layout->addSpacing(6);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_uiTimer.setInterval(kTickMs);
    m_processTimer.setSingleShot(true);
    connect(&m_uiTimer, &QTimer::timeout, this, &ZEBRecordButtonV2::slUiTimeout);
    connect(&m_processTimer, &QTimer::timeout, this, &ZEBRecordButtonV2::slProcessTimeout);
    connect(this, &ZEBRecordButtonV2::snIsPipChanged, this, &ZEBRecordButtonV2::slIsPipChanged);
    installEventFilter(this);
    // Over the small window it is a window of its own that belongs to the small window, and with it
    // to the main window: above them, below other programs, minimised with the main window.
    ZEBOwnedOverlay::follow(this);
    hide();
}

void ZEBRecordButtonV2::setCountdownMsForTest(int ms)
{
    g_secondMs = ms > 0 ? qMax(1, ms / (kRecordMs / kTickMs)) : kTickMs;
}

void ZEBRecordButtonV2::setPlacement(const Placement& placement)
{
    g_placement = placement;
}

QString ZEBRecordButtonV2::format(int ms)
{
    return QStringLiteral("%1:%2").arg(ms / 60000).arg((ms % 60000) / 1000, 2, 10, QLatin1Char('0'));
}

QString ZEBRecordButtonV2::text() const
{
    return m_text->text();
}

void ZEBRecordButtonV2::start()
{
    m_remainingMs = kRecordMs;
    m_text->setText(format(m_remainingMs));
    stopTimers();
    // One more second than the display: it shows 0:00 for a whole second before the stop.
    const int ticks = kRecordMs / kTickMs;
    m_uiTimer.start(g_secondMs);
    m_processTimer.start((ticks + 1) * g_secondMs);
    show();
}

bool ZEBRecordButtonV2::isRunning() const
{
    return m_uiTimer.isActive() && m_processTimer.isActive();
}

void ZEBRecordButtonV2::slUiTimeout()
{
    if (m_remainingMs == 0) {
        hide();
        m_uiTimer.stop();
        return;
    }
    m_remainingMs -= kTickMs;
    m_text->setText(format(m_remainingMs));
}

void ZEBRecordButtonV2::slProcessTimeout()
{
    m_processTimer.stop();
    emitStop(true);
}

void ZEBRecordButtonV2::slStop(bool timeOff)
{
    emitStop(timeOff);
}

void ZEBRecordButtonV2::emitStop(bool timeOff)
{
    hide();
    stopTimers();
    emit snStop(timeOff);
}

void ZEBRecordButtonV2::stopTimers()
{
    m_uiTimer.stop();
    m_processTimer.stop();
}

bool ZEBRecordButtonV2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // Only the stop icon stops; the dot and the time are not buttons.
        if (press->button() == Qt::LeftButton && childAt(press->pos()) == m_stopIcon) {
            slStop(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZEBRecordButtonV2::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRect area(QPoint(0, 0), sizeHint());
    if (m_isPip) {
        painter.setOpacity(1.0);
        painter.setBrush(QColor(QStringLiteral("#3c3e42")));
        painter.drawRect(area);
    } else {
        painter.setOpacity(0.1);
        painter.setBrush(QColor(QStringLiteral("#ffffff")));
        painter.drawRoundedRect(area, 20, 20);
    }
    painter.end();
    QWidget::paintEvent(event);
}

void ZEBRecordButtonV2::setIsPip(bool isPip)
{
    if (m_isPip == isPip)
        return;
    m_isPip = isPip;
    emit snIsPipChanged(isPip);
}

void ZEBRecordButtonV2::slIsPipChanged(bool isPip)
{
    QWidget* cell = isPip && g_placement.pipView ? g_placement.pipView() : nullptr;
    if (cell)
        placeInPip(cell);
    else
        leavePip();
}

void ZEBRecordButtonV2::placeInPip(QWidget* cell)
{
    if (!m_pipCell && parentWidget())
        m_homeParent = parentWidget();
    if (m_pipCell)
        disconnect(m_pipCell, nullptr, this, nullptr);
    setParent(cell);
    ZEBOwnedOverlay::becomeWindow(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: transparent;"));
    const QSize hint = sizeHint();
    m_pipPos = QPoint((cell->width() - hint.width()) / 2, cell->height() - hint.height() - 8);
    m_pipCell = cell;
    slFollowPip();
    if (isHidden())
        show();
    // The cell tells when the user dragged the small window.
    if (cell->metaObject()->indexOfSignal("snEMove()") >= 0)
        connect(cell, SIGNAL(snEMove()), this, SLOT(slFollowPip()));
    raise();
}

void ZEBRecordButtonV2::slFollowPip()
{
    if (m_pipCell)
        m_pipPlace.moveTo(this, m_pipCell->mapToGlobal(QPoint(0, 0)) + m_pipPos);
}

void ZEBRecordButtonV2::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_pipCell)
        m_pipPlace.moved(this, event);
}

void ZEBRecordButtonV2::leavePip()
{
    if (m_pipCell)
        disconnect(m_pipCell, nullptr, this, nullptr);
    m_pipCell = nullptr;
    m_pipPlace.forget();
    const bool wasHidden = isHidden();
    setAttribute(Qt::WA_TranslucentBackground, false);
    // The small window's native window has an alpha visual; kept as a child, the header's painting
    // could not reach it (X refuses the depth) and the indicator stayed invisible. It goes, and the
    // header makes whatever window it needs.
    if (isWindow() && testAttribute(Qt::WA_WState_Created))
        destroy();
    ZEBOwnedOverlay::becomeChild(this);
    setStyleSheet(QString());
    if (g_placement.insertTopWidget) {
        g_placement.insertTopWidget(this);
    } else if (m_homeParent && parentWidget() != m_homeParent) {
        setParent(m_homeParent);
        if (auto* box = qobject_cast<QBoxLayout*>(m_homeParent->layout()))
            box->addWidget(this);
    }
    // Back in the header a running indicator stays visible, a stopped one hidden.
    setVisible(!wasHidden);
    update();
}
