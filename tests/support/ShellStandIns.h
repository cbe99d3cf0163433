/*
 * Puts light subclasses in place of the real screens and pop-ups: calls become log entries or
 * values in public fields, which a test sets beforehand or reads afterwards. install() hands them
 * to ZEBShellHooks as factories. A screen hook makes a new object at each call, while a pop-up
 * hook returns one remembered object and makes it only when asked to. The log and the pop-ups
 * outlive a single test case unless the test clears them.
 */
#pragma once

// Stand-ins for what the shell reaches above itself (the tab screen's four screens and the title-bar
// pop-ups). Each records what it was asked in one shared log, as "who.what".

#include "IZEBCamGrid.h"
#include "ZEBBellPopup.h"
#include "ZEBCompanyPopup.h"
#include "ZEBHomeScreen.h"
#include "ZEBManageScreen.h"
#include "ZEBMomentsScreen.h"
#include "ZEBPlacePopup.h"
#include "ZEBSettingsScreen.h"
#include "ZEBShellHooks.h"

#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

namespace StandIn {
// Returned by reference so that a test can clear it between steps. Nothing locks it, so its users
// must share one thread.
inline QStringList& log()
{
    static QStringList calls;
    return calls;
}
inline void note(const QString& call)
{
    log() << call;
}
// The home section was told the outcome of a company load (reloaded or failed).
inline bool homeAnswered()
{
    // The prefix covers both "home.reload" and "home.reloadFull". An old entry counts as well, so
    // the log must be cleared before waiting for a new load.
    for (const QString& call : log()) {
        if (call.startsWith(QLatin1String("home.reload")) || call == QLatin1String("home.failed"))
            return true;
    }
    return false;
}

// Company loads reach this screen as signals of its base class, so the constructor connects to
// them instead of overriding methods. setNeedReload(false) comes before the note: whoever waits
// for the log entry finds that call already made. A failed load is noted without it.
class Home : public ZEBHomeScreen
{
    Q_OBJECT
public:
    Home()
        : ZEBHomeScreen(nullptr)
    {
        connect(this, &ZEBHomeScreen::snFnGet_CompanyPlace, this, [this]() {
            setNeedReload(false);
            note("home.reload");
        });
        connect(this, &ZEBHomeScreen::snFnGet_CompanyPlaceFullMode, this, [this]() {
            setNeedReload(false);
            note("home.reloadFull");
        });
        connect(this, &ZEBHomeScreen::snFnGet_Failed, this, []() { note("home.failed"); });
        connect(this, &ZEBHomeScreen::snPlayFullRecord, this,
                [](bool play) { note(QStringLiteral("home.play:%1").arg(play)); });
    }
    void showAccessPage(int code) override { note(QStringLiteral("home.access:%1").arg(code)); }
    QString singleLiveSerial() const override { return enlarged; }
    // Clears the serial as well as noting the call, so singleLiveSerial() is empty from then on,
    // until a test sets enlarged again.
    void leaveSingleLive() override
    {
        note("home.leaveSingleLive");
        enlarged.clear();
    }
    void removeSideBarCamera(const QString& serial) override { note("home.removeCamera:" + serial); }
    QString enlarged;
};

class Moments : public ZEBMomentsScreen
{
    Q_OBJECT
public:
    Moments()
        : ZEBMomentsScreen(nullptr)
    {
    }
    void loadCameras() override { note("moments.load"); }
    void reset() override { note("moments.reset"); }
    void openFromNotification(const ZEBResNotification& notification) override
    {
        note("moments.open:" + notification.attachField.cameraSerial);
    }
    void showAccessPage(int code) override { note(QStringLiteral("moments.access:%1").arg(code)); }
    // Derived from shown, so this answer and shownSerials() cannot disagree: a test fills one list
    // to give the screen a moment view.
    bool hasMomentView() const override { return !shown.isEmpty(); }
    QStringList shownSerials() const override { return shown; }
    QStringList shown;
};

class Manage : public ZEBManageScreen
{
    Q_OBJECT
public:
    Manage()
        : ZEBManageScreen(nullptr)
    {
    }
    void reload() override { note("manage.reload"); }
    void reset() override { note("manage.reset"); }
    void showAccessPage(int code) override { note(QStringLiteral("manage.access:%1").arg(code)); }
    QStringList cameraSerials() const override { return cameras; }
    QStringList cameras;
};

class Settings : public ZEBSettingsScreen
{
    Q_OBJECT
public:
    Settings()
        : ZEBSettingsScreen(nullptr)
    {
    }
    void resetScreen() override { note("settings.reset"); }
    void cancelRequests() override { note("settings.cancel"); }
    void showCurrentTab() override { note("settings.reload"); }
    void openInboxLetter(const ZEBResNotification& record, const QString& letterId) override
    {
        // Both values go in with one arg() call, so a place marker inside the letter id is not
        // replaced by the company id. Letter "L1" of company "c1" gives "settings.letter:L1:c1".
        note(QStringLiteral("settings.letter:%1:%2").arg(letterId, record.attachField.companyId));
    }
    void showAccessPage(int code) override { note(QStringLiteral("settings.access:%1").arg(code)); }
};

class CompanyPopup : public ZEBCompanyPopup
{
    Q_OBJECT
public:
    CompanyPopup()
        : ZEBCompanyPopup(nullptr)
    {
    }
    // The window flags keep the pop-up a top-level window although it has a parent;
    // setParent(owner) alone would embed it in the owner. The owner now deletes it, and Qt hides a
    // widget whose parent changes, so it has to be shown again afterwards.
    void attachTo(QWidget* owner) override { setParent(owner, Qt::Window | Qt::FramelessWindowHint); }
    // Only the position changes here; whether the pop-up is visible is left as it was.
    void showAt(int x, int y) override { move(x, y); }
    void reload() override { note("company.reload"); }
    void highlightRow(int index) override { highlighted = index; }
    void setCompanies(const QList<ZEBResCompany>& list) override { cached = list; }
    QList<ZEBResCompany> companies() const override { return cached; }
    void selectCompanyByLicense(const QString& license) override { marked = license; }
    void setSelectedIndex(int index) override { selected = index; }
    // Gives the name of the first cached company with this licence, or an empty string. An empty
    // licence is compared like any other, so it finds the first company without one. Misses count
    // in lookups too, which is mutable because the method is const.
    QString companyOfLicense(const QString& license) const override
    {
        ++lookups;
        for (const ZEBResCompany& c : cached) {
            if (c.license() == license)
                return c.name();
        }
        return QString();
    }
    QList<ZEBResCompany> cached;
    QString marked;
    // -2 stays until the setter is called, so a test can tell an index of -1 or 0 that was passed
    // in from no call at all.
    int selected = -2;
    int highlighted = -2;
    mutable int lookups = 0;
};

class PlacePopup : public ZEBPlacePopup
{
    Q_OBJECT
public:
    PlacePopup()
        : ZEBPlacePopup(nullptr)
    {
    }
    void attachTo(QWidget* owner) override { setParent(owner, Qt::Window | Qt::FramelessWindowHint); }
    // Writes the same field as setCurrentPlaceId(): marked holds the id of whichever was called
    // last.
    void selectPlace(const QString& placeId) override { marked = placeId; }
    void setSelectedCompanyIndex(int index) override { companyIndex = index; }
    void setSelectedIndex(int index) override { placeIndex = index; }
    void setCurrentPlaceId(const QString& id) override { marked = id; }
    // A place the test gave no permission for yields 0, the default of QHash::value().
    int placePermission(const QString& placeId) const override { return permissions.value(placeId); }
    QString marked;
    QHash<QString, int> permissions;
    int companyIndex = -2;
    int placeIndex = -2;
};

class BellPopup : public ZEBBellPopup
{
    Q_OBJECT
public:
    BellPopup()
        : ZEBBellPopup(nullptr)
    {
    }
    void attachToWindow(QWidget* owner) override { setParent(owner, Qt::Window | Qt::FramelessWindowHint); }
    void moveTo(int x, int y) override { move(x, y); }
    void loadFirstPage() override { note("bell.load"); }
    // Hides without deleting, so the bell hook goes on returning this same object.
    void closeDialog() override { hide(); }
    void showAccessError(int code) override { note(QStringLiteral("bell.access:%1").arg(code)); }
};

// A grid with unsaved changes while its save button is enabled.
class Grid : public QWidget, public IZEBCamGrid
{
public:
    Grid()
    {
        m_save = new QPushButton(this);
        m_save->setEnabled(true);
    }
    // A test can disable the button through this pointer to turn the grid into one with nothing to
    // save. restoreSaved() only leaves a note and does not touch the button.
    QAbstractButton* saveButton() const override { return m_save; }
    QString viewModeName() const override { return QStringLiteral("Cửa hàng"); }
    void restoreSaved() override { note("grid.restore"); }
    QStringList getCamsInGrid() const override { return cameras; }
    QStringList cameras;

private:
    QPushButton* m_save;
};

// The session's pop-ups, held here as the account module holds its own.
struct Popups
{
    // QPointer turns null when the pop-up is deleted, for instance along with the window it was
    // attached to, so the hooks below never return a dangling pointer.
    QPointer<CompanyPopup> company;
    QPointer<PlacePopup> place;
    QPointer<BellPopup> bell;
};
inline Popups& popups()
{
    static Popups p;
    return p;
}

// Registers the four stand-in screens with the shell.
inline void installScreens()
{
    ZEBShellHooks& hooks = ZEBShellHooks::instance();
    // Each call makes a screen without a parent, so whoever calls the hook has to take ownership
    // of it.
    hooks.createHomeScreen = []() -> ZEBHomeScreen* { return new Home; };
    hooks.createMomentsScreen = []() -> ZEBMomentsScreen* { return new Moments; };
    hooks.createManageScreen = []() -> ZEBManageScreen* { return new Manage; };
    hooks.createSettingsScreen = []() -> ZEBSettingsScreen* { return new Settings; };
}

// Registers every stand-in with the shell.
inline void install()
{
    installScreens();
    ZEBShellHooks& hooks = ZEBShellHooks::instance();
    // With create false this only looks, and returns null while there is no pop-up. With create
    // true, a second call returns the object of the first, or a new one if that has been deleted
    // since.
    hooks.companyPopup = [](bool create) -> ZEBCompanyPopup* {
        if (create && !popups().company)
            popups().company = new CompanyPopup;
        return popups().company;
    };
    hooks.placePopup = [](bool create) -> ZEBPlacePopup* {
        if (create && !popups().place)
            popups().place = new PlacePopup;
        return popups().place;
    };
    hooks.bellPopup = [](bool create) -> ZEBBellPopup* {
        if (create && !popups().bell)
            popups().bell = new BellPopup;
        return popups().bell;
    };
}
} // namespace StandIn
