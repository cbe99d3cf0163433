#include "ZEBRecordThumnail.h"

#include "ZEBResourcePaths.h"

#include <QLabel>
#include <QPixmap>

ZEBRecordThumnail::ZEBRecordThumnail(const QString& imagePath, QWidget* parent)
    : QWidget(parent)
    , m_imagePath(imagePath)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_playIcon = new QLabel(this);
    m_playIcon->setObjectName(QStringLiteral("playIcon"));
    m_playIcon->setGeometry(12, 0, 94, 66);
    m_playIcon->setScaledContents(true);
    m_playIcon->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_PlayButtonBig"))));
}
