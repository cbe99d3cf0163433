/*
 * Shows a fixed-height strip with a live mark on the left and two clickable images on the right.
 * Clicks are only passed on as signals; the images change when the owner calls slSetMode or
 * slSetFullScreens, so the bar keeps no state of its own about either.
 */
#include "ZEBStreamLiveBar.h"

#include "ZEBComImage.h"
#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
ZEBComImage* barImage(const QString& name, int side, QWidget* parent)
{
    auto* image = new ZEBComImage(imageHome(name), parent);
    image->setImageSize(side, side);
    image->setStyleSheet(QStringLiteral("padding-right: 0px;padding-left: 0px;"));
    return image;
}
} // namespace

ZEBStreamLiveBar::ZEBStreamLiveBar(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without this attribute a plain QWidget subclass does not paint the background colour from
    // its style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #1a1b1d;padding: 0 24px"));
    setFixedHeight(32);

    m_dot = new QLabel(this);
    m_dot->setAlignment(Qt::AlignCenter);
    m_dot->setStyleSheet(QStringLiteral("background-color: transparent;padding-left: 24px;padding-right: 8px"));
    m_dot->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_RedCircle"))));
    m_live = new QLabel(QStringLiteral("LIVE"), this);
    m_live->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_live->setStyleSheet(QStringLiteral("color: #ccffffff;font-size: 12px;font-weight: normal;font-style: normal;"
                                         "line-height: 1.42;text-align: left;padding: 0px"));
    m_mode = barImage(QStringLiteral("IMG_FHDOff"), 24, this);
    m_fullScreen = barImage(QStringLiteral("IMG_FullScreenWhite"), 32, this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_dot);
    layout->addWidget(m_live);
    // The stretch takes all spare width, which keeps the mark at the left and the images at the
    // right.
    layout->addStretch();
    layout->addWidget(m_mode);
    layout->addSpacing(16);
    layout->addWidget(m_fullScreen);
    layout->addSpacing(24);

    connect(m_mode, &ZEBComImage::clicked, this, &ZEBStreamLiveBar::snModeClicked);
    connect(m_fullScreen, &ZEBComImage::clicked, this, &ZEBStreamLiveBar::snFullScrClicked);
}

// The comparison is case-sensitive: "FHD" gives the On image, "HD" the Off image, while "fhd" ends
// in the last branch with an empty image name.
void ZEBStreamLiveBar::slSetMode(QString mode)
{
    if (mode == QLatin1String("HD"))
        m_mode->setImage(imageHome(QStringLiteral("IMG_FHDOff")));
    else if (mode == QLatin1String("FHD"))
        m_mode->setImage(imageHome(QStringLiteral("IMG_FHDOn")));
    else
        m_mode->setImage(QString());
}

void ZEBStreamLiveBar::slSetFullScreens(bool isFullScr)
{
    // The image shows what a click will do: the exit symbol while in full screen, the enter symbol
    // otherwise.
    m_fullScreen->setImage(imageHome(isFullScr ? QStringLiteral("IMG_FullScreenExitWhite")
                                               : QStringLiteral("IMG_FullScreenWhite")));
}
