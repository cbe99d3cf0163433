#pragma once

#include "ZEBResRecordPage.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// One row of the full-record timeline (a line piece, the start and end time, two download buttons),
// or the loading row shown at the end of the list while the next page loads.
class ZEBComFullRecordItem : public QWidget
{
    Q_OBJECT
public:
    enum LinePosition { LineStart = 0, LineCenter = 1, LineFinish = 2 };

    ZEBComFullRecordItem(QWidget* parent, bool loading, bool downloadAllowed, bool onCamera);

    void setTimeText(const QString& serial, const ZEBResRecord& record, int position);
    void setLinePosition(int kind);
    void setSelectedStyle(bool selected);
    // The look of the selected row: indicator and, when allowed, the cloud download button.
    void showHighlight();
    void hideHighlight();
    void makeCurrent();

    bool isLoadingRow() const { return m_loading; }
    int position() const { return m_position; }
    const ZEBResRecord& record() const { return m_record; }
    QString timeText() const;
    // The download file's base name: the camera's name tag and the start stamp, or the stamp alone.
    QString baseName() const { return m_baseName; }
    QToolButton* cloudButton() const { return m_cloudButton; }
    QToolButton* anrButton() const { return m_anrButton; }
    QLabel* indicator() const { return m_indicator; }
    bool isBright() const { return m_bright; }

    // The rows of the current list that were pressed last and that are current; none at start.
    static ZEBComFullRecordItem* pressedRow();
    static ZEBComFullRecordItem* currentRow();

    static QString baseNameFor(const QString& nameTag, const QDateTime& start);

signals:
    // Either download button: the screen makes the row current.
    void onClickedItem(int pos);

public slots:
    // Downloads the row's record at once, unless another download runs.
    void cloudIconClicked();
    // Selects the row, then asks before downloading the record kept on the camera; a camera that
    // cannot be reached, or a record that did not play, gets the camera-off dialog instead.
    void anrIconClicked();
    void downloadCloudFinish() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The device login a download of this row uses: the screen's, else the one the download task made
    // for this camera.
    long downloadLogin() const;
    void buildNormal();
    void buildLoading();

    QString m_serial;
    ZEBResRecord m_record;
    int m_position = -1;
    QString m_baseName;
    bool m_loading = false;
    bool m_downloadAllowed = true;
    bool m_onCamera = false;
    bool m_bright = false;
    QLabel* m_base = nullptr;
    QLabel* m_indicator = nullptr;
    QLabel* m_time = nullptr;
    QToolButton* m_cloudButton = nullptr;
    QToolButton* m_anrButton = nullptr;
};
