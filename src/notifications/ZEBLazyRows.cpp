/*
 * Keeps one QListWidgetItem per row and swaps the widget on it between a full row and a light
 * placeholder as the view moves. Both kinds of widget come from the two callbacks, and m_real
 * records which indexes hold a full row. An item keeps its size hint through a swap, so the scroll
 * range stays as it was. A row index is a position in m_items, not in the QListWidget, where the
 * owner may insert other items.
 */
#include "ZEBLazyRows.h"

#include "ZEBSpinner.h"

#include <QLabel>
#include <QListWidget>

ZEBLazyRows::ZEBLazyRows(QListWidget* list, int width, RowFactory makeRow, PlaceholderFactory makePlaceholder,
                         QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_width(width)
    , m_makeRow(std::move(makeRow))
    , m_makePlaceholder(std::move(makePlaceholder))
{
}

// Adds at the end of the list, so the filler and the loading row have to be gone before further
// rows are appended.
int ZEBLazyRows::append(int height)
{
    const int index = m_items.size();
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(m_width, height));
    m_list->addItem(item);
    m_items.append(item);
    m_heights.append(height);
    m_rowsHeight += height;
    if (m_real.size() < kInitialRows)
        makeReal(index);
    else
        makePlaceholder(index);
    return index;
}

// With c = 30 this builds rows 21 to 39; if more than 20 are then built, only 20 to 40 stay. A
// negative c is allowed: −1 builds 0 to 8.
void ZEBLazyRows::showAround(int c)
{
    for (int i = c; i <= c + kWindow; ++i) {
        if (i >= 0 && i < m_items.size() && !isBuilt(i))
            makeReal(i);
    }
    for (int i = c; i >= c - kWindow; --i) {
        if (i >= 0 && i < m_items.size() && !isBuilt(i))
            makeReal(i);
    }
    if (m_real.size() <= kKeep)
        return;
    // keys() returns a copy, so makePlaceholder can remove from m_real during the loop.
    const QList<int> built = m_real.keys();
    for (int r : built) {
        if (r < c - (kWindow + 1) || r > c + kWindow + 1)
            makePlaceholder(r);
    }
}

int ZEBLazyRows::indexOf(const QListWidgetItem* item) const
{
    return m_items.indexOf(const_cast<QListWidgetItem*>(item));
}

void ZEBLazyRows::makeReal(int index)
{
    QWidget* row = m_makeRow(index);
    // The list deletes the placeholder it replaces.
    m_list->setItemWidget(m_items.at(index), row);
    m_real.insert(index, row);
}

void ZEBLazyRows::makePlaceholder(int index)
{
    m_list->setItemWidget(m_items.at(index), m_makePlaceholder(index));
    m_real.remove(index);
}

void ZEBLazyRows::addFiller(int width, int height, bool clickable)
{
    if (height <= 0 || m_filler)
        return;
    m_filler = new QListWidgetItem;
    m_filler->setSizeHint(QSize(width, height));
    if (!clickable)
        m_filler->setFlags(Qt::NoItemFlags);
    m_list->addItem(m_filler);
    auto* blank = new QWidget;
    blank->setFixedSize(width, height);
    m_list->setItemWidget(m_filler, blank);
}

void ZEBLazyRows::removeFiller()
{
    removeItem(m_filler);
}

void ZEBLazyRows::addLoadingRow(int width, const QString& style)
{
    if (m_loadingRow)
        return;
    m_loadingRow = new QListWidgetItem;
    m_loadingRow->setSizeHint(QSize(width, 92));
    m_loadingRow->setFlags(Qt::NoItemFlags);
    if (m_filler)
        m_list->insertItem(m_list->row(m_filler), m_loadingRow);
    else
        m_list->addItem(m_loadingRow);
    m_list->setItemWidget(m_loadingRow, makeSpinner(kSmallSpinner, style));
}

void ZEBLazyRows::removeLoadingRow()
{
    removeItem(m_loadingRow);
}

// takeItem gives up ownership, so the item is deleted here. If the list is already gone it took
// the item with it, and only the caller's pointer is cleared.
void ZEBLazyRows::removeItem(QListWidgetItem*& item)
{
    if (!item)
        return;
    if (m_list) {
        m_list->removeItemWidget(item);
        delete m_list->takeItem(m_list->row(item));
    }
    item = nullptr;
}
