#pragma once

#include "ZEBCamProcessV2.h"
#include "ZEBCameraDrag.h"
#include "ZEBWindowPlace.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QMimeData;
class QStackedLayout;
class ZEBComImage;
class ZEBGridUIDragOut;
class ZEBGridUIEmpty;
class ZEBGridUIError;
class ZEBGridUILoading;
class ZEBStreamLiveBar;

// One cell of the camera grid; holds at most one camera, owns the process that opens it and shows
// its video or the empty, loading or error page. Enlarged, the same cell is the single-live view, the
// full-screen window and the picture-in-picture window of its camera.
//
// The cell never calls the home section: it asks through snEnterSingleLive, and the home section
// drives single live, capture, recording and picture-in-picture through the slots.
class ZEBComCameraView_V2 : public QWidget
{
    Q_OBJECT
public:
    enum eCamState { Empty = 0, Loading = 1, Streaming = 2, Error = 3 };
    Q_ENUM(eCamState)
    Q_PROPERTY(int gridIndex READ gridIndex)
    Q_PROPERTY(int gridMode READ gridMode WRITE setGridMode NOTIFY snGridModeChanged)
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY snSerialChanged)
    Q_PROPERTY(eCamState status READ status WRITE setStatus NOTIFY snStatusChanged)
    Q_PROPERTY(bool isSingleLive READ isSingleLive WRITE setIsSingleLive NOTIFY snIsSingleLiveChanged)
    Q_PROPERTY(bool isFullscreen READ isFullscreen WRITE setIsFullscreen NOTIFY snIsFullscreenChanged)
    Q_PROPERTY(bool isCapture READ isCapture WRITE setIsCapture NOTIFY isCaptureChanged)
    Q_PROPERTY(bool isPip READ isPip WRITE setIsPip NOTIFY snIsPipChanged)

    static constexpr int kLastFrameMs = 60000;
    static constexpr int kLiveBarMs = 3000;
    static constexpr int kIconDelayMs = 150;
    // A periodic picture younger than this becomes the error page's background.
    static constexpr int kFreshFrameMs = 5000;
    static constexpr int kPipWidth = 224;
    static constexpr int kPipHeight = 126;

    // A failed cell opens its camera again after the configuration's RESCAN_INTERVAL; tests shorten it.
    static void setRescanMsForTest(int ms);
    // The last frame is taken this often; tests shorten it (0 or less: kLastFrameMs).
    static void setLastFrameMsForTest(int ms);

    // waitForBatch: the grid fetches the stream details of its cameras at once; the first process
    // waits for them instead of asking itself.
    ZEBComCameraView_V2(int gridMode, int gridIndex, const QString& serial, bool waitForBatch,
                        QWidget* parent = nullptr);
    explicit ZEBComCameraView_V2(QWidget* parent = nullptr);
    ~ZEBComCameraView_V2() override;

    // Every cell alive: a cell drop is taken only from one of them.
    static QList<ZEBComCameraView_V2*> allCells();
    // The cell shown as picture-in-picture; null when none.
    static ZEBComCameraView_V2* pipView();

    int gridIndex() const { return m_gridIndex; }
    int gridMode() const { return m_gridMode; }
    QString serial() const { return m_serial; }
    bool hasCamera() const { return !m_serial.isEmpty(); }
    eCamState status() const { return m_status; }
    bool isFullscreen() const { return m_isFullscreen; }
    bool isPip() const { return m_isPip; }
    bool isSingleLive() const { return m_isSingleLive; }
    bool isCapture() const { return m_isCapture; }
    ZEBCamProcessV2* process() const { return m_process; }
    // The grid the cell was made in is gone (a picture-in-picture cell outlives it); the process asks
    // this by name when its recording ends.
    Q_INVOKABLE bool isParentDestroyed() const { return m_parentDestroyed; }
    // Its process records, or one it let go of (reopened meanwhile) still does.
    bool isRecording() const
    {
        return (m_process && m_process->isRecording()) || (m_letGo && m_letGo->isRecording());
    }
    // The page shown: 0 empty, 1 loading, 2 error, or the stream widget.
    QWidget* currentPage() const;
    ZEBGridUIError* errorPage() const { return m_error; }
    ZEBGridUIDragOut* dropHint() const { return m_dragOut; }
    ZEBComImage* deleteIcon() const { return m_delIcon; }
    ZEBStreamLiveBar* liveBar() const { return m_liveBar; }
    const QTimer& lastFrameTimer() const { return m_snapshot; }
    const QTimer& liveBarTimer() const { return m_liveBarTimer; }
    QPoint pipOffset() const { return m_pipOffset; }
    // Where the periodic last frame of a camera is taken to (without ".jpg"); empty for an unsafe name.
    static QString lastFrameLocation(const QString& serial);

