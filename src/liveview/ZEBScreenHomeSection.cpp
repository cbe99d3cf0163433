#include "ZEBScreenHomeSection.h"

#include <QResizeEvent>

#include "ZEBAccessPages.h"
#include "ZEBApiSession.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComAccordion.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComCustomBar.h"
#include "ZEBComRefesh.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBFullRecord.h"
#include "ZEBHomePlaceLoad.h"
#include "ZEBLastView.h"
#include "ZEBNavigator.h"
#include "ZEBNotificationSystem.h"
#include "ZEBPermissionPages.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBResourcePaths.h"
#include "ZEBSingleLive.h"
#include "ZEBTranslator.h"
#include "ZEBViewModeSaver.h"
#include "ZEBViewModeUIProcess.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
// A replaced grid's players are gone by then (their threads joined, their buffers freed).
constexpr int kTrimAfterGridMs = 1000;

// The bar takes record pointers through queued entry points: copies that live until the event loop
// has delivered them.
template<typename T, typename Emit>
void handOverRecords(QObject* context, const QList<T>& values, Emit emitRecords)
{
    // Freed with their last holder, the queued call below: delivered, or dropped with the context.
    std::shared_ptr<QList<T*>> records(new QList<T*>, [](QList<T*>* list) {
        qDeleteAll(*list);
        delete list;
    });
    for (const T& value : values)
        *records << new T(value);
    emitRecords(*records);
    QMetaObject::invokeMethod(context, [records]() {}, Qt::QueuedConnection);
}

QPointer<ZEBScreenHomeSection>& current()
{
    static QPointer<ZEBScreenHomeSection> section;
    return section;
}
}

