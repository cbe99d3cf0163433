#include "ZEBPlayerView.h"

ZEBPlayerView::ZEBPlayerView(const ZEBMomentEntry* entry, int index, QWidget* card)
    : QWidget(card)
    , m_entry(entry)
    , m_index(index)
{
}

void ZEBPlayerView::loadThumbnail()
{
    m_hasThumbnail = true;
}

void ZEBPlayerView::clearThumbnail()
{
    m_hasThumbnail = false;
}
