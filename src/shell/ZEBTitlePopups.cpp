/*
 * Opens, closes and places the title bar's pop-ups so that opening one closes the others, and
 * restyles the buttons to match. A toggle first ends a running name edit, then decides by the
 * pop-up's visibility, updates its open flag and ends in settle(), which closes the others by
 * their flags and repaints the settings button. Pop-ups come through ZEBShellHooks: asking with
 * true may build one, asking with false only finds an existing one. connectSession() wires the
 * pop-ups and the navigator for a session, and resetForLogin() clears the flags when it is over.
 */
#include "ZEBTitlePopups.h"

#include "ZEBBellPopup.h"
#include "ZEBCompanyPopup.h"
#include "ZEBConfig.h"
#include "ZEBManagUserDialog.h"
#include "ZEBNavigator.h"
#include "ZEBPlacePopup.h"
#include "ZEBPopupPlacement.h"
#include "ZEBShellHooks.h"
#include "ZEBTitleWidgets.h"
#include "ZEBTranslator.h"

#include <QToolButton>

namespace {
// Where each pop-up hangs, from its title-bar widget's origin.
const QPoint kBellOffset(-96, 56);
const QPoint kAccountMenuOffset(30, 56);
const QPoint kCompanyOffset(-60, 56);

// Each of these strings replaces a button's whole style sheet, so a rule missing from one, such as
// the hover colour, is gone until a string that holds it is applied.
const char* kBellOpen =
    "#notificationButton {image:url(':/Resources/Images/TilteBar/png/IMG_Notification@3x.png'); "
    "background-color:palette(alternate-base);} #notificationButton:hover{ background-color: palette(alternate-base);} "
    "#notificationButton:pressed{background-color:palette(alternate-base);}";
const char* kBellClosed =
    "#notificationButton {image:url(':/Resources/Images/TilteBar/png/IMG_Notification@3x.png'); "
    "background-color:none;} #notificationButton:hover{ background-color: #161618;} "
    "#notificationButton:pressed{background-color:palette(alternate-base);}";
const char* kBellPlain = "#notificationButton {background-color:none;} #notificationButton:hover{ background-color: "
                         "#161618;} #notificationButton:pressed{background-color:palette(alternate-base);}";
const char* kBellIconNormal =
    "#notificationButton {image:url(':/Resources/Images/TilteBar/png/IMG_Notification@3x.png')}";
const char* kBellIconOn = "#notificationButton {image:url(':/Resources/Images/TilteBar/png/IMG_NotificationOn@3x.png')}";
const char* kSettingActive =
    "#settingButton {background-color:palette(alternate-base);} #settingButton:hover{ background-color: "
    "palette(alternate-base);} #settingButton:pressed{background-color:palette(alternate-base);}";
const char* kSettingDimmed = "#settingButton {background-color:#27292e;} #settingButton:hover{ background-color: "
                             "#27292e;} #settingButton:pressed{background-color:palette(alternate-base);}";
const char* kSettingNormal = "#settingButton {background-color:none;} #settingButton:hover{ background-color: "
                             "#161618;} #settingButton:pressed{background-color:palette(alternate-base);}";
// %1 takes the url(...) that enableItem() builds.
const char* kNavigationStyle = "background-color:none;border:none;width:21px;height:21px;image: %1;";

// Ends an inline name edit before a click elsewhere is handled; true when one is still going on.
bool editStillActive()
{
    // The input is read only after the finish call, so an edit that ended here does not block the
    // click.
    ZEBConfig::instance()->finishActiveEdit();
    return ZEBConfig::instance()->activeInput() != nullptr;
}

QString companyPlaceholder()
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Title, QStringLiteral("lbl_company"));
}

bool shown(const QWidget* widget)
{
    // A pop-up that was not built yet is null and counts as not shown.
    return widget && widget->isVisible();
}
} // namespace

// The parts are kept as plain pointers and used without null checks, so each title-bar widget must
// be set and must outlive this object.
ZEBTitlePopups::ZEBTitlePopups(const Parts& parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
}