ZEBScreenHomeSection::ZEBScreenHomeSection()
    : ZEBHomeScreen(nullptr)
{
    current() = this;
    ZEBConfig::instance()->setStopReason(ZEBConfig::StopByPageChange);

    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setAlignment(Qt::AlignLeft);
    m_sideBar = new ZEBComCustomBar(this);
    buildDetailArea();
    m_mainLayout->addWidget(m_detail);
    m_access = new QWidget(this);
    m_accessLayout = new QHBoxLayout(m_access);
    m_accessLayout->setContentsMargins(0, 0, 0, 0);
    m_accessLayout->setSpacing(0);
    m_access->hide();
    m_mainLayout->addWidget(m_access);
    m_mainLayout->addWidget(m_sideBar);

    // The stack host: the loader page first, then the grid of the view shown.
    m_stackHost = new QWidget(this);
    m_stack = new QStackedLayout(m_stackHost);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    ZEBViewModeUIProcess* loader = ZEBViewModeUIProcess::instance();
    m_stack->addWidget(loader);
    m_mainLayout->addWidget(m_stackHost, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setStyleSheet(qssHome(QStringLiteral("HomeSection")));

    m_placeLoad = new ZEBHomePlaceLoad(this);
    connectSideBar();
    connectDetailArea();
    connect(loader, &ZEBViewModeUIProcess::snDisplayGrid, this, &ZEBScreenHomeSection::showViewMode);
    connect(this, &ZEBScreenHomeSection::snFnGet_CompanyPlace, this, &ZEBScreenHomeSection::startLoading,
            Qt::QueuedConnection);
    connect(this, &ZEBScreenHomeSection::snFnGet_CompanyPlaceFullMode, this,
            &ZEBScreenHomeSection::startLoadingFullMode);
    // No place to show: the side bar empties its lists, then the placeholder view.
    connect(this, &ZEBScreenHomeSection::snFnGet_Failed, this, [this]() {
        resetDetailToLive();
        showGridArrangement();
        removeAccessPage();
        emit m_sideBar->snShowEmptyMode();
    }, Qt::QueuedConnection);
    connect(this, &ZEBScreenHomeSection::snPlayFullRecord, m_fullRecord, &ZEBFullRecord::setPlaying,
            Qt::QueuedConnection);
    setObjectName(QStringLiteral("container"));
}

ZEBScreenHomeSection::~ZEBScreenHomeSection()
{
    // The grid first: it deletes its cells, also one enlarged in the detail area, which would
    // otherwise go with the single-live container before the grid.
    delete m_grid.data();
    // A picture-in-picture cell outlives its grid until its recording ends, but not the section: it
    // goes with it, and the process it lets go of still keeps the recording.
    for (ZEBComCameraView_V2* cell : ZEBComCameraView_V2::allCells()) {
        if (cell->isParentDestroyed())
            delete cell;
    }
    // The box hides as the section closes: no page change, and this object is half-destroyed by then.
    disconnect(m_singleLiveBox, nullptr, this, nullptr);
}

QPointer<ZEBScreenHomeSection> ZEBScreenHomeSection::instance()
{
    return current();
}

void ZEBScreenHomeSection::showGridArrangement()
{
    m_detail->hide();
    m_sideBar->show();
    m_stackHost->show();
}

void ZEBScreenHomeSection::removeAccessPage()
{
    ZEBAccessPages::remove(m_accessLayout, m_errorPage);
    m_access->hide();
}

void ZEBScreenHomeSection::connectSideBar()
{
    ZEBComCustomBar* bar = m_sideBar;
    connect(m_placeLoad, &ZEBHomePlaceLoad::snViewModes, this, [this, bar](QList<ZEBResCustomView> views) {
        handOverRecords(this, views, [bar](const QList<ZEBResCustomView*>& r) { emit bar->snFnGet_ViewModeByPlace(r); });
    });
    connect(m_placeLoad, &ZEBHomePlaceLoad::snCameras, this, [this, bar](QList<ZEBResCamera> cameras) {
        handOverRecords(this, cameras, [bar](const QList<ZEBResCamera*>& r) { emit bar->snFnGet_CameraByPlace(r); });
    });
    connect(m_placeLoad, &ZEBHomePlaceLoad::snDone, this, &ZEBScreenHomeSection::placeLoaded);
    connect(bar, &ZEBComCustomBar::snReloadPlace, this, [this]() {
        showLoadingOverlay();
        if (ZEBConfigV2::instance()->useSerialList())
            emit snFnGet_CompanyPlaceFullMode();
        else
            emit snFnGet_CompanyPlace();
    }, Qt::QueuedConnection);
    // The entries arrive guarded: one freed on the way (its list rebuilt meanwhile) is not loaded.
    connect(bar, &ZEBComCustomBar::snSelectViewMode, this, [this](QPointer<ZEBComCusViewMode> entry) {
        if (entry)
            loadView(entry);
    }, Qt::QueuedConnection);
    connect(bar, &ZEBComCustomBar::snShowEmptyMode, this, [this]() { showEmptyMode(); }, Qt::QueuedConnection);
    connect(bar, &ZEBComCustomBar::snToggleCusBar, this, [this]() {
        const bool shown = ZEBConfig::instance()->isCustomBarShown();
        ZEBViewModeUIProcess::instance()->slSetCusBarToggle(shown);
        if (m_grid)
            m_grid->setMode(shown);
    }, Qt::QueuedConnection);
    connect(bar, &ZEBComCustomBar::snDoubleClickCamera, this, [this](const QString& serial) {
        if (m_grid)
            m_grid->addOneCam(serial);
    }, Qt::QueuedConnection);
    // The renamed view is saved under its own id.
    connect(bar, &ZEBComCustomBar::snViewModeNameChanged, this, [this](QPointer<ZEBComCusViewMode> entry) {
        if (entry)
            saveCustomView(entry);
    }, Qt::QueuedConnection);
    connect(bar, &ZEBComCustomBar::snAutoSelected, this, [this]() {
        if (m_grid)
            m_grid->setMode(ZEBConfig::instance()->isCustomBarShown());
        emit snProcessDone();
    }, Qt::QueuedConnection);
}

void ZEBScreenHomeSection::placeLoaded(bool ok)
{
    if (ok)
        emit m_sideBar->snFnGet_LastViewMode(); // the bar then selects the view to show
    else
        emit snProcessDone(); // nothing to select: the tab screen's cover goes
    m_sideBar->refreshControl()->setActive(true);
    m_sideBar->viewModeAccordion()->setTrailingImage(imageHome(QStringLiteral("IMG_Action")));
    dropLoadingOverlay();
}

void ZEBScreenHomeSection::showLoadingOverlay()
{
    m_sideBar->refreshControl()->setActive(false);
    m_sideBar->viewModeAccordion()->setTrailingImage(imageHome(QStringLiteral("IMG_ActionOff")));
    dropLoadingOverlay();
    m_loadingOverlay = new QWidget(this);
    m_loadingOverlay->setObjectName(QStringLiteral("loadingOverlay"));
    m_loadingOverlay->setAttribute(Qt::WA_StyledBackground);
    m_loadingOverlay->setStyleSheet(QStringLiteral("background-color: #b31a1b1d"));
    m_loadingOverlay->resize(size());
    m_loadingOverlay->move(0, 0);
    m_loadingOverlay->show();
    m_loadingOverlay->raise();
}

void ZEBScreenHomeSection::dropLoadingOverlay()
{
    if (!m_loadingOverlay)
        return;
    m_sideBar->refreshControl()->setLoading(false);
    m_loadingOverlay->hide();
    m_loadingOverlay->deleteLater();
    m_loadingOverlay = nullptr;
}

void ZEBScreenHomeSection::reload()
{
    if (ZEBConfigV2::instance()->useSerialList())
        startLoadingFullMode();
    else
        startLoading();
}

void ZEBScreenHomeSection::startLoading()
{
    setNeedReload(false);
    resetDetailToLive();
    ZEBNavigator::instance()->setHomeGridRestoreBack(false);
    showGridArrangement();
    m_stack->setCurrentIndex(0);
    removeAccessPage();
    announceLoad();
    m_placeLoad->start(false);
}

void ZEBScreenHomeSection::startLoadingFullMode()
{
    setNeedReload(false);
    resetDetailToLive();
    showGridArrangement();
    m_stack->setCurrentIndex(0);
    announceLoad();
    m_placeLoad->start(true);
}

// The refresh overlay covers the whole page, also when the page is resized under it.
void ZEBScreenHomeSection::resizeEvent(QResizeEvent* event)
{
    ZEBHomeScreen::resizeEvent(event);
    if (m_loadingOverlay)
        m_loadingOverlay->resize(size());
}

void ZEBScreenHomeSection::announceLoad()
{
    // A refresh from the side bar has its own overlay; any other load closes the panel and lets the
    // tab screen cover the page.
    if (m_loadingOverlay)
        return;
    if (ZEBConfig::instance()->isCustomBarShown())
        m_sideBar->toggleCusBar();
    emit snInProcess();
}

void ZEBScreenHomeSection::showErrorPage(int code)
{
    dropLoadingOverlay();
    QWidget* page = ZEBPermissionPages::create(code, this);
    if (!page)
        return;
    m_sideBar->hide();
    m_stackHost->hide();
    m_detail->hide();
    m_access->show();
    ZEBAccessPages::install(m_accessLayout, m_errorPage, page);
}

void ZEBScreenHomeSection::dropGrid()
{
    if (m_singleLive && m_singleLive->isPip()) {
        // Recording in its own small window: it outlives the grid and stays the indicator's, so
        // that its stop still reaches it; the recording's end then deletes it.
    } else {
        // A cell enlarged in the detail area goes with its grid, not with the container that shows it.
        if (m_singleLive && m_grid && m_grid->cells().contains(m_singleLive)) {
            m_singleLive->hide();
            m_singleLive->setParent(m_grid);
        }
        m_singleLive = nullptr;
    }
    if (!m_grid)
        return;
    m_stack->removeWidget(m_grid);
    m_grid->hide();
    m_grid->deleteLater();
    m_grid = nullptr;
#ifdef __GLIBC__
    // The old grid's streams leave holes in malloc's per-thread heaps that malloc keeps resident:
    // given back, or every view switched to would hold some more memory.
    QTimer::singleShot(kTrimAfterGridMs, QCoreApplication::instance(), [] { malloc_trim(0); });
#endif
}

void ZEBScreenHomeSection::addGrid(ZEBComCamGrid* grid)
{
    m_grid = grid;
    grid->setObjectName(QStringLiteral("scr-container"));
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stack->addWidget(grid);
    connectGrid(grid);
    m_stack->setCurrentWidget(grid);
}

void ZEBScreenHomeSection::connectGrid(ZEBComCamGrid* grid)
{
    // A size change opens the side bar's panel, where the change can be saved.
    connect(grid, &ZEBComCamGrid::snGridChanged, this, [this]() {
        if (!ZEBConfig::instance()->isCustomBarShown())
            m_sideBar->toggleCusBar();
    }, Qt::QueuedConnection);
    // A cell double-clicked: enlarged as single live.
    connect(grid, &ZEBComCamGrid::snEnterSingleLive, this, &ZEBScreenHomeSection::enterSingleLive);
    // The view is loaded again from what is stored.
    connect(grid, &ZEBComCamGrid::snRestore, this, [this](QPointer<ZEBComCusViewMode> entry, bool) {
        // Gone meanwhile (a rebuilt list, another placeholder): a newer view is on its way instead.
        if (!entry)
            return;
        resetDetailToLive();
        showGridArrangement();
        emit m_sideBar->snSelectViewMode(entry);
    }, Qt::QueuedConnection);
    // The view shown was saved (also its first save, which gave it its id): the next sign-in
    // comes back to it.
    connect(grid, &ZEBComCamGrid::snSaved, this, [this, grid]() {
        if (grid == m_grid)
            rememberView(grid->viewMode());
    });
}

void ZEBScreenHomeSection::rememberView(ZEBComCusViewMode* viewMode)
{
    if (!viewMode || viewMode->id().isEmpty())
        return;
    const bool serialList = ZEBConfigV2::instance()->useSerialList();
    lastViewSave(ZEBApiSession::instance()->license(),
                 serialList ? QString() : ZEBConfig::instance()->currentPlaceId(), viewMode->id());
    ZEBConfig::instance()->setCurrentViewModeId(viewMode->id());
}

void ZEBScreenHomeSection::showEmptyMode(int mode)
{
    ZEBViewModeUIProcess::instance()->cancel();
    ZEBConfig::instance()->setCurrentView(nullptr);
    dropGrid();
    delete m_emptyView.data();
    m_emptyView = new ZEBComCusViewMode(QStringLiteral("Tùy chỉnh 1"));
    m_emptyView->setGridMode(mode);
    // Viewing only, and the grid does not save it: no placeholder row each time it is shown.
    addGrid(new ZEBComCamGrid(m_emptyView, false, m_stackHost));
    emit snProcessDone();
}

void ZEBScreenHomeSection::loadView(ZEBComCusViewMode* viewMode)
{
    dropGrid();
    m_stack->setCurrentIndex(0);
    ZEBViewModeUIProcess::instance()->loadViewMode(viewMode);
}

void ZEBScreenHomeSection::showViewMode(ZEBComCusViewMode* viewMode)
{
    // Only the latest view asked for reaches here; whatever grid is still shown goes.
    dropGrid();
    if (!viewMode)
        return;
    auto* grid = new ZEBComCamGrid(viewMode, ZEBConfig::instance()->isCustomBarShown(), m_stackHost);
    rememberView(viewMode);
    ZEBConfig::instance()->setCurrentView(grid);
    addGrid(grid);
}

void ZEBScreenHomeSection::saveCustomView(ZEBComCusViewMode* viewMode)
{
    if (!viewMode)
        return;
    // The renamed view itself, under its own id: the grid's cells when it is the view shown, else
    // what the view holds (kept in step by every save).
    const bool shown = m_grid && m_grid->viewMode() == viewMode;
    const int grid = shown ? m_grid->gridMode() : viewMode->gridMode();
    const QStringList cameras = shown ? m_grid->cellSerials() : viewMode->cameraList();
    QPointer<ZEBComCusViewMode> entry = viewMode;
    ZEBViewModeSaver::save(viewMode, grid, cameras, this, [this, entry](ZEBViewModeSaver::Result result) {
        if (result != ZEBViewModeSaver::Saved || !entry)
            return;
        ZEBNotificationSystem::instance()->showNotificationSystem(
            ZEBTranslator::instance()->translate(ZEBTranslator::Home, QStringLiteral("noti-save-title")),
            ZEBTranslator::instance()->translate(ZEBTranslator::Home, QStringLiteral("noti-save-des")).arg(entry->name()),
            1, 5);
        rememberView(entry);
        if (m_grid && m_grid->viewMode() == entry)
            m_grid->markSaved();
    });
}

QString ZEBScreenHomeSection::singleLiveSerial() const
{
    return m_singleLive ? m_singleLive->serial() : QString();
}

void ZEBScreenHomeSection::leaveSingleLive()
{
    if (!m_singleLive)
        return;
    if (m_singleLive->isFullscreen())
        m_singleLive->setIsFullscreen(false);
    if (m_fullRecord->isFullScreen())
        m_fullRecord->exitFullScreen();
    ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    setSingleLiveView(nullptr);
}

void ZEBScreenHomeSection::removeSideBarCamera(const QString& serial)
{
    ZEBComCustomBar::removeCameraItem(serial);
}
