#include "ZEBScreenHomeSection.h"

#include "ZEBAccessPages.h"
#include "ZEBApiSession.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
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
#include "ZEBTranslator.h"
#include "ZEBViewModeSaver.h"
#include "ZEBViewModeUIProcess.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
// The bar takes record pointers through queued entry points: copies that live until the event loop
// has delivered them.
template<typename T, typename Emit>
void handOverRecords(QObject* context, const QList<T>& values, Emit emitRecords)
{
    auto records = std::make_shared<QList<T*>>();
    for (const T& value : values)
        *records << new T(value);
    emitRecords(*records);
    QMetaObject::invokeMethod(context, [records]() { qDeleteAll(*records); }, Qt::QueuedConnection);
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
    m_sideBar = new ZEBComCustomBar(this);
    m_mainLayout->addWidget(m_sideBar);

    m_area = new QWidget(this);
    auto* areaLayout = new QVBoxLayout(m_area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(0);
    buildGridHeader();
    areaLayout->addWidget(m_gridHeader);
    m_areaStack = new QStackedWidget(m_area);
    // The stack host: the loader page first, then the grid of the view shown.
    m_gridHolder = new QWidget(m_areaStack);
    m_stack = new QStackedLayout(m_gridHolder);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    ZEBViewModeUIProcess* loader = ZEBViewModeUIProcess::instance();
    m_stack->addWidget(loader);
    m_fullRecord = new ZEBFullRecord(m_areaStack);
    m_areaStack->addWidget(m_gridHolder);
    m_areaStack->addWidget(m_fullRecord);
    areaLayout->addWidget(m_areaStack, 1);
    m_mainLayout->addWidget(m_area, 1);

    m_placeLoad = new ZEBHomePlaceLoad(this);
    connectSideBar();
    connect(loader, &ZEBViewModeUIProcess::snDisplayGrid, this, &ZEBScreenHomeSection::showViewMode);
    connect(this, &ZEBScreenHomeSection::snFnGet_CompanyPlace, this, &ZEBScreenHomeSection::startLoading,
            Qt::QueuedConnection);
    connect(this, &ZEBScreenHomeSection::snFnGet_CompanyPlaceFullMode, this,
            &ZEBScreenHomeSection::startLoadingFullMode);
    // No place to show: the side bar empties its lists, then the placeholder view.
    connect(this, &ZEBScreenHomeSection::snFnGet_Failed, this, [this]() {
        ZEBAccessPages::remove(m_mainLayout, m_errorPage);
        m_sideBar->show();
        m_area->show();
        emit m_sideBar->snShowEmptyMode();
    }, Qt::QueuedConnection);
    connect(this, &ZEBScreenHomeSection::snPlayFullRecord, m_fullRecord, &ZEBFullRecord::setPlaying);
}

QPointer<ZEBScreenHomeSection> ZEBScreenHomeSection::instance()
{
    return current();
}

void ZEBScreenHomeSection::buildGridHeader()
{
    m_gridHeader = new QWidget(m_area);
    auto* layout = new QHBoxLayout(m_gridHeader);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    m_recordButton = new ZEBRecordButtonV2(m_gridHeader);
    layout->addWidget(m_recordButton);
    // Sign-out and exit stop a running recording through the UI state.
    ZEBConfig::instance()->setRecordButton(m_recordButton);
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
    connect(m_placeLoad, &ZEBHomePlaceLoad::snDone, this, [this, bar](bool ok) {
        bar->refreshControl()->setActive(true);
        if (ok)
            emit bar->snFnGet_LastViewMode(); // the bar then selects the view to show
        else
            emit snProcessDone(); // nothing to select: the tab screen's cover goes
    });
    connect(bar, &ZEBComCustomBar::snReloadPlace, this, [this]() {
        if (ZEBConfigV2::instance()->useSerialList())
            emit snFnGet_CompanyPlaceFullMode();
        else
            emit snFnGet_CompanyPlace();
    }, Qt::QueuedConnection);
    connect(bar, &ZEBComCustomBar::snSelectViewMode, this, &ZEBScreenHomeSection::loadView, Qt::QueuedConnection);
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
    // The bar names no entry: the view on screen is the one renamed there.
    connect(bar, &ZEBComCustomBar::snViewModeNameChanged, this, [this]() {
        if (m_grid)
            saveCustomView(m_grid->viewMode());
    }, Qt::QueuedConnection);
    connect(bar, &ZEBComCustomBar::snAutoSelected, this, [this]() {
        if (m_grid)
            m_grid->setMode(ZEBConfig::instance()->isCustomBarShown());
        emit snProcessDone();
    }, Qt::QueuedConnection);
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
    ZEBAccessPages::remove(m_mainLayout, m_errorPage);
    m_sideBar->show();
    m_area->show();
    m_stack->setCurrentIndex(0);
    emit snInProcess();
    m_placeLoad->start(false);
}

void ZEBScreenHomeSection::startLoadingFullMode()
{
    setNeedReload(false);
    m_sideBar->show();
    m_area->show();
    m_stack->setCurrentIndex(0);
    emit snInProcess();
    m_placeLoad->start(true);
}

void ZEBScreenHomeSection::showErrorPage(int code)
{
    QWidget* page = ZEBPermissionPages::create(code, this);
    if (!page)
        return;
    m_sideBar->hide();
    m_area->hide();
    ZEBAccessPages::install(m_mainLayout, m_errorPage, page);
}

void ZEBScreenHomeSection::dropGrid()
{
    m_singleLive = nullptr;
    if (!m_grid)
        return;
    m_stack->removeWidget(m_grid);
    m_grid->hide();
    m_grid->deleteLater();
    m_grid = nullptr;
}

void ZEBScreenHomeSection::addGrid(ZEBComCamGrid* grid)
{
    m_grid = grid;
    grid->setObjectName(QStringLiteral("scr-container"));
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_stack->addWidget(grid);
    m_stack->setCurrentWidget(grid);
    m_areaStack->setCurrentWidget(m_gridHolder);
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
    addGrid(new ZEBComCamGrid(m_emptyView, false, m_gridHolder));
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
    auto* grid = new ZEBComCamGrid(viewMode, ZEBConfig::instance()->isCustomBarShown(), m_gridHolder);
    if (!viewMode->id().isEmpty()) {
        const bool serialList = ZEBConfigV2::instance()->useSerialList();
        lastViewSave(ZEBApiSession::instance()->license(),
                     serialList ? QString() : ZEBConfig::instance()->currentPlaceId(), viewMode->id());
        ZEBConfig::instance()->setCurrentViewModeId(viewMode->id());
    }
    ZEBConfig::instance()->setCurrentView(grid);
    addGrid(grid);
    connect(grid, &ZEBComCamGrid::snRestore, this,
            [this](ZEBComCusViewMode* entry, bool) { loadView(entry); }, Qt::QueuedConnection);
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
        const bool serialList = ZEBConfigV2::instance()->useSerialList();
        lastViewSave(ZEBApiSession::instance()->license(),
                     serialList ? QString() : ZEBConfig::instance()->currentPlaceId(), entry->id());
        if (m_grid && m_grid->viewMode() == entry)
            m_grid->markSaved();
    });
}

void ZEBScreenHomeSection::exitSingleLive(const bool& hideFirst)
{
    ZEBComCameraView_V2* cell = m_singleLive;
    m_singleLive = nullptr;
    if (cell && m_grid) {
        if (hideFirst)
            cell->hide();
        m_grid->restoreCell(cell);
    }
    emit ZEBNavigator::instance()->sn_setEnableBack(false);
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
