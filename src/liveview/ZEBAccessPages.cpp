/*
 * Swaps the page a screen's layout holds, with the holder recording which one it is.
 */
#include "ZEBAccessPages.h"

#include <QBoxLayout>

void ZEBAccessPages::install(QBoxLayout* layout, QPointer<QWidget>& holder, QWidget* page)
{
    remove(layout, holder);
    page->setParent(layout->parentWidget());
    holder = page;
    layout->addWidget(page, 1);
    page->show();
}

void ZEBAccessPages::remove(QBoxLayout* layout, QPointer<QWidget>& holder)
{
    if (!holder)
        return;
    layout->removeWidget(holder);
    holder->hide();
    // Deferred, so a page whose own signal led here outlives its handler.
    holder->deleteLater();
    holder = nullptr;
}
