/*
 * Wraps text to the widget's width, cuts it at a line limit and reports when the cut appears or
 * disappears. A single layout routine serves both measuring and painting, so the two break lines
 * by the same rules. Painting also adjusts the widget's height and refreshes the elided state, so
 * that state describes the last paint.
 */
#include "ZEBElidedLabel.h"

#include <QPainter>
#include <QTextLayout>

namespace {
// Measuring with a short tail errs towards one more line, so a text ending near a line's end is not cut.
const char kMeasureTail[] = " a a a m m";
}

ZEBElidedLabel::ZEBElidedLabel(QWidget* parent)
    : ZEBElidedLabel(QString(), parent)
{
}

ZEBElidedLabel::ZEBElidedLabel(const QString& text, QWidget* parent)
    : QFrame(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ZEBElidedLabel::setText(const QString& text)
{
    m_text = text;
    update();
}

// Without a painter it only counts lines.
ZEBElidedLabel::Lines ZEBElidedLabel::layoutLines(const QString& text, const QFont& font, QPainter* painter) const
{
    const QFontMetrics metrics = painter ? painter->fontMetrics() : QFontMetrics(font);
    const int spacing = metrics.lineSpacing();
    const int limit = metrics.height() * m_maxLines;
    Lines result;
    int y = 0;
    QTextLayout layout(text, font, painter ? painter->device() : nullptr);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        ++result.count;
        // True when no further line would fit after this one. With height and spacing of 20 and
        // two lines the limit is 40: at y = 0, 40 is not above it; at y = 20, 60 is, so the second
        // line is the last.
        if (y + 2 * spacing > limit) {
            // Takes everything from this line's start, so that elidedText() sees the overflow and
            // adds the ellipsis.
            const QString rest = text.mid(line.textStart());
            if (painter)
                painter->drawText(QPoint(0, y + metrics.ascent()),
                                  metrics.elidedText(rest, Qt::ElideRight, width()));
            // Another line can be created only if text remains beyond the last one, which is what
            // elided means.
            result.elided = layout.createLine().isValid();
            break;
        }
        if (painter)
            line.draw(painter, QPointF(0, y));
        y += spacing;
    }
    layout.endLayout();
    return result;
}

int ZEBElidedLabel::textHeight() const
{
    // Returns early because the measuring tail alone would count as a line.
    if (m_text.isEmpty())
        return 0;
    return layoutLines(m_text + QLatin1String(kMeasureTail), font(), nullptr).count
        * QFontMetrics(font()).height();
}

void ZEBElidedLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const Lines lines = layoutLines(m_text, painter.font(), &painter);
    setFixedHeight(lines.count * painter.fontMetrics().height());
    if (lines.elided != m_elided) {
        // Stored before the signal, so a slot that calls isElided() reads the new value.
        m_elided = lines.elided;
        emit elisionChanged(m_elided);
    }
}
