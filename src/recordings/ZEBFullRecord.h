#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResRecordPage.h"
#include "ZEBScreenBase.h"

#include <QDate>
#include <QList>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QVector>


#include "ZEBFullRecordAnrSearch.h"

class QLabel;
class QListWidget;
class ZEBComExpandLayout;
class ZEBComFullRecordCalendar;
class ZEBComFullRecordError;
class ZEBComFullRecordItem;
class ZEBComFullRecordPlayer;
class ZEBComSDKPlayer;
class ZEBFullRecordPlayerBase;
class FullRecordThread;

// The recordings of one camera: a month calendar above a timeline of the selected day's records
// (cloud records from the service, page by page, merged with the records the camera keeps itself),
// and the player of the selected record. The home section holds one and opens it per camera.
class ZEBFullRecord : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBFullRecord(QWidget* parent = nullptr);
    ~ZEBFullRecord() override;

    static constexpr int kRecordsPerPage = 30;
    // The device login shared with the rows, the download and the on-camera player; -1 when none.
    static long& deviceLoginId();
    // The shared device login when it belongs to the camera; -1 otherwise.
    static long deviceLoginIdFor(const QString& serial);

    void setSerial(const QString& serial) { m_serial = serial; }
    QString serial() const { return m_serial; }
    // (Re)opens the screen for the serial; refused while a camera is being opened.
    void openCamera();
    // The camera the page was last opened for.
    QString openedSerial() const { return m_openedSerial; }

    bool isFullScreen() const;
    void exitFullScreen();

    ZEBComFullRecordPlayer* cloudPlayer() const { return m_cloudPlayer; }
    ZEBComSDKPlayer* sdkPlayer() const { return m_sdkPlayer; }
    ZEBComFullRecordCalendar* calendar() const { return m_calendar; }
    ZEBComExpandLayout* calendarPanel() const { return m_panel; }
    QListWidget* list() const { return m_list; }
    ZEBComFullRecordError* errorPage() const { return m_error; }
    ZEBComFullRecordError* connectionErrorPage() const { return m_connectionError; }
    QLabel* loadingLabel() const { return m_loading; }
    const QVector<ZEBResRecord>& records() const { return m_records; }
    ZEBComFullRecordItem* row(int i) const { return i >= 0 && i < m_rows.size() ? m_rows.at(i) : nullptr; }
    int rowCount() const { return m_rows.size(); }
    int currentPage() const { return m_currentPage; }
    int pageTotal() const { return m_pageTotal; }
    int selectedRow() const { return m_selectedRow; }
    QString selectedDay() const { return m_selectedDay; }
    bool isBusy() const { return m_busy; }
    bool isPageIdle() const { return m_pageIdle; }
    bool isDayIdle() const { return m_dayIdle; }
    bool downloadAllowed() const { return m_downloadAllowed; }
    long ownLoginId() const { return m_loginId; }

public slots:
    // Plays or pauses the selected record; nothing when none is selected.
    void setPlaying(bool play);
    void onClickedDate(QDate date);
    void onScrollChange(int value);
    void selectNext();
    void selectPrevious();
    void onMediaStatusChanged(QMediaPlayer::MediaStatus status);
    void onClickedItemDownload(int pos);
    void slCamDisconnect(long loginId, QString serial);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Another page in front (a tab, settings, a letter, a switch of place or company, sign-out): the
    // page is left as it is, nothing plays or is fetched behind it.
    void hideEvent(QHideEvent* event) override;

private:
    void buildUi() override;
    void initConnections() override;

    // Loading (ZEBFullRecordPaging.cpp)
    void requestDetails();
    void onDetails(const QJsonObject& obj, int status);
    void requestCalendar();
    void onCalendar(const QJsonObject& obj, int status);
    void requestPage();
    void onPage(const QJsonObject& obj, int status);
    void startSearch(const QVector<ZEBResRecord>& queue);
    void onSearchDone(quint64 generation, const ZEBFullRecordAnrSearch::Result& result,
                      const QVector<ZEBResRecord>& queue);
    void buildRows();
    void addItemPos(int pos, int size);
    void finishLoading();
    void endWithPage(ZEBComFullRecordError* page);
    void failLoad();
    void removeLoadingRow();
    bool hasLoadingRow() const;
    // A further page that failed or brought nothing: the rows and the playing record stay.
    void endLaterPage(bool failed);
    void stopRowThread();
    void reloadDay();
    void logoutOwn();
    void shareLogin();

    // Selection
    void onSelectionChanged();
    void selectRow(int row);
    void hidePlayersAndPages();
    // Leaves full screen and stops what plays or is fetched, remembering whether the selected record
    // was playing (or about to) for setPlaying(true).
    void leavePage();

    QString m_serial;
    QString m_openedSerial;
    QString m_user;
    QString m_password;
    long m_loginId = -1;

    QVector<ZEBResRecord> m_records;
    QList<ZEBComFullRecordItem*> m_rows;
    QList<ZEBResRecordDay> m_days;
    qint16 m_offset = 0;
    int m_buildStart = 0;
    bool m_busy = false;
    bool m_pageIdle = true;
    bool m_dayIdle = true;
    bool m_calendarArrived = false;
    bool m_downloadAllowed = true;
    int m_currentPage = 1;
    int m_pageTotal = 0;
    int m_selectedRow = -1;
    QString m_selectedDay;
    // Bumped by every new load: a reply or search result of an older one is dropped.
    quint64 m_generation = 0;

    ZEBLatestRequest m_detailsRequest;
    ZEBLatestRequest m_calendarRequest;
    ZEBLatestRequest m_pageRequest;
    QTimer m_pageGuard;
    QTimer m_firstRowTimer;
    QPointer<FullRecordThread> m_rowThread;

    ZEBComExpandLayout* m_panel = nullptr;
    ZEBComFullRecordCalendar* m_calendar = nullptr;
    QListWidget* m_list = nullptr;
    ZEBComFullRecordPlayer* m_cloudPlayer = nullptr;
    ZEBComSDKPlayer* m_sdkPlayer = nullptr;
    QLabel* m_loading = nullptr;
    ZEBComFullRecordError* m_error = nullptr;
    ZEBComFullRecordError* m_connectionError = nullptr;
    // The player holding the selected record.
    QPointer<ZEBFullRecordPlayerBase> m_selectedPlayer;
    // The selected record was playing, or about to, when the page was left: it goes on when it is back.
    bool m_resumeOnShow = false;
    // The selected cloud record is fetched only once the page is shown again.
    bool m_loadPending = false;
};
