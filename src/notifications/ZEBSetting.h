#pragma once

#include "ZEBResNotification.h"
#include "ZEBSettingsScreen.h"

#include <QPointer>

class QStackedWidget;
class ZEBResCompany;

// The settings section (stack index 3 of the main tab screen): inbox, support and about pages.
//
// This is the part the main tab screen drives (reset, cancel, reload, access error, open a letter);
// the three pages come with the inbox, support and about screens.
class ZEBSetting : public ZEBSettingsScreen
{
    Q_OBJECT
public:
    enum Tab { TabInbox = 0, TabSupport = 1, TabAbout = 2 };

    explicit ZEBSetting(QWidget* parent = nullptr);

    void resetScreen() override;
    void cancelRequests() override;
    void showCurrentTab() override;
    // The lost-permission page of the code on the current tab, its clicks relayed.
    void handleApiError(int code);
    void showAccessPage(int code) override { handleApiError(code); }
    void openInboxLetter(const ZEBResNotification& record, const QString& letterId) override;

    int currentTab() const;
    // The lost-access page shown on the current tab, null when none.
    QWidget* accessPage() const { return m_accessPage; }
    QString openedLetterId() const { return m_openedLetterId; }

private:
    void showTab(int tab);

    QStackedWidget* m_stack = nullptr;
    QPointer<QWidget> m_accessPage;
    QString m_openedLetterId;
    ZEBResAttachPayload m_openedAttachment;
};
