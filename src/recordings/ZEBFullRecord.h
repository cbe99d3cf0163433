#pragma once

#include "ZEBScreenBase.h"

#include <QPointer>

class ZEBComFullRecordPlayer;
class ZEBComSDKPlayer;
class ZEBFullRecordPlayerBase;

// The full-record page embedded in the home section: a cloud player and an on-camera player,
// one of which plays the selected record.
class ZEBFullRecord : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBFullRecord(QWidget* parent = nullptr);

    bool isFullScreen() const;
    void exitFullScreen();

    // The camera whose recordings the page is for (the camera enlarged on the Home tab).
    void setSerial(const QString& serial) { m_serial = serial; }
    QString serial() const { return m_serial; }
    // The page was opened for its camera; its recordings are listed by the record screens, until
    // then the page stays empty.
    void openCamera() { m_openedSerial = m_serial; }
    QString openedSerial() const { return m_openedSerial; }

    ZEBComFullRecordPlayer* cloudPlayer() const { return m_cloudPlayer; }
    ZEBComSDKPlayer* sdkPlayer() const { return m_sdkPlayer; }

public slots:
    // Plays or pauses the selected record; nothing when none is selected.
    void setPlaying(bool play);

private:
    ZEBComFullRecordPlayer* m_cloudPlayer = nullptr;
    ZEBComSDKPlayer* m_sdkPlayer = nullptr;
    // The player holding the selected record; set once records can be selected.
    QPointer<ZEBFullRecordPlayerBase> m_selectedPlayer;
    QString m_serial;
    QString m_openedSerial;
};
