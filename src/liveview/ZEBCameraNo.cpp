/*
 * Shows a fixed picture with a translated line of text under it, centred in whatever space the
 * widget gets. Everything is set up once in the constructor.
 */
#include "ZEBCameraNo.h"

#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

ZEBCameraNo::ZEBCameraNo(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cameraNo"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    // This stretch and the equal one after the text share the spare height, which keeps the pair
    // in the vertical middle.
    layout->addStretch();
    auto* image = new QLabel(this);
    image->setFixedSize(184, 160);
    image->setScaledContents(true);
    image->setPixmap(QPixmap(imageManageCamera(QStringLiteral("IMG_Empty"))));
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("emptyText"));
    // Plain text keeps Qt from reading markup into a translation.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setStyleSheet(QStringLiteral("font-size: 18px;color: #807a7c85"));
    m_text->setText(
        ZEBTranslator::instance()->translate(ZEBTranslator::Management, QStringLiteral("lbl_empty_list_cam")));
    layout->addWidget(m_text, 0, Qt::AlignHCenter);
    layout->addStretch();
}
