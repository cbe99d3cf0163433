#pragma once

#include "devicesdk/DeviceSdkTypes.h"

#include <QMediaPlayer>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QVBoxLayout;
class ZEBFolder;
class ZEBMomentEntry;
class ZEBPlayerBar;
class ZEBPlayerView;

// One card of the day list: the moment's player, its control bar and a header saying what, when and
// which camera.
class ZEBMomentsViewItem : public QWidget
{
    Q_OBJECT
public:
    // The entry is the day list's and outlives the card.
    ZEBMomentsViewItem(const ZEBMomentEntry* entry, int index, QWidget* parent = nullptr);
    ~ZEBMomentsViewItem() override;

    int index() const { return m_index; }
    void setIndex(int index);
    int kind() const { return m_kind; }
    bool isPlaying() const { return m_isPlaying; }
    ZEBPlayerView* playerView() const { return m_player; }
    ZEBPlayerBar* playerBar() const { return m_bar; }
    ZEBFolder* folder() const { return m_folder; }
    QLabel* kindIcon() const { return m_kindIcon; }
    QLabel* kindLabel() const { return m_kindLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QWidget* header() const { return m_header; }
    QWidget* panel() const { return m_panel; }
    // The file the folder icon shows (the shared rule of which file a moment plays).
    QString explorerPath() const;

    // What the bar's play button does.
    Q_INVOKABLE void togglePlay();
    // The play action ran: the day list takes this card as the playing row.
    void announcePlay();
    // Enters or leaves full screen, by the player's flag.
    void switchFullScreen();

signals:
    void sn_index_play(int index);
    void sn_changeState(bool playing, int time, long playHandle);

public slots:
    void s_filter(bool shown);
    void s_changeState(bool playing, H264_DVR_FILE_DATA* file, long playHandle);
    void s_isPlay(bool value);
    void s_showExplorer();
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader();

    const ZEBMomentEntry* m_entry = nullptr;
    int m_index = 0;
    int m_kind = 0;
    bool m_isPlaying = false;
    QWidget* m_panel = nullptr;
    QVBoxLayout* m_panelLayout = nullptr;
    ZEBPlayerView* m_player = nullptr;
    ZEBPlayerBar* m_bar = nullptr;
    QWidget* m_header = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QLabel* m_kindIcon = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_kindLabel = nullptr;
    ZEBFolder* m_folder = nullptr;
};
