#include "ZEBFolder.h"

#include "ZEBMotionList.h"
#include "ZEBPlayerTimeToolTip.h"

ZEBFolder::ZEBFolder(QWidget* parent)
    : ZEBHoverPicture(QStringLiteral("IMG_Folder"), QStringLiteral("IMG_FolderHover"), 32, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ZEBFolder::enterEvent(QEvent* event)
{
    ZEBHoverPicture::enterEvent(event);
    const QPoint global = mapToGlobal(QPoint(0, 0));
    // Near the bottom of the day list the bubble goes above the icon, its arrow pointing down.
    const bool above = global.y() > ZEBMotionList::getInstance()->viewportHeight() - 60;
    // The bubble keeps the arrow it was made with: a fresh one for each side.
    ZEBPlayerTimeToolTip::release();
    if (QPointer<ZEBPlayerTimeToolTip> tip = ZEBPlayerTimeToolTip::instance(!above, 157, 54))
        tip->show(QPoint(global.x() - 62, above ? global.y() - 58 : global.y() + 36),
                  QStringLiteral("Mở thư mục trên máy"));
}
