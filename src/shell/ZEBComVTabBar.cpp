/*
 * Switches between the four signed-in screens and keeps tabs, stack, navigator history and error
 * index in step. A stack index, a Screen value and a position in m_tabs are the same number, and
 * the methods rely on it. The constructor builds the widgets before it connects them; the first
 * show event starts loading behind a cover. A tab click goes through onTabClicked() and the title
 * bar's settings click through openSettings(), while showScreen() and resetToHome() leave the
 * history to their callers. On a change of screen, each of these paths calls resetScreenLeft() for
 * the old one.
 */
#include "ZEBComVTabBar.h"

#include "FramelessWindow.h"
#include "ZEBBellPopup.h"
#include "ZEBComEmpty.h"
#include "ZEBComTabItem.h"
#include "ZEBCompanyPopup.h"
#include "ZEBConfig.h"
#include "ZEBGotoPages.h"
#include "ZEBHomeScreen.h"
#include "ZEBManageScreen.h"
#include "ZEBMomentsScreen.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationEvents.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPageView.h"
#include "ZEBPermissionEvents.h"
#include "ZEBPlacePopup.h"
#include "ZEBPlaceSelection.h"
#include "ZEBSessionToken.h"
#include "ZEBSettingsScreen.h"
#include "ZEBShellHooks.h"
#include "ZEBTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The QPointer turns null when the widget is destroyed, so instance() yields null from then on.
QPointer<ZEBComVTabBar>& registered()
{
    static QPointer<ZEBComVTabBar> screen;
    return screen;
}

// A screen from its builder, or the empty page of its kind when none is registered.
template<typename Screen>
Screen* buildScreen(const std::function<Screen*()>& builder)
{
    // A missing builder and one that returns null both end in the plain screen, so m_home and the
    // other three are not null after buildUi() and are used without checks.
    Screen* screen = builder ? builder() : nullptr;
    return screen ? screen : new Screen(nullptr);
}

// Settings has an entry here though it has no tab, because restartHistory() may run while it is
// shown. Each call makes a new page object for pushPage().
IZEBPage* pageFor(int index)
{
    switch (index) {
    case ZEBComVTabBar::MomentsIndex:
        return new ZEBGotoMoment;
    case ZEBComVTabBar::ManagementIndex:
        return new ZEBGotoManage;
    case ZEBComVTabBar::SettingsIndex:
        return new ZEBGotoSetting;
    default:
        return new ZEBGotoHome;
    }
}
} // namespace

ZEBComVTabBar* ZEBComVTabBar::instance()
{
    return registered();
}

ZEBComVTabBar::ZEBComVTabBar(ZEBPageView* owner)
    : ZEBScreenBase(nullptr)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("ZEBComVTabBar"));
    // Registered before the screens are built, so instance() already answers during their
    // construction, when homeScreen() and the like may still be null.
    registered() = this;
    // The signed-in user's calls carry the stored token.
    restoreSessionToken();
    m_selection = new ZEBPlaceSelection(this);
    m_permissions = new ZEBPermissionEvents(this);
    m_notifications = new ZEBNotificationEvents(this);
    buildUi();
    initConnections();
    if (FramelessWindow* window = FramelessWindow::existing()) {
        // The cover lies outside any layout, so it has to follow the window's size by hand; before
        // the first show there is no label yet.
        connect(window, &FramelessWindow::snResizing, this, [this, window]() {
            if (m_loadingLabel && window->isLoggedInLayout())
                m_loadingLabel->setFixedSize(m_stack->size());
        });
    }
}

// A newer tab screen may have registered itself before this one is destroyed; its entry must stay.
ZEBComVTabBar::~ZEBComVTabBar()
{
    // The screens go with the stack; the pop-ups' handlers die with this object.
    if (registered() == this)
        registered() = nullptr;
}