public slots:
    void setGridMode(int gridMode);
    // Opens the camera (again, also when the serial did not change); an empty serial only stores it.
    void setSerial(const QString& serial);
    void setStatus(eCamState status);
    // Enters or leaves full screen; nothing when the value does not change.
    void setIsFullscreen(bool value);
    void setIsPip(bool value);
    void setIsSingleLive(bool value);
    void setIsCapture(bool value);
    // The user took the camera out of the cell: the cell is empty with an idle process.
    void removeCamera();
    // A new process for the current serial in place of the old one.
    void startStream();
    void slGridModeChanged(int gridMode);
    void slStreamFinished(QPointer<ZEBGridUIStream> streamRect);
    void slStreamFail(ZEBCamProcessV2::eStreamErr err);
    void slStreamDisconnect();
    // A user snapshot: the last-frame picture is taken at once and, with isCapture set, kept as a moment.
    void slCallCapture();
    void slCallStartRecord();
    void slCallStopRecord(bool timeOff = false);
    void slCaptureFinished(QString fileLocation);
    void slCaptureFail();
    void slPipchanged(bool isPip);
    void hideLiveBar();

signals:
    void snGridModeChanged(int gridMode);
    void snSerialChanged(QString serial);
    void snStatusChanged(eCamState status);
    void snIsSingleLiveChanged(bool isSingleLive);
    void snIsFullscreenChanged(bool isFullscreen);
    void isCaptureChanged(bool isCapture);
    void snIsPipChanged(bool isPip);
    void snRemoveCam(QString serial);
    // The picture-in-picture window moved; the recording indicator follows it.
    void snEMove();
    // Double click: the cell asks to be enlarged as single live, taken out of parent.
    void snEnterSingleLive(ZEBComCameraView_V2* cell, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void slSerialChanged(const QString& serial);
    void slStatusChanged(eCamState status);
    void slMainWindowMoved();
    void slTakeLastFrame();
    void slCamDragStarted();
    void slCamDragEnded();
    void pslShowIconDel();

private:
    void reopen();
    void dropProcess(bool cellGoing = false);
    bool readDrop(const QMimeData* mime, ZEBCameraDrag::Payload* payload) const;
    // The drop, once read and found to be ours.
    void takeDrop(const ZEBCameraDrag::Payload& payload);
    void startCellDrag(QMouseEvent* event);
    void markGridChanged();
    void saveCapture(const QString& fileLocation);
    void showCaptureFailed();
    void placeLiveBar();
    // Single live: the live bar for kLiveBarMs after each move of the mouse.
    void showLiveBarAWhile();
    void setTracking(bool on);
    // The user's drag of the small window, kept inside what shows of the main window on its screen.
    void movePipTo(const QPoint& globalPos);
    // The small window at its place in the main window, after any change of the main window.
    void placePip();
    // The process's "recording kept" reaches the toast even after the cell let the process go.
    static void connectMomentToast(ZEBCamProcessV2* process);

    int m_gridIndex = -1;
    int m_gridMode = 0;
    QString m_serial;
    eCamState m_status = Empty;
    bool m_isFullscreen = false;
    bool m_isPip = false;
    bool m_isSingleLive = false;
    bool m_isCapture = false;
    bool m_waitForBatch = false;
    bool m_parentDestroyed = false;
    bool m_dragAllowed = true;
    QPoint m_pressPos;
    // Where the user dragged the small window, from the main window's top-left corner; until a drag
    // it sits in the bottom-right corner.
    QPoint m_pipOffset;
    bool m_pipDragged = false;
    ZEBWindowPlace m_pipPlace;
    // Where the press grabbed the picture-in-picture window.
    QPoint m_pipGrab;
    QPointer<ZEBCamProcessV2> m_process;
    // A process let go of while recording; it deletes itself once the recording is kept.
    QPointer<ZEBCamProcessV2> m_letGo;
    QStackedLayout* m_pages = nullptr;
    ZEBGridUIEmpty* m_empty = nullptr;
    ZEBGridUILoading* m_loading = nullptr;
    ZEBGridUIError* m_error = nullptr;
    ZEBGridUIDragOut* m_dragOut = nullptr;
    ZEBStreamLiveBar* m_liveBar = nullptr;
    ZEBComImage* m_delIcon = nullptr;
    QTimer m_rescan;
    QTimer m_snapshot;
    QTimer m_liveBarTimer;
    ZEBCameraDrag m_drag;
};
