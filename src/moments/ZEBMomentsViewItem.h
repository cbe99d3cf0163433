#pragma once

#include <QWidget>

class ZEBMomentEntry;
class ZEBPlayerView;

// One card of the day list: the moment's player, its control bar and a header saying what, when and
// which camera.
class ZEBMomentsViewItem : public QWidget
{
    Q_OBJECT
public:
    // The entry is the day list's and outlives the card.
    ZEBMomentsViewItem(const ZEBMomentEntry* entry, int index, QWidget* parent = nullptr);

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    int kind() const { return m_kind; }
    bool isPlaying() const { return m_isPlaying; }
    ZEBPlayerView* playerView() const { return m_player; }

    // What the bar's play button does.
    Q_INVOKABLE void togglePlay();

signals:
    void sn_index_play(int index);

public slots:
    void s_filter(bool shown);

private:
    const ZEBMomentEntry* m_entry = nullptr;
    int m_index = 0;
    int m_kind = 0;
    bool m_isPlaying = false;
    ZEBPlayerView* m_player = nullptr;
};