void ZEBTitlePopups::applyBell(const char* style)
{
    m_parts.bell->setStyleSheet(QString::fromLatin1(style));
}

void ZEBTitlePopups::applySetting(const char* style)
{
    m_parts.setting->setStyleSheet(QString::fromLatin1(style));
}

void ZEBTitlePopups::highlightNoCompanyRow()
{
    if (ZEBCompanyPopup* company = ZEBShellHooks::company(false))
        company->highlightRow(-1);
}

// Uses existing(), so closing does not build a menu. The close helpers leave settle() out because
// settle() is what calls them.
void ZEBTitlePopups::closeAccountMenu()
{
    m_accountMenuOpen = false;
    m_parts.user->setActive(false);
    if (ZEBManagUserDialog* menu = ZEBManagUserDialog::existing())
        menu->hide();
}

// The place pop-up has no flag of its own: it belongs to the company pop-up and is hidden with it.
void ZEBTitlePopups::closeCompany()
{
    m_companyOpen = false;
    m_parts.company->setActive(false);
    if (ZEBCompanyPopup* company = ZEBShellHooks::company(false))
        company->hide();
    if (ZEBPlacePopup* place = ZEBShellHooks::place(false))
        place->hide();
}

void ZEBTitlePopups::closeBell()
{
    m_notificationOpen = false;
    if (ZEBBellPopup* bell = ZEBShellHooks::bell(false))
        bell->closeDialog();
    applyBell(kBellPlain);
}

// The pop-up that changed is skipped, since its toggle has already set its flag and look. Settings
// is no pop-up, so choosing it closes all three.
void ZEBTitlePopups::settle(Popup changed, bool open)
{
    if (changed != Popup::Bell && m_notificationOpen)
        closeBell();
    if (changed != Popup::AccountMenu && m_accountMenuOpen)
        closeAccountMenu();
    if (changed != Popup::Company && m_companyOpen)
        closeCompany();
    // With Settings active, opening the bell calls settle(Bell, true) and dims the button; closing
    // it calls settle(Bell, false) and brings the active look back. While Settings is not active,
    // the pop-ups leave the button alone.
    if (changed == Popup::Settings)
        applySetting(kSettingActive);
    else if (m_settingActive)
        applySetting(open ? kSettingDimmed : kSettingActive);
    highlightNoCompanyRow();
}

void ZEBTitlePopups::toggleBell()
{
    if (editStillActive())
        return;
    ZEBBellPopup* bell = ZEBShellHooks::bell(true);
    if (!bell)
        return;
    if (bell->isVisible()) {
        m_notificationOpen = false;
        bell->closeDialog();
    } else {
        m_notificationOpen = true;
        bell->attachToWindow(m_parts.frame);
        // The anchor is the button's top-left corner in screen coordinates plus the offset: a bell
        // at (1800, 10) gives (1704, 66), which keepOnScreen() may still move.
        const QPoint at = ZEBPopupPlacement::keepOnScreen(m_parts.bell->mapToGlobal(QPoint(0, 0)) + kBellOffset,
                                                          bell->size());
        bell->moveTo(at.x(), at.y());
        bell->loadFirstPage();
        bell->show();
    }
    // Set here because settle() does not touch the pop-up it is told about.
    applyBell(m_notificationOpen ? kBellOpen : kBellClosed);
    settle(Popup::Bell, m_notificationOpen);
}

void ZEBTitlePopups::toggleAccountMenu()
{
    ZEBManagUserDialog* menu = ZEBManagUserDialog::instance();
    // An edit that goes on keeps the menu shut: a visible menu is hidden, and since settle() is
    // not reached the other pop-ups stay as they are.
    if (editStillActive()) {
        m_accountMenuOpen = false;
        menu->hide();
        return;
    }
    if (menu->isVisible()) {
        m_accountMenuOpen = false;
        menu->hide();
    } else {
        m_accountMenuOpen = true;
        menu->attachTo(m_parts.frame);
        const QPoint at =
            ZEBPopupPlacement::keepOnScreen(m_parts.user->mapToGlobal(QPoint(0, 0)) + kAccountMenuOffset, menu->size());
        menu->moveTo(at.x(), at.y());
        menu->refreshSaveLoginRow();
        menu->show();
    }
    settle(Popup::AccountMenu, m_accountMenuOpen);
    // The mouse press has already painted the active look on the user widget; this brings it in
    // line with whether the menu is really open.
    m_parts.user->setActive(m_accountMenuOpen);
}

