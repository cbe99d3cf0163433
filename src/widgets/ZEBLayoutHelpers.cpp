/*
 * Takes a layout apart from the front, going down into nested layouts before freeing the item that
 * holds them.
 */
#include "ZEBLayoutHelpers.h"

#include "ZEBSafeDelete.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout* layout, bool deleteWidgets)
{
    if (!layout)
        return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (deleteWidgets) {
            if (QWidget* widget = item->widget())
                widget->deleteLater();
        }
        if (QLayout* child = item->layout())
            clearLayout(child, deleteWidgets);
        // takeAt() gave up ownership, so the item is freed here. For a nested layout, the item is
        // that layout itself, so it must be emptied first.
        safeDelete(item);
    }
}