void ZEBComVTabBar::buildUi()
{
    m_mainLayout = new QHBoxLayout(this);
    m_leftColumn = new ZEBComEmpty(this);
    m_leftColumn->setObjectName(QStringLiteral("tabColumn"));
    m_leftLayout = new QVBoxLayout(m_leftColumn);

    ZEBTranslator* translator = ZEBTranslator::instance();
    auto tabText = [translator](const char* key) {
        return translator->translate(ZEBTranslator::Common, QLatin1String(key));
    };
    // Created without parent: adding the tabs to m_leftLayout below hands them to m_leftColumn.
    m_homeTab = new ZEBComTabItem(QStringLiteral("IMG_Home"), tabText("tab-home"), ZEBComTabItem::Selected);
    m_momentTab = new ZEBComTabItem(QStringLiteral("IMG_Moment"), tabText("tab-moment"), ZEBComTabItem::Normal);
    m_managementTab =
        new ZEBComTabItem(QStringLiteral("IMG_Management"), tabText("tab-management"), ZEBComTabItem::Normal);
    m_homeTab->setObjectName(QStringLiteral("homeTab"));
    m_momentTab->setObjectName(QStringLiteral("momentTab"));
    m_managementTab->setObjectName(QStringLiteral("managementTab"));
    m_leftLayout->addWidget(m_homeTab);
    m_leftLayout->addWidget(m_momentTab);
    m_leftLayout->addWidget(m_managementTab);
    m_leftLayout->addStretch();
    m_mainLayout->addWidget(m_leftColumn);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("tabStack"));
    const ZEBShellHooks& hooks = ZEBShellHooks::instance();
    m_home = buildScreen<ZEBHomeScreen>(hooks.createHomeScreen);
    m_moments = buildScreen<ZEBMomentsScreen>(hooks.createMomentsScreen);
    m_management = buildScreen<ZEBManageScreen>(hooks.createManageScreen);
    m_settings = buildScreen<ZEBSettingsScreen>(hooks.createSettingsScreen);
    // The order must match the Screen enum, since currentIndex() is compared with its values: Home
    // 0, Moments 1, Management 2, Settings 3.
    m_stack->addWidget(m_home);
    m_stack->addWidget(m_moments);
    m_stack->addWidget(m_management);
    m_stack->addWidget(m_settings);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_mainLayout->addWidget(m_stack);

    // The first widget added is the stack's current one, so the history starts at Home too, in
    // line with the home tab built as Selected.
    ZEBNavigator::instance()->pushPage(new ZEBGotoHome);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QBoxLayout* layout : {static_cast<QBoxLayout*>(m_mainLayout), static_cast<QBoxLayout*>(m_leftLayout)}) {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_leftColumn->setMinimumWidth(160);
    m_leftColumn->setMaximumWidth(160);
    m_leftColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Positions equal the Screen values 0 to 2; Settings (3) lies past the end, which is how
    // showScreen() tells that it has no tab.
    m_tabs = {m_homeTab, m_momentTab, m_managementTab};
    for (ZEBComTabItem* tab : qAsConst(m_tabs))
        tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ZEBComVTabBar::initConnections()
{
    if (FramelessWindow* window = FramelessWindow::existing()) {
        connect(window, &FramelessWindow::sn_apiError, m_permissions, &ZEBPermissionEvents::handleApiError);
        connect(window, &FramelessWindow::sn_permission_denied, this, &ZEBComVTabBar::s_permission_denied);
        // Home is only marked here; onTabClicked() tests the mark on the way to Home and then asks
        // for companies and places.
        connect(window, &FramelessWindow::sn_home_reload, this, [this]() {
            m_home->setNeedReload(true);
            ZEBConfig::instance()->setIsPermissionPlace(false);
        });
        connect(window, &FramelessWindow::clickSettingInTitle, this, &ZEBComVTabBar::openSettings);
    }
    // The loop index is captured by value and is also the screen's index, so onTabClicked() needs
    // no look-up of the sender.
    for (int i = 0; i < m_tabs.size(); ++i)
        connect(m_tabs.at(i), qOverload<bool>(&ZEBComTabItem::clicked), this, [this, i](bool push) {
            onTabClicked(i, push);
        });
    connect(this, &ZEBComVTabBar::snApiFail, m_selection, &ZEBPlaceSelection::onApiFail);
    connect(this, &ZEBComVTabBar::snApiFinish, m_selection, &ZEBPlaceSelection::onApiFinish);
    connect(m_home, &ZEBHomeScreen::snInProcess, this, &ZEBComVTabBar::showLoading);
    connect(m_home, &ZEBHomeScreen::snProcessDone, this, &ZEBComVTabBar::hideLoading);
    if (ZEBPlacePopup* place = ZEBShellHooks::place(true))
        connect(place, &ZEBPlacePopup::clickItem, m_selection, &ZEBPlaceSelection::switchPlace);
    for (ZEBTabScreen* screen : {static_cast<ZEBTabScreen*>(m_home), static_cast<ZEBTabScreen*>(m_moments),
                                 static_cast<ZEBTabScreen*>(m_management), static_cast<ZEBTabScreen*>(m_settings)}) {
        connect(screen, &ZEBTabScreen::snChangeCompany, this, &ZEBComVTabBar::snChangeCompany);
        connect(screen, &ZEBTabScreen::snBackHome, m_selection, &ZEBPlaceSelection::goHome);
    }
    // A lost-access page on Settings stays until the user picks another settings tab.
    connect(m_settings, &ZEBSettingsScreen::sn_ChangeTab, this, [this]() {
        if (m_errorIndex == SettingsIndex)
            m_errorIndex = -1;
    });
    if (ZEBCompanyPopup* company = ZEBShellHooks::company(true))
        connect(company, &ZEBCompanyPopup::sn_reloadCompanyPlace, this, &ZEBComVTabBar::s_reloadCompanyPlace);
    connect(ZEBNotificationSystem::instance(), &ZEBNotificationSystem::clickNotificationToWidget, m_notifications,
            &ZEBNotificationEvents::openFromToast);
    if (ZEBBellPopup* bell = ZEBShellHooks::bell(true))
        connect(bell, &ZEBBellPopup::clickNotificationToWidget, m_notifications, &ZEBNotificationEvents::openFromBell);
}

void ZEBComVTabBar::showEvent(QShowEvent* event)
{
    ZEBScreenBase::showEvent(event);
    if (m_shown)
        return;
    m_loadingMovie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), this);
    m_loadingMovie->setScaledSize(QSize(48, 48));
    // A child of the stack but not one of its pages, so it can lie over whichever screen is
    // current and leaves the indexes alone.
    m_loadingLabel = new QLabel(m_stack);
    m_loadingLabel->setObjectName(QStringLiteral("tabLoading"));
    m_loadingLabel->setMovie(m_loadingMovie);
    m_loadingLabel->move(0, 0);
    m_loadingLabel->setFixedSize(m_stack->size());
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setStyleSheet(QStringLiteral("background-color: #111113"));
    m_loadingMovie->start();
    m_loadingLabel->show();
    m_loadingLabel->raise();
    // Started once the cover is up: should the load end during this call, hideLoading() still
    // comes last.
    m_selection->loadFirst();
    m_shown = true;
}