void ZEBTitlePopups::toggleCompany()
{
    if (editStillActive())
        return;
    ZEBCompanyPopup* company = ZEBShellHooks::company(true);
    ZEBPlacePopup* place = ZEBShellHooks::place(true);
    // The two work as a pair, so without either hook nothing opens.
    if (!company || !place)
        return;
    // The flag cannot decide here: ZEBCompany sets it to true just before its click signal, even
    // when the click is meant to close the pop-up. Visibility tells the two cases apart.
    if (company->isVisible()) {
        m_companyOpen = false;
        company->hide();
        place->hide();
    } else {
        m_companyOpen = true;
        company->attachTo(m_parts.frame);
        place->attachTo(m_parts.frame);
        const QPoint at =
            ZEBPopupPlacement::keepOnScreen(m_parts.company->mapToGlobal(QPoint(0, 0)) + kCompanyOffset, company->size());
        company->showAt(at.x(), at.y());
        company->reload();
        company->show();
    }
    m_parts.company->setActive(m_companyOpen);
    settle(Popup::Company, m_companyOpen);
}

void ZEBTitlePopups::selectSettings()
{
    if (!ZEBConfig::instance()->askSaveViewMode(false))
        return;
    if (editStillActive())
        return;
    // The signal goes out only when Settings was not active yet, and before the flag is set, so a
    // directly connected slot still sees isSettingActive() as false. A repeated click just closes
    // the pop-ups and repaints the button.
    if (!m_settingActive)
        emit clickSettingInTitle();
    setSettingActive(true);
}

void ZEBTitlePopups::setSettingActive(bool active)
{
    // Leaving Settings only resets the button; open pop-ups are not closed by it.
    if (!active) {
        resetSettingButton();
        return;
    }
    m_settingActive = true;
    settle(Popup::Settings, false);
}

void ZEBTitlePopups::resetSettingButton()
{
    m_settingActive = false;
    applySetting(kSettingNormal);
}

void ZEBTitlePopups::closeAll()
{
    // A toggle that closes its pop-up also runs settle(), which closes the others and clears their
    // flags, so the tests below then find nothing left to do.
    if (m_notificationOpen)
        toggleBell();
    if (m_accountMenuOpen)
        toggleAccountMenu();
    if (m_companyOpen)
        toggleCompany();
    // toggleCompany() can return early, for an edit or an unset hook, so the flag is cleared and
    // the place pop-up hidden here in any case.
    m_companyOpen = false;
    if (ZEBPlacePopup* place = ZEBShellHooks::place(false)) {
        if (place->isVisible())
            place->hide();
    }
}

void ZEBTitlePopups::closeNotificationPopup()
{
    if (m_notificationOpen)
        toggleBell();
}

bool ZEBTitlePopups::isAnyOpen() const
{
    // Goes by what is visible, not by the flags, which do not cover the place pop-up. Passing
    // false keeps a mere question from building pop-ups.
    return shown(ZEBShellHooks::company(false)) || shown(ZEBShellHooks::place(false))
           || shown(ZEBManagUserDialog::existing()) || shown(ZEBShellHooks::bell(false));
}

void ZEBTitlePopups::raiseOpen()
{
    // The order matters where pop-ups overlap: the one raised last ends on top, so place lies
    // above company.
    for (QWidget* popup : {static_cast<QWidget*>(ZEBShellHooks::company(false)),
                           static_cast<QWidget*>(ZEBShellHooks::place(false)),
                           static_cast<QWidget*>(ZEBManagUserDialog::existing()),
                           static_cast<QWidget*>(ZEBShellHooks::bell(false))}) {
        if (shown(popup))
            popup->raise();
    }
}

