/*
 * Shows either a text or a spinner and reports presses on it as debounced clicks. The active flag
 * gates the mouse handlers: while it is off, hovering changes no colour and a press starts no
 * timer. Loading is separate from it and only swaps which of the two labels is visible. The press
 * counter is shared by all instances in the process, so the latest press anywhere decides which
 * pending click survives.
 */
#include "ZEBComRefesh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QTimer>

namespace {
// Shared by every refresh label: a press anywhere cancels the pending click of an earlier one.
int g_clicks = 0;

// Colours are #AARRGGBB, so the three styles are white at different opacities: 0x80 is about 50%,
// 0xCC 80% and 0x33 20%.
QString textStyle(const char* colour)
{
    return QStringLiteral("font-size: 16px;font-weight: normal;font-style: normal;line-height: 1.38;"
                          "text-align: center;color: %1;")
        .arg(QLatin1String(colour));
}
} // namespace

ZEBComRefesh::ZEBComRefesh(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_normalStyle(textStyle("#80ffffff"))
    , m_hoverStyle(textStyle("#CCffffff"))
    , m_inactiveStyle(textStyle("#33ffffff"))
{
    m_text = new QLabel(text, this);
    m_spinner = new QLabel(this);
    m_movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), this);
    m_movie->setScaledSize(QSize(25, 25));
    m_spinner->setMovie(m_movie);
    m_movie->start();

    m_layout = new QHBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_text);
    m_layout->addWidget(m_spinner);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_spinner->hide();
    m_text->show();
    // Matches the initial m_active of false; the owner has to call setActive(true) before presses
    // count.
    m_text->setStyleSheet(m_inactiveStyle);
}

void ZEBComRefesh::setActive(bool active)
{
    m_active = active;
    m_text->setStyleSheet(active ? m_normalStyle : m_inactiveStyle);
}

void ZEBComRefesh::setLoading(bool loading)
{
    // Hiding both first means that the two labels never take up room side by side.
    m_text->hide();
    m_spinner->hide();
    (loading ? m_spinner : m_text)->show();
}

void ZEBComRefesh::enterEvent(QEvent* event)
{
    if (!m_active)
        return;
    QWidget::enterEvent(event);
    m_text->setStyleSheet(m_hoverStyle);
}

void ZEBComRefesh::leaveEvent(QEvent* event)
{
    if (!m_active)
        return;
    QWidget::leaveEvent(event);
    m_text->setStyleSheet(m_normalStyle);
}

void ZEBComRefesh::mousePressEvent(QMouseEvent* event)
{
    if (!m_active)
        return;
    QWidget::mousePressEvent(event);
    // Each press remembers its own number, and its timer emits only if no later press raised the
    // counter. Presses at 0 and 200 ms get 1 and 2: at 300 ms the first timer sees 2 and stays
    // silent, at 500 ms the second one emits.
    const int press = ++g_clicks;
    QTimer::singleShot(kDebounceMs, this, [this, press]() {
        if (g_clicks == press)
            emit clicked();
    });
}
