/*
 * Builds one fixed-size row of text: a title, a value and perhaps a second value, closed by a line
 * one pixel high. The constructor keeps the full strings and ends with elide(), which puts
 * shortened copies into the labels, so the getters still return the uncut text.
 */
#include "ZEBCameraItem.h"

#include "ZEBPlainLabel.h"
#include "ZEBWidgetHooks.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

ZEBCameraItem::ZEBCameraItem(const QString& title, const QString& value, const QString& secondValue, int height,
                             QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_value(value)
    , m_secondValue(secondValue)
{
    setFixedSize(kWidth, height);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(23);
    QLabel* titleLabel = new ZEBPlainLabel(QStringLiteral("font-size: 16px;color: #CCffffff"), this);
    titleLabel->setObjectName(QStringLiteral("itemTitle"));
    titleLabel->setText(title);
    layout->addWidget(titleLabel);
    layout->addSpacing(6);
    const QString valueStyle = QStringLiteral("font-size: 16px;color: #80ffffff");
    m_valueLabel = new ZEBPlainLabel(valueStyle, this);
    m_valueLabel->setObjectName(QStringLiteral("itemValue"));
    layout->addWidget(m_valueLabel);
    if (!secondValue.isEmpty()) {
        m_secondLabel = new ZEBPlainLabel(valueStyle, this);
        m_secondLabel->setObjectName(QStringLiteral("itemSecondValue"));
        layout->addWidget(m_secondLabel);
    }
    layout->addSpacing(23);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    layout->addWidget(line);
    elide();
}

// Cuts from the stored strings and not from what a label shows, so another call would not shorten
// a text already shortened. The second label is null when its value is empty, and is then skipped.
void ZEBCameraItem::elide()
{
    // The row has no margins: a value label is as wide as the row.
    const auto fit = [](QLabel* label, const QString& text) {
        if (label)
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, kWidth));
    };
    fit(m_valueLabel, m_value);
    fit(m_secondLabel, m_secondValue);
}

void ZEBCameraItem::mousePressEvent(QMouseEvent* event)
{
    // The base handler ignores the press, so it still travels on to the parent widget after the
    // popups are closed.
    ZEBWidgetHooks::closeTitlePopups();
    QWidget::mousePressEvent(event);
}
