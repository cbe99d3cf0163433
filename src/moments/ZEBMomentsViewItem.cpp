#include "ZEBMomentsViewItem.h"

#include "ZEBMomentEntry.h"
#include "ZEBPlayerView.h"

#include <QVBoxLayout>

ZEBMomentsViewItem::ZEBMomentsViewItem(const ZEBMomentEntry* entry, int index, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_index(index)
    , m_kind(entry->kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 0);
    m_player = new ZEBPlayerView(entry, index, this);
    m_player->setFixedHeight(765);
    layout->addWidget(m_player);
}

void ZEBMomentsViewItem::togglePlay()
{
    emit sn_index_play(m_index);
    m_isPlaying = !m_isPlaying;
}

void ZEBMomentsViewItem::s_filter(bool)
{
}
