#include "ZEBSetting.h"

#include "ZEBPermissionPages.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

ZEBSetting::ZEBSetting(QWidget* parent)
    : ZEBSettingsScreen(parent)
{
    setObjectName(QStringLiteral("ZEBSetting"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    for (const char* name : {"settingInbox", "settingSupport", "settingAbout"}) {
        auto* page = new QWidget(m_stack);
        page->setObjectName(QLatin1String(name));
        new QVBoxLayout(page);
        m_stack->addWidget(page);
    }
    layout->addWidget(m_stack);
}

int ZEBSetting::currentTab() const
{
    return m_stack->currentIndex();
}

void ZEBSetting::showTab(int tab)
{
    // A reload replaces a lost-access page.
    if (m_accessPage)
        m_accessPage->deleteLater();
    m_accessPage = nullptr;
    m_stack->setCurrentIndex(tab);
}

void ZEBSetting::resetScreen()
{
    showTab(TabInbox);
}

void ZEBSetting::cancelRequests()
{
    // The pages' requests come with the pages.
}

void ZEBSetting::showCurrentTab()
{
    showTab(currentTab());
}

void ZEBSetting::handleApiError(int code)
{
    QWidget* lost = ZEBPermissionPages::create(code, this);
    if (!lost)
        return;
    if (m_accessPage)
        m_accessPage->deleteLater();
    QWidget* page = m_stack->currentWidget();
    lost->setParent(page);
    m_accessPage = lost;
    page->layout()->addWidget(m_accessPage);
    m_accessPage->show();
}

void ZEBSetting::openInboxLetter(const ZEBResNotification& record, const QString& letterId)
{
    if (currentTab() != TabInbox)
        showTab(TabInbox);
    m_openedAttachment = record.attachField;
    m_openedLetterId = letterId;
}