int ZEBComVTabBar::currentIndex() const
{
    return m_stack->currentIndex();
}

void ZEBComVTabBar::showLoading()
{
    if (!m_loadingLabel)
        return;
    m_loadingLabel->setFixedSize(m_stack->size());
    m_loadingLabel->show();
    m_loadingLabel->raise();
}

void ZEBComVTabBar::hideLoading()
{
    if (m_loadingLabel)
        m_loadingLabel->hide();
}

// Selects nothing: it only sets the others to Normal, and selecting is up to the caller or the
// clicked tab. With -1 every tab goes to Normal, as no position equals it.
void ZEBComVTabBar::setTabStates(int selectedIndex)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (i != selectedIndex)
            m_tabs.at(i)->setState(ZEBComTabItem::Normal);
    }
}

// The clicked tab has already set itself to Selected, so on success only the others are touched.
// push is false when a destination is replayed through activate(), and then the history gets no
// new entry.
void ZEBComVTabBar::onTabClicked(int index, bool push)
{
    // Kept before the stack moves, as resetScreenLeft() at the end needs the old index.
    const int current = currentIndex();
    if (index == current)
        return;
    if (index == HomeIndex) {
        setTabStates(HomeIndex);
        m_stack->setCurrentIndex(HomeIndex);
        if (push)
            ZEBNavigator::instance()->pushPage(new ZEBGotoHome);
        emit m_home->snPlayFullRecord(true);
        if (m_home->needReload())
            emit m_home->snFnGet_CompanyPlace();
    } else {
        // Asked before anything changes: on a refusal the stack, history and error index stay as
        // they are, and only the clicked tab's own selection has to be undone.
        if (!ZEBConfig::instance()->askSaveViewMode(false)) {
            m_tabs.at(index)->setState(ZEBComTabItem::Normal);
            return;
        }
        setTabStates(index);
        // Tabs exist for Home, Moments and Management alone, so the else branch can only mean
        // Management.
        if (index == MomentsIndex)
            m_moments->loadCameras();
        else
            m_management->reload();
        m_stack->setCurrentIndex(index);
        if (push)
            ZEBNavigator::instance()->pushPage(pageFor(index));
        emit m_home->snPlayFullRecord(false);
    }
    m_errorIndex = -1;
    resetScreenLeft(current);
}

