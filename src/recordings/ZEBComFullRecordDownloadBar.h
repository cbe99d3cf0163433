#pragma once

#include <QStatusBar>

class QToolButton;
class QWidget;
class ZEBComFullRecordCircleProgress;
class VideoFrameWidget;
class ZEBQLabel;

// Status bar under the pages that shows the running recording download: a progress ring, then success
// with a link that opens the Downloads folder, or failure with a retry link; its close button cancels.
class ZEBComFullRecordDownloadBar : public QStatusBar
{
    Q_OBJECT
public:
    static ZEBComFullRecordDownloadBar* instance();
    // Sign-out: hide, cancel the download and build a new bar on the next use.
    static void closeAndReset();

    void showInProgress();
    void showSuccess();
    void showFailed();
    void setProgress(int percent);
    // The registered window the download's own device logins are made for.
    long loginWindowId() const;

    QToolButton* closeButton() const { return m_close; }
    ZEBComFullRecordCircleProgress* ring() const { return m_ring; }
    ZEBQLabel* openLink() const { return m_open; }
    ZEBQLabel* retryLink() const { return m_retry; }
    bool isInProgressShown() const;
    bool isSuccessShown() const;
    bool isFailedShown() const;

public slots:
    void openFile();
    void close();
    void retryDownload();

private:
    ZEBComFullRecordDownloadBar();
    void showPanel(QWidget* panel);
    void setCloseIconLook();

    QToolButton* m_close = nullptr;
    QWidget* m_inProgress = nullptr;
    QWidget* m_success = nullptr;
    QWidget* m_failed = nullptr;
    ZEBComFullRecordCircleProgress* m_ring = nullptr;
    ZEBQLabel* m_open = nullptr;
    ZEBQLabel* m_retry = nullptr;
    VideoFrameWidget* m_loginWindow = nullptr;
};
