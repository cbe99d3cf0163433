/*
 * Covers its parent with a tinted sheet, a centred plus sign and an optional highlight. The
 * setters store a value and emit a signal, and the connected slots turn it into colours and
 * visibility. Geometry is taken from the parent only in slShow(), so that call comes before a
 * status change that must fit the highlight to the cell.
 */
#include "ZEBGridUIDragOut.h"

#include "ZEBResourcePaths.h"

#include <QLabel>
#include <QStackedLayout>

ZEBGridUIDragOut::ZEBGridUIDragOut(QWidget* parent)
    : IZEBWidget(parent)
{
    initialize();
}

void ZEBGridUIDragOut::initUi()
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_stack->addWidget(new QWidget(this));
    m_icon = new QLabel(this);
    m_icon->setScaledContents(true);
    m_icon->setFixedSize(40, 40);
    m_icon->setStyleSheet(QStringLiteral("background-color: transparent"));
    m_icon->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_Add16"))));
    // Created after the icon, so it is stacked above it; neither is in the layout, hence both are
    // placed by hand.
    m_highlight = new QLabel(this);
    m_highlight->setStyleSheet(QStringLiteral("background-color: #1affffff"));
    m_highlight->hide();
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

void ZEBGridUIDragOut::initConnections()
{
    connect(this, &ZEBGridUIDragOut::modeChanged, this, &ZEBGridUIDragOut::_sl_modeChanged);
    connect(this, &ZEBGridUIDragOut::statusChanged, this, &ZEBGridUIDragOut::_sl_statusChanged);
}

void ZEBGridUIDragOut::setMode(eDragMode mode)
{
    m_mode = mode;
    emit modeChanged();
}

void ZEBGridUIDragOut::setStatus(eDragStatus status)
{
    m_status = status;
    emit statusChanged();
}

void ZEBGridUIDragOut::_sl_modeChanged()
{
    // Over a camera the picture is dimmed; over an empty cell the hint takes the cell's colour.
    setStyleSheet(QStringLiteral("background-color: %1")
                      .arg(m_mode == OverCamera ? QStringLiteral("#99000000") : QStringLiteral("#1a1b1d")));
}

void ZEBGridUIDragOut::_sl_statusChanged()
{
    m_highlight->resize(size());
    m_highlight->setVisible(m_status == Over);
}

void ZEBGridUIDragOut::slShow()
{
    if (QWidget* parent = parentWidget())
        resize(parent->size());
    m_icon->move((width() - m_icon->width()) / 2, (height() - m_icon->height()) / 2);
    setVisible(true);
    move(0, 0);
    show();
    raise();
}

void ZEBGridUIDragOut::slHide()
{
    hide();
}
