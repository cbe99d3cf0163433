/*
 * Builds a badge whose state is settled once, in the constructor: the status picks the dot's
 * gradient, the translated word and the fixed width together, and nothing here changes them
 * afterwards. Both labels are child widgets, so Qt paints them on top of the rounded background
 * that paintEvent fills. The word is kept only in its label, so text() returns it already
 * translated.
 */
#include "ZEBOnOff.h"

#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
QString dotStyle(const char* top, const char* bottom)
{
    // The 10 px are the content alone; the 2 px border on both sides makes 10 + 2 + 2 = 14, so a
    // radius of 7 gives a full circle.
    return QStringLiteral("width: 10px; min-width: 10px; min-height: 10px;max-width:10px; max-height: 10px;"
                          "border-radius: 7px;  border:2px solid transparent;"
                          "background:qlineargradient( x1:0 y1:0, x2:0 y2:1, stop:0 %1, stop:1 %2)")
        .arg(QLatin1String(top), QLatin1String(bottom));
}
} // namespace

ZEBOnOff::ZEBOnOff(int status, QWidget* parent)
    : QWidget(parent)
    , m_online(status != 0)
{
    setObjectName(QStringLiteral("onOff"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);
    m_dot = new QLabel(this);
    m_dot->setObjectName(QStringLiteral("dot"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("state"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("font-size: 14px;color: #CCffffff;background-color:transparent;"));
    layout->addWidget(m_dot);
    layout->addSpacing(6);
    layout->addWidget(m_text);
    ZEBTranslator* translator = ZEBTranslator::instance();
    if (m_online) {
        m_dot->setStyleSheet(dotStyle("#48cfad", "#19a784"));
        m_text->setText(translator->translate(ZEBTranslator::Management, QStringLiteral("lbl_online")));
        setFixedSize(110, 24);
    } else {
        m_dot->setStyleSheet(dotStyle("#fc6e51", "#db391f"));
        m_text->setText(translator->translate(ZEBTranslator::Management, QStringLiteral("lbl_offline")));
        setFixedSize(115, 24);
    }
}

QString ZEBOnOff::text() const
{
    return m_text->text();
}

void ZEBOnOff::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Alpha comes first in this notation: 0D is 13 of 255, about 5 % white.
    painter.setBrush(QColor(QStringLiteral("#0Dffffff")));
    painter.drawRoundedRect(rect(), 3, 3);
}
