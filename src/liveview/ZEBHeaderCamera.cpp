/*
 * Builds a fixed 458 by 48 header with a title at the left and a close icon at the right, and
 * slides it in and out. A click on the icon only goes out as clickedClose, so the owner decides
 * whether to call slideOut. The slide's hiddenAtEnd signal then leads to callbackAnimationHide,
 * which hides the widget.
 */
#include "ZEBHeaderCamera.h"

#include "ZEBComImage.h"
#include "ZEBResourcePaths.h"
#include "ZEBSlideAnimation.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>

ZEBHeaderCamera::ZEBHeaderCamera(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("headerCamera"));
    setFixedSize(kWidth, 48);
    setStyleSheet(QStringLiteral("background-color: #111113"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(35, 10, 60, 10);
    auto* title = new QLabel(
        ZEBTranslator::instance()->translate(ZEBTranslator::Management, QStringLiteral("lbl_info_cam")), this);
    title->setObjectName(QStringLiteral("headerTitle"));
    addWidgetClass(title, QStringLiteral("filterTitle"));
    layout->addWidget(title, 0, Qt::AlignVCenter);
    layout->addStretch();
    m_close = new ZEBComImage(imageManageCamera(QStringLiteral("IMG_Close")), this);
    m_close->setObjectName(QStringLiteral("closeInfo"));
    m_close->setImageSize(24, 24);
    m_close->setPassesPresses(false);
    layout->addWidget(m_close, 0, Qt::AlignVCenter);
    connect(m_close, &ZEBComImage::clicked, this, &ZEBHeaderCamera::clickedClose);
    m_slide = new ZEBSlideAnimation(this);
    connect(m_slide, &ZEBSlideAnimation::hiddenAtEnd, this, &ZEBHeaderCamera::callbackAnimationHide);
}

void ZEBHeaderCamera::slideIn()
{
    m_slide->slideIn(kWidth);
}

void ZEBHeaderCamera::slideOut()
{
    m_slide->slideOut(kWidth);
}

// Hiding waits for the animation's signal; done in slideOut, it would cut the movement short.
void ZEBHeaderCamera::callbackAnimationHide()
{
    hide();
}
