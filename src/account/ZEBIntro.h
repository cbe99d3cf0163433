#pragma once

#include "ZEBScreenBase.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>

class QFrame;
class QHBoxLayout;
class QLabel;
class QTimer;
class QVBoxLayout;
class ZEBButton;
class ZEBPageView;
class ZEBPlainTextEdit;
class ZEBProgressbar;
class ZEBResAppVersion;

// The first page after start-up. It builds the next page (the main tab screen when a login is
// remembered, else the login screen), asks the service for a newer client and signs out a stored
// session the user did not ask to keep; it leaves when all three are done, no earlier than the 31st
// progress tick. The waiting ends at the bar's last tick (30 s). An offered update turns the page
// into an update panel whose skip button is the only way on.
class ZEBIntro : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBIntro(ZEBPageView* owner);

    bool isNextPageReady() const { return m_nextPageReady; }
    bool isVersionAnswered() const { return m_versionAnswered; }
    bool isLoginSettled() const { return m_loginSettled; }
    bool isUpdatePanelShown() const { return m_updatePanelShown; }
    int tickCount() const { return m_ticks; }
    // Opens only web links; anything else is ignored. True when it was handed to the system.
    static bool openWebLink(const QString& link);

signals:
    void snchangePage();

public slots:
    void updateProgressbar();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void chooseNextPage();
    void sendVersionCheck();
    void onVersionReply(const QJsonObject& obj, int status);
    void showUpdatePanel(const ZEBResAppVersion& offer);
    void switchToUpdateForm();
    void checkSession();
    void onSignOutReply(const QJsonObject& obj, int status);
    void finishBar();
    void switchPage();

    // Replies and the thread hop still to come, all tied to this object; cut at the bar's last tick.
    QList<QMetaObject::Connection> m_pending;
    ZEBPageView* m_owner = nullptr;
    QTimer* m_timer = nullptr;
    int m_ticks = 0;
    ZEBProgressbar* m_progress = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_editionLabel = nullptr;
    QLabel* m_updateTitle = nullptr;
    QLabel* m_updateVersion = nullptr;
    QLabel* m_releaseTitle = nullptr;
    ZEBPlainTextEdit* m_releaseNotes = nullptr;
    ZEBButton* m_skipButton = nullptr;
    ZEBButton* m_downloadButton = nullptr;
    QFrame* m_separator = nullptr;
    QWidget* m_leftColumn = nullptr;
    QVBoxLayout* m_leftLayout = nullptr;
    QVBoxLayout* m_rightLayout = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QWidget* m_rightPanel = nullptr;
    bool m_nextPageReady = false;
    bool m_versionAnswered = false;
    bool m_loginSettled = false;
    bool m_updatePanelShown = false;
    bool m_switched = false;
};
