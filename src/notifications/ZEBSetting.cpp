/*
 * Joins a menu of three entries to a stack of three pages, with the Tab number as the shared index
 * of both. A click on an entry announces the change, lets the old page leave, reloads the new one,
 * brings it to the front and moves the highlight. Resetting the screen and showing the current tab
 * go through the same showPage(). Opening a letter takes a shorter way that does not reload the
 * inbox, and a lost-access code is handed to the page in view.
 */
#include "ZEBSetting.h"

#include "ZEBAboutUs.h"
#include "ZEBInbox.h"
#include "ZEBPermissionPages.h"
#include "ZEBSettingWidget.h"
#include "ZEBSupport.h"
#include "ZEBTranslator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QString settingText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Setting, QLatin1String(key));
}
} // namespace

ZEBSetting::ZEBSetting(QWidget* parent)
    : ZEBSettingsScreen(parent)
{
    setObjectName(QStringLiteral("ZEBSetting"));
    // Must come first: it fills m_entries, which the loop below reads by tab number.
    buildUi();
    for (int tab = TabInbox; tab <= TabAbout; ++tab)
        connect(m_entries.at(tab), &ZEBSettingWidget::clickZEBSettingWidget, this, [this, tab]() { onEntryClicked(tab); });
}

void ZEBSetting::buildUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* menu = new QWidget(this);
    menu->setObjectName(QStringLiteral("settingMenu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setStyleSheet(QStringLiteral("background-color: #1a1b1d;"));
    menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* menuLayout = new QVBoxLayout(menu);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    menuLayout->setSpacing(0);
    menuLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* title = new QWidget(menu);
    title->setFixedSize(332, 48);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(24, 0, 22, 0);
    titleLayout->setSpacing(0);
    auto* titleLabel = new QLabel(settingText("lbl_setting"), title);
    titleLabel->setStyleSheet(QStringLiteral("color: #CCffffff; font-size: 20px;font-weight: bold;"));
    titleLayout->addWidget(titleLabel);
    menuLayout->addWidget(title);
    auto* line = new QFrame(menu);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedSize(332, 1);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    menuLayout->addWidget(line);
    const char* names[] = {"settingEntryInbox", "settingEntrySupport", "settingEntryAbout"};
    const char* keys[] = {"lbl_inbox", "lbl_support", "lbl_about-us"};
    // Both arrays are indexed by Tab, and entries are appended in that order, so a new tab needs
    // its place in the enum, the arrays and the stack alike.
    for (int tab = TabInbox; tab <= TabAbout; ++tab) {
        auto* entry = new ZEBSettingWidget(settingText(keys[tab]), tab == TabInbox, menu);
        entry->setObjectName(QLatin1String(names[tab]));
        m_entries.append(entry);
        menuLayout->addWidget(entry);
    }
    layout->addWidget(menu);

    m_stack = new QStackedWidget(this);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_inbox = new ZEBInbox(m_stack);
    m_support = new ZEBSupport(m_stack);
    m_about = new ZEBAboutUs(m_stack);
    m_stack->addWidget(m_inbox);
    m_stack->addWidget(m_support);
    m_stack->addWidget(m_about);
    // Keeps the highlight right when the index is changed without showPage(), as openInboxLetter()
    // does. Connected after the pages are added, so the first page becoming current is not seen
    // here; the inbox entry is created selected instead.
    connect(m_stack, &QStackedWidget::currentChanged, this, [this](int index) {
        for (int tab = TabInbox; tab <= TabAbout; ++tab)
            m_entries.at(tab)->setSelected(tab == index);
    });
    layout->addWidget(m_stack);
}

// The result is null for a widget that is not a ZEBSettingPage or a tab outside the stack. Callers
// use it unchecked, so pass only Tab values and stack only such pages.
ZEBSettingPage* ZEBSetting::page(int tab) const
{
    return qobject_cast<ZEBSettingPage*>(m_stack->widget(tab));
}

int ZEBSetting::currentTab() const
{
    return m_stack->currentIndex();
}

QWidget* ZEBSetting::accessPage() const
{
    return page(currentTab())->accessPage();
}

void ZEBSetting::onEntryClicked(int tab)
{
    // Sent before the comparison, so listeners hear of each click that an entry reports, even if
    // the tab stays the same.
    emit sn_ChangeTab();
    if (tab == currentTab())
        return;
    // Has to run before showPage(), while currentTab() still names the page being left.
    page(currentTab())->leave();
    showPage(tab);
}

// Reloads before switching, so the page has already dropped its old content when it comes into
// view. The highlight is set here as well because the stack reports no change when the tab is
// already current.
void ZEBSetting::showPage(int tab)
{
    page(tab)->reload();
    m_stack->setCurrentIndex(tab);
    for (int t = TabInbox; t <= TabAbout; ++t)
        m_entries.at(t)->setSelected(t == tab);
}

void ZEBSetting::resetScreen()
{
    showPage(TabInbox);
}

// Asks all three pages, not just the one in view, since a hidden inbox may still have requests
// running.
void ZEBSetting::cancelRequests()
{
    m_support->cancelRequests();
    m_inbox->cancelRequests();
    m_about->cancelRequests();
}

void ZEBSetting::showCurrentTab()
{
    showPage(currentTab());
}

void ZEBSetting::handleApiError(int code)
{
    // Chooses the page and relays its clicks as snChangeCompany or snBackHome.
    QWidget* lost = ZEBPermissionPages::create(code, this);
    // No page for this code means the current content stays untouched.
    if (!lost)
        return;
    page(currentTab())->showAccessState(lost);
}

// Drops the other page's requests and switches, but does not reload the inbox: the letter is
// opened directly. When the inbox is already in view its requests are left alone.
void ZEBSetting::openInboxLetter(const ZEBResNotification& record, const QString& letterId)
{
    if (currentTab() != TabInbox) {
        page(currentTab())->cancelRequests();
        m_stack->setCurrentIndex(TabInbox);
    }
    m_inbox->openLetter(record.attachField, letterId);
}