void ZEBTitlePopups::setNotificationIconOn()
{
    // An open bell keeps the background from kBellOpen, which this sheet would wipe out.
    if (!m_notificationOpen)
        applyBell(kBellIconOn);
}

void ZEBTitlePopups::resetNotificationIcon()
{
    applyBell(kBellIconNormal);
}

void ZEBTitlePopups::showCompany(const QString& license)
{
    QString name;
    // Names are known only to the company pop-up; without it, or for a licence it has no name for,
    // the placeholder is shown. An empty licence selects the family icon.
    if (ZEBCompanyPopup* company = ZEBShellHooks::company(false))
        name = company->companyOfLicense(license);
    m_parts.company->setName(name.isEmpty() ? companyPlaceholder() : name);
    m_parts.company->setFamilyMode(license.isEmpty());
}

void ZEBTitlePopups::enableItem(const QString& item, bool enabled)
{
    const bool back = item == QLatin1String("back");
    QToolButton* button = back ? m_parts.back : m_parts.forward;
    const QString image = QStringLiteral("url(':/Resources/Images/TilteBar/png/IMG_%1%2@3x.png')")
                              .arg(back ? QStringLiteral("Back") : QStringLiteral("Next"),
                                   enabled ? QStringLiteral("On") : QStringLiteral("Off"));
    button->setEnabled(enabled);
    button->setStyleSheet(QString::fromLatin1(kNavigationStyle).arg(image));
}

void ZEBTitlePopups::connectSession()
{
    // Unique: a second sign-in in the same run must not run these handlers twice. The pop-ups are new
    // objects each session; the navigator lives on.
    if (ZEBPlacePopup* place = ZEBShellHooks::place(true)) {
        // Handlers connected here must stay member functions or signals: Qt::UniqueConnection
        // cannot recognise a lambda as a duplicate.
        connect(place, &ZEBPlacePopup::clickItemClose, this, &ZEBTitlePopups::onPlaceItemClose, Qt::UniqueConnection);
        connect(place, &ZEBPlacePopup::sn_changeMode, this, &ZEBTitlePopups::onChangeMode, Qt::UniqueConnection);
    }
    connect(ZEBManagUserDialog::instance(), &ZEBManagUserDialog::clickItem, this, &ZEBTitlePopups::accountMenuItem,
            Qt::UniqueConnection);
    ZEBNavigator* navigator = ZEBNavigator::instance();
    connect(navigator, &ZEBNavigator::sn_setEnableBack, this, &ZEBTitlePopups::onEnableBack, Qt::UniqueConnection);
    connect(navigator, &ZEBNavigator::sn_setEnableForward, this, &ZEBTitlePopups::onEnableForward,
            Qt::UniqueConnection);
}

void ZEBTitlePopups::resetForLogin()
{
    // The session's pop-ups are gone: nothing is open any more.
    m_notificationOpen = false;
    // The flags are cleared directly, because a toggle would ask the hooks with create set and
    // could build a new pop-up.
    m_accountMenuOpen = false;
    m_companyOpen = false;
    m_parts.company->setActive(false);
    m_parts.user->setActive(false);
    resetNotificationIcon();
    if (m_settingActive)
        resetSettingButton();
    m_parts.company->setName(companyPlaceholder());
}

void ZEBTitlePopups::onPlaceItemClose()
{
    // Toggling a hidden company pop-up would open it, hence the test.
    if (m_companyOpen)
        toggleCompany();
}

void ZEBTitlePopups::onChangeMode(const QString& idPlace, const QString& license, int permission, int licenseType)
{
    Q_UNUSED(idPlace)
    Q_UNUSED(permission)
    Q_UNUSED(licenseType)
    showCompany(license);
}

void ZEBTitlePopups::onEnableBack(bool enabled)
{
    enableItem(QStringLiteral("back"), enabled);
}

void ZEBTitlePopups::onEnableForward(bool enabled)
{
    enableItem(QStringLiteral("forward"), enabled);
}
