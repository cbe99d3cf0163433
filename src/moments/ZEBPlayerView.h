#pragma once

#include <QWidget>

class ZEBMomentEntry;

// The picture area of a moment card: a capture's picture, a recording's thumbnail and video, or a
// motion event's thumbnail and its clip played from the camera.
class ZEBPlayerView : public QWidget
{
    Q_OBJECT
public:
    ZEBPlayerView(const ZEBMomentEntry* entry, int index, QWidget* card);

    void loadThumbnail();
    void clearThumbnail();
    bool hasThumbnail() const { return m_hasThumbnail; }

private:
    const ZEBMomentEntry* m_entry = nullptr;
    int m_index = 0;
    bool m_hasThumbnail = false;
};
