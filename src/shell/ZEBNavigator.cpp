/*
 * Keeps the visited destinations as two stacks around the current page, with the newest entry last
 * in each. pushPage() records a visit and drops the forward stack; back() and forward() move one
 * page across and then call its go(). On Home, back() first undoes an open overlay or enlarged
 * camera without touching the stacks. Signals tell listeners when the two directions become
 * available or not.
 */
#include "ZEBNavigator.h"

#include "IZEBPage.h"
#include "ZEBComVTabBar.h"
#include "ZEBHomeScreen.h"

namespace {
const QString kHome = QStringLiteral("ZEBGotoHome");

ZEBHomeScreen* homeScreen()
{
    ZEBComVTabBar* screen = ZEBComVTabBar::instance();
    return screen ? screen->homeScreen() : nullptr;
}
} // namespace

ZEBNavigator* ZEBNavigator::instance()
{
    // Guarded, so a deleted navigator is replaced by an empty one at the next call.
    static QPointer<ZEBNavigator> navigator;
    if (!navigator)
        navigator = new ZEBNavigator;
    return navigator;
}

ZEBNavigator::~ZEBNavigator()
{
    qDeleteAll(m_backPages);
    qDeleteAll(m_forwardPages);
    delete m_current;
}

void ZEBNavigator::setHomeOverlayBack(bool value)
{
    m_homeOverlayBack = value;
    if (value)
        emit sn_setEnableBack(true);
}

void ZEBNavigator::setHomeGridRestoreBack(bool value)
{
    m_homeGridRestoreBack = value;
    if (value)
        emit sn_setEnableBack(true);
}

void ZEBNavigator::pushPage(IZEBPage* page)
{
    if (!page)
        return;
    // The first page is only the starting point; there is nothing to go back to yet.
    if (!m_current) {
        m_current = page;
        return;
    }
    if (m_current->name().trimmed() == page->name().trimmed()) {
        delete page;
        return;
    }
    // A new visit after going back starts another branch: with Home, Moment, Manage and one step
    // back to Moment, pushing Setting discards Manage.
    clearForward();
    if (m_backPages.isEmpty())
        emit sn_setEnableBack(true);
    m_backPages.append(m_current);
    m_current = page;
}

void ZEBNavigator::clearForward()
{
    qDeleteAll(m_forwardPages);
    m_forwardPages.clear();
    emit sn_setEnableForward(false);
}

void ZEBNavigator::back()
{
    if (m_current && m_current->name() == kHome) {
        // The overlay is undone before the enlarged camera, one per call, so with both flags set
        // it takes two backs before the history moves.
        if (m_homeOverlayBack) {
            if (ZEBHomeScreen* home = homeScreen())
                home->clickFullRecordButton();
            m_homeOverlayBack = false;
            return;
        }
        if (m_homeGridRestoreBack) {
            if (ZEBHomeScreen* home = homeScreen())
                home->exitSingleLive(false);
            m_homeGridRestoreBack = false;
            if (m_backPages.isEmpty())
                emit sn_setEnableBack(false);
            return;
        }
    }
    if (m_backPages.isEmpty())
        return;
    if (m_forwardPages.isEmpty())
        emit sn_setEnableForward(true);
    m_forwardPages.append(m_current);
    m_current = m_backPages.takeLast();
    // An empty stack is not enough to disable back while a home flag still gives it something to
    // undo.
    if (m_backPages.isEmpty() && !m_homeOverlayBack && !m_homeGridRestoreBack)
        emit sn_setEnableBack(false);
    emit snBackPagesCallb(!m_backPages.isEmpty());
    // Called last, when m_current is already the target: if go() leads to a push of the same
    // destination, pushPage() discards it as a repeat and the forward stack survives.
    m_current->go();
}

void ZEBNavigator::forward()
{
    if (m_forwardPages.isEmpty())
        return;
    if (m_backPages.isEmpty())
        emit sn_setEnableBack(true);
    m_backPages.append(m_current);
    m_current = m_forwardPages.takeLast();
    if (m_forwardPages.isEmpty())
        emit sn_setEnableForward(false);
    emit snFowardPagesCallb(!m_forwardPages.isEmpty());
    m_current->go();
}

void ZEBNavigator::reset()
{
    while (!m_backPages.isEmpty())
        delete m_backPages.takeLast();
    clearForward();
    emit sn_setEnableBack(false);
    emit sn_setEnableForward(false);
    delete m_current;
    m_current = nullptr;
    m_homeGridRestoreBack = false;
    m_homeOverlayBack = false;
}
