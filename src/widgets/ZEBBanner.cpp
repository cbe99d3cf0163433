/*
 * Sets up a centred, word-wrapping label and gives it its style class.
 */
#include "ZEBBanner.h"

#include "ZEBResourcePaths.h"

ZEBBanner::ZEBBanner(QWidget* parent)
    : QLabel(parent)
{
    setContentsMargins(16, 10, 16, 8);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    addWidgetClass(this, QStringLiteral("commonBanner"));
}
