#pragma once

#include "ZEBResNotification.h"
#include "ZEBSettingsScreen.h"

#include <QList>

class QStackedWidget;
class ZEBAboutUs;
class ZEBInbox;
class ZEBSettingPage;
class ZEBSettingWidget;
class ZEBSupport;

// The settings section (stack index 3 of the main tab screen): a menu of inbox, support and about,
// and the page of the chosen entry. Leaving a page drops its pending requests (the inbox's go on in
// the hidden page); a lost-access code replaces the page in view.
class ZEBSetting : public ZEBSettingsScreen
{
    Q_OBJECT
public:
    enum Tab { TabInbox = 0, TabSupport = 1, TabAbout = 2 };

    explicit ZEBSetting(QWidget* parent = nullptr);

    void resetScreen() override;
    void cancelRequests() override;
    void showCurrentTab() override;
    // The lost-permission page of the code on the current page, its clicks relayed.
    void handleApiError(int code);
    void showAccessPage(int code) override { handleApiError(code); }
    void openInboxLetter(const ZEBResNotification& record, const QString& letterId) override;

    int currentTab() const;
    // The lost-access page shown on the current page, null when none.
    QWidget* accessPage() const;
    ZEBSettingWidget* entry(int tab) const { return m_entries.value(tab); }
    ZEBInbox* inbox() const { return m_inbox; }
    ZEBSupport* support() const { return m_support; }
    ZEBAboutUs* about() const { return m_about; }

private:
    void buildUi() override;
    void onEntryClicked(int tab);
    void showPage(int tab);
    ZEBSettingPage* page(int tab) const;

    QStackedWidget* m_stack = nullptr;
    QList<ZEBSettingWidget*> m_entries;
    ZEBInbox* m_inbox = nullptr;
    ZEBSupport* m_support = nullptr;
    ZEBAboutUs* m_about = nullptr;
};
