/*
 * Swaps the page that fills the main window. layoutWidget builds the grid and the stack and shows
 * the first page; after that a caller records a page with setNextPage and then calls changePage.
 * That takes the shown page out of the stack and starts a short-lived thread, whose signal leads
 * to slotThreadCallChangePage, where the recorded page is put in and the old one may be deleted.
 * The recorded next and previous pages are the only link between these steps, so setNextPage has
 * to come first.
 */
#include "ZEBPageView.h"

#include "ZEBChangePageThread.h"
#include "ZEBConfigV2.h"
#include "ZEBShellHooks.h"

#include <QGridLayout>
#include <QStackedLayout>

ZEBPageView* ZEBPageView::instance()
{
    // The QPointer turns null when the view is destroyed, so a later call builds a new view
    // instead of returning a dangling pointer.
    static QPointer<ZEBPageView> view;
    if (!view)
        view = new ZEBPageView;
    return view;
}

ZEBPageView::ZEBPageView()
    : ZEBScreenBase(nullptr)
{
    m_stack = new QStackedLayout;
    // The login layout has no frame background of its own: the pages sit on the window colour.
    setAutoFillBackground(true);
}

void ZEBPageView::log(const QString& text)
{
    if (auto config = ZEBConfigV2::instance())
        config->slLogWrite(text);
}

QWidget* ZEBPageView::currentPage() const
{
    return m_stack ? m_stack->currentWidget() : nullptr;
}

void ZEBPageView::setNextPage(QWidget* page, int type)
{
    // The first page is recorded as its own predecessor, so equal types keep the slot from
    // deleting it. With intro (0) and then login (1), the second call moves intro to previous, and
    // the slot sees 1 against 0 and deletes it.
    if (m_hasPrevious) {
        m_previousPage = m_nextPage;
        m_previousType = m_nextType;
    } else {
        m_previousPage = page;
        m_previousType = type;
        m_hasPrevious = true;
    }
    m_nextPage = page;
    m_nextType = type;
}

void ZEBPageView::layoutWidget()
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->addLayout(m_stack, 0, 0, Qt::AlignCenter);
    setLayout(m_grid);

    QWidget* intro = nullptr;
    if (ZEBShellHooks::instance().createIntroPage)
        intro = ZEBShellHooks::instance().createIntroPage(this);
    if (!intro)
        intro = new QWidget(this);
    setNextPage(intro, PageIntro);
    connect(intro, SIGNAL(snchangePage()), this, SLOT(changePage()), Qt::UniqueConnection);
    m_stack->addWidget(intro);
}

void ZEBPageView::changePage()
{
    changePage(false);
}

void ZEBPageView::changePage(bool modeFromhome)
{
    // removeWidget only takes the page out of the layout; the widget stays alive until
    // slotThreadCallChangePage decides about it.
    if (QWidget* shown = m_stack->widget(0))
        m_stack->removeWidget(shown);

    if (m_nextType == PageLogin && modeFromhome)
        emit setConfigFrameless(false);
    else if (m_nextType == PageHome)
        emit setConfigFrameless(true);

    auto* thread = new ZEBChangePageThread;
    connect(thread, &ZEBChangePageThread::snThreadCallChangePage, this, &ZEBPageView::slotThreadCallChangePage);
    // The direct connection runs this in the ending thread, so the object is not deleted on the
    // spot: deleteLater leaves that to the event loop of the thread it was created in.
    connect(
        thread, &QThread::finished, thread,
        [thread]() {
            thread->deleteLater();
            if (auto config = ZEBConfigV2::instance())
                config->slLogWrite(QStringLiteral("END Call changePage"));
        },
        Qt::DirectConnection);
    log(QStringLiteral("STT Call changePage"));
    thread->start(QThread::InheritPriority);
}

void ZEBPageView::slotThreadCallChangePage()
{
    log(QStringLiteral("STT Call Page Change"));
    QWidget* next = m_nextPage;
    if (next) {
        if (m_nextType == PageHome) {
            // Sessions of the previous user must not outlive the switch to a new home screen.
            if (ZEBShellHooks::instance().logoutCameraSessions)
                ZEBShellHooks::instance().logoutCameraSessions();
        }
        connect(next, SIGNAL(snchangePage()), this, SLOT(changePage()), Qt::UniqueConnection);
        m_stack->addWidget(next);
        m_stack->setCurrentWidget(next);
        if (m_nextType == PageHome) {
            if (ZEBShellHooks::instance().downloadBar) {
                // The bar shares cell 0,0 with the stack, so it lies over the page's bottom edge
                // and takes no row of its own.
                if (QWidget* bar = ZEBShellHooks::instance().downloadBar())
                    m_grid->addWidget(bar, 0, 0, Qt::AlignBottom);
            }
            log(QStringLiteral("setCurrentIndex %1").arg(m_stack->currentIndex()));
        }
    }

    if (m_nextType != m_previousType && m_previousType >= PageIntro && m_previousType <= PageHome) {
        if (QWidget* previous = m_previousPage) {
            disconnect(previous, SIGNAL(snchangePage()), this, SLOT(changePage()));
            if (previous != next)
                delete previous;
        }
    }
    log(QStringLiteral("END Call Page Change %1").arg(m_previousType));
}

void ZEBPageView::setConfig(bool isFullScreen)
{
    emit setConfigFrameless(isFullScreen);
}
