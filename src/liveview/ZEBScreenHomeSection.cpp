#include "ZEBScreenHomeSection.h"

#include "ZEBAccessPages.h"
#include "ZEBPermissionPages.h"
#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCusViewMode.h"
#include "ZEBComCustomBar.h"
#include "ZEBConfig.h"
#include "ZEBFullRecord.h"
#include "ZEBNavigator.h"
#include "ZEBRecordButtonV2.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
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
    m_gridHolder = new QWidget(m_areaStack);
    auto* holderLayout = new QVBoxLayout(m_gridHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_fullRecord = new ZEBFullRecord(m_areaStack);
    m_areaStack->addWidget(m_gridHolder);
    m_areaStack->addWidget(m_fullRecord);
    areaLayout->addWidget(m_areaStack, 1);
    m_mainLayout->addWidget(m_area, 1);

    connect(this, &ZEBScreenHomeSection::snFnGet_CompanyPlace, this, &ZEBScreenHomeSection::reload);
    connect(this, &ZEBScreenHomeSection::snFnGet_CompanyPlaceFullMode, this, &ZEBScreenHomeSection::reload);
    // No place to show: the section stays as it is, uncovered.
    connect(this, &ZEBScreenHomeSection::snFnGet_Failed, this, &ZEBScreenHomeSection::snProcessDone);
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

void ZEBScreenHomeSection::reload()
{
    setNeedReload(false);
    ZEBAccessPages::remove(m_mainLayout, m_errorPage);
    m_sideBar->show();
    m_area->show();
    // Nothing of the place is fetched here yet: the tab screen's loading cover goes at once.
    emit snProcessDone();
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

void ZEBScreenHomeSection::showEmptyMode(int mode)
{
    if (m_grid) {
        m_gridHolder->layout()->removeWidget(m_grid);
        m_grid->hide();
        m_grid->deleteLater();
    }
    m_singleLive = nullptr;
    // The placeholder view of a place without views: never saved, shown for viewing only.
    delete m_emptyView.data();
    m_emptyView = new ZEBComCusViewMode(QStringLiteral("Tùy chỉnh 1"));
    m_emptyView->setGridMode(mode);
    m_grid = new ZEBComCamGrid(m_emptyView, false, m_gridHolder);
    m_gridHolder->layout()->addWidget(m_grid);
    m_areaStack->setCurrentWidget(m_gridHolder);
    ZEBConfig::instance()->setCurrentView(m_grid);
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