void ZEBComVTabBar::resetScreenLeft(int index)
{
    switch (index) {
    case MomentsIndex:
        m_moments->reset();
        break;
    case ManagementIndex:
        m_management->reset();
        break;
    case SettingsIndex:
        if (FramelessWindow* window = FramelessWindow::existing())
            window->resetSettingButton();
        m_settings->cancelRequests();
        break;
    default:
        // Home keeps its grid.
        break;
    }
}

void ZEBComVTabBar::openSettings()
{
    setTabStates(-1);
    m_errorIndex = -1;
    // Has to come before the stack moves, because currentIndex() must still give the screen being
    // left.
    resetScreenLeft(currentIndex());
    m_stack->setCurrentIndex(SettingsIndex);
    ZEBNavigator::instance()->pushPage(new ZEBGotoSetting);
    m_settings->resetScreen();
}

// Unlike a click on the Home tab, this path neither pushes a page nor tests needReload(). When
// Home is already shown, only the pop-up rows and the error index change.
void ZEBComVTabBar::resetToHome(int companyIndex)
{
    m_errorIndex = -1;
    if (companyIndex >= 0) {
        if (ZEBCompanyPopup* company = ZEBShellHooks::company(true))
            company->setSelectedIndex(companyIndex);
        if (ZEBPlacePopup* place = ZEBShellHooks::place(true)) {
            place->setSelectedCompanyIndex(companyIndex);
            place->setSelectedIndex(0);
        }
    }
    const int current = currentIndex();
    if (current == HomeIndex)
        return;
    m_homeTab->setState(ZEBComTabItem::Selected);
    setTabStates(HomeIndex);
    m_stack->setCurrentIndex(HomeIndex);
    emit m_home->snPlayFullRecord(true);
    m_errorIndex = -1;
    resetScreenLeft(current);
}

// The index must not be negative, as it is used on m_tabs directly. For Settings, 3 < 3 fails, so
// no tab is selected, and setTabStates(3) then unselects all three.
void ZEBComVTabBar::showScreen(int index)
{
    const int previous = currentIndex();
    if (index < m_tabs.size())
        m_tabs.at(index)->setState(ZEBComTabItem::Selected);
    setTabStates(index);
    m_stack->setCurrentIndex(index);
    m_errorIndex = -1;
    // A screen shown again is not one that was left, so it is not reset.
    if (previous != index)
        resetScreenLeft(previous);
}

void ZEBComVTabBar::restartHistory()
{
    ZEBNavigator* navigator = ZEBNavigator::instance();
    navigator->reset();
    navigator->pushPage(pageFor(currentIndex()));
}

void ZEBComVTabBar::s_permission_denied(QJsonObject json)
{
    m_permissions->onPermissionDenied(json);
}

void ZEBComVTabBar::s_reloadCompanyPlace(QList<ZEBResCompany> value)
{
    m_selection->reloadCompanyPlace(value);
}

void ZEBComVTabBar::snChangeCompany(ZEBResCompany* company, int index)
{
    m_selection->changeCompany(company, index);
}
