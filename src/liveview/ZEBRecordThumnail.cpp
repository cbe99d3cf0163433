/*
 * Paints a picture with rounded corners under a child icon, building it from the stored path on
 * every paint.
 */
#include "ZEBRecordThumnail.h"

#include "ZEBResourcePaths.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

ZEBRecordThumnail::ZEBRecordThumnail(const QString& imagePath, QWidget* parent)
    : QWidget(parent)
    , m_imagePath(imagePath)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_playIcon = new QLabel(this);
    m_playIcon->setObjectName(QStringLiteral("playIcon"));
    // Centred across the 118 px hint: 12 + 94 + 12.
    m_playIcon->setGeometry(12, 0, 94, 66);
    m_playIcon->setScaledContents(true);
    m_playIcon->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_PlayButtonBig"))));
}

void ZEBRecordThumnail::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QSize area = sizeHint();
    const QPixmap picture(m_imagePath);
    // A missing picture leaves the area empty under the play icon.
    if (picture.isNull())
        return;
    // A brush repeats its picture; scaled to exactly the painted area, one copy fills it, at the
    // cost of the picture's proportions.
    painter.setBrush(QBrush(picture.scaled(area, Qt::IgnoreAspectRatio)));
    painter.drawRoundedRect(QRect(QPoint(0, 0), area), 3, 3);
}
