/*
 * Runs a square grid of camera cells together with the state needed to save it as a view. The
 * constructor takes size and serials from the view entry, builds the cells and asks for the stream
 * details of all its cameras in one request. onDetails() hands each record to the process with
 * that serial, and sendAdmission() then sends one socket message for the accepted cameras. Edits
 * go through markDataChange(), which enables the save button; callUpdateViewModeAPI() stores the
 * size and the serials in cell order. The position in m_cells is the cell's place in the grid and
 * in the saved list.
 */
#include "ZEBComCamGrid.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBCamProcessV2.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComGridChangeBtn.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDialog.h"
#include "ZEBNotificationSystem.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResponseData.h"
#include "ZEBSocketV2.h"
#include "ZEBTranslator.h"
#include "ZEBViewModeSaver.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Shared by all grids. Returning a reference lets the test setter assign to it.
int& detailsRetryDelayMs()
{
    static int ms = ZEBComCamGrid::kDetailsRetryDelayMs;
    return ms;
}

// Gives the cells per row: 1, 2 and 4 for grids of 1, 4 and 16. The lower bound of 1 keeps the
// divisions by the side valid.
int sideOf(int cells)
{
    return qMax(1, int(std::lround(std::sqrt(double(cells)))));
}

QString homeText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Home, QLatin1String(key));
}
} // namespace

void ZEBComCamGrid::setDetailsRetryDelayMsForTest(int ms)
{
    detailsRetryDelayMs() = ms;
}

ZEBComCamGrid::ZEBComCamGrid(ZEBComCusViewMode* pViewMode, const bool& mode, QWidget* parent)
    : QWidget(parent)
    , m_mode(mode)
    , m_viewMode(pViewMode)
{
    // Without a view entry the defaults stand: four cells, all empty.
    if (pViewMode) {
        m_gridMode = pViewMode->gridMode();
        m_cameraList = pViewMode->cameraList();
    }
    // Another size falls back to 4. A view saved with 9 would show its first four cameras only,
    // since buildCells() stops at m_gridMode.
    if (m_gridMode != 1 && m_gridMode != 4 && m_gridMode != 16)
        m_gridMode = 4;
    setObjectName(QStringLiteral("this"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#this {background-color: #111113;}"));
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setAlignment(Qt::AlignTop);
    m_mainLayout->setSpacing(10);

    m_header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    auto* title = new QLabel(homeText("grid-header"), m_header);
    title->setStyleSheet(QStringLiteral(
        "font-size: 20px;font-weight: bold;font-style: normal;line-height: 1.4;text-align: left;color: #CCffffff;"));
    headerLayout->addWidget(title);
    headerLayout->addStretch();
    m_gridChangeBtn = new ZEBComGridChangeBtn(m_gridMode, m_header);
    m_gridChangeBtn->setObjectName(QStringLiteral("gridChangeBtn"));
    m_gridChangeBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    headerLayout->addWidget(m_gridChangeBtn);

    m_gridArea = new QWidget(this);
    m_gridLayout = new QGridLayout(m_gridArea);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    buildCells();

    m_footer = new QWidget(this);
    m_footer->setFixedHeight(120);
    auto* footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(0);
    footerLayout->setAlignment(Qt::AlignTop);
    m_saveButton = new ZEBButton(homeText("save"), ZEBButton::primary, 0, m_footer);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setStyleSheet(QStringLiteral("width: 152px;"));
    m_saveButton->setEnabled(false);
    footerLayout->addStretch();
    footerLayout->addWidget(m_saveButton);

    m_mainLayout->addWidget(m_header);
    m_mainLayout->addWidget(m_gridArea);
    m_mainLayout->addWidget(m_footer);

    emit snToogleCusBar(m_mode);
    // Has to come after the header, grid and footer are made, as it sets properties of the footer
    // and the grid layout.
    applyMode();
    connect(m_saveButton, &QPushButton::clicked, this, [this]() { callUpdateViewModeAPI(true); });
    connect(m_gridChangeBtn, &ZEBComGridChangeBtn::snSelectedGrid, this, &ZEBComCamGrid::slGridSelected);
    // A saved custom view leaves no grid with unsaved changes.
    connect(ZEBConfig::instance(), &ZEBConfig::sn_grid_save, this, &ZEBComCamGrid::markSaved);

    // A view never saved is saved once as it is shown, only where views may be changed: an empty
    // place's placeholder view must not add a row each time it is shown.
    if (m_viewMode && m_viewMode->id().isEmpty() && ZEBConfig::instance()->canEditViewMode())
        callUpdateViewModeAPI(false);
    // markDataChange() checks the same right, so the save button stays disabled as well where
    // views may not be changed.
    if (!ZEBConfig::instance()->canEditViewMode())
        m_gridChangeBtn->setGridDisabled();
}

// Signals are blocked and the details request dropped before the cells go, so their removal is not
// reported to the page and no late answer reaches them. The cells are handled here by hand because
// QObject's own cleanup would delete every child, a picture-in-picture cell included.
ZEBComCamGrid::~ZEBComCamGrid()
{
    blockSignals(true);
    disconnect();
    m_details.drop();
    for (ZEBComCameraView_V2* cell : qAsConst(m_cells)) {
        // The picture-in-picture window lives on without its grid.
        if (cell->isPip())
            cell->setParent(nullptr);
        else
            delete cell;
    }
    m_cells.clear();
}

void ZEBComCamGrid::buildCells()
{
    for (int i = 0; i < m_gridMode; ++i) {
        // A list shorter than the grid leaves the remaining cells empty: with two cameras in a
        // grid of four, cells 2 and 3 get the empty text.
        const QString serial = i < m_cameraList.size() ? m_cameraList.at(i) : QString();
        m_cells << makeCell(i, serial, m_gridArea);
    }
    layoutCells();
    callDetailsCCU();
}

ZEBComCameraView_V2* ZEBComCamGrid::makeCell(int index, const QString& serial, QWidget* parent)
{
    auto* cell = new ZEBComCameraView_V2(m_gridMode, index, serial, true, parent);
    connect(cell, &ZEBComCameraView_V2::snEnterSingleLive, this, &ZEBComCamGrid::snEnterSingleLive);
    // Only the removal of a real camera counts as a change; an empty serial leaves the save button
    // alone.
    connect(cell, &ZEBComCameraView_V2::snRemoveCam, this, [this](const QString& removed) {
        if (!removed.isEmpty())
            markDataChange();
    });
    return cell;
}

// Fills row by row. In a grid of 16 the side is 4, so cell 6 goes to row 1, column 2, both counted
// from 0.
void ZEBComCamGrid::layoutCells()
{
    const int side = sideOf(m_gridMode);
    for (int i = 0; i < m_cells.size(); ++i)
        m_gridLayout->addWidget(m_cells.at(i), i / side, i % side);
}

void ZEBComCamGrid::setMode(bool mode)
{
    m_mode = mode;
    emit snToogleCusBar(mode);
    applyMode();
}

// While the side bar is open the footer with the save button shows, and the margins and cell
// spacing become narrower.
void ZEBComCamGrid::applyMode()
{
    m_footer->setVisible(m_mode);
    if (m_mode)
        m_mainLayout->setContentsMargins(12, 8, 24, 8);
    else
        m_mainLayout->setContentsMargins(36, 8, 48, 8);
    m_gridLayout->setSpacing(m_mode ? 4 : 8);
}

// Empty cells keep their entry, so a position in this list is also a cell index. Saving and
// addOneCam() both depend on that.
QStringList ZEBComCamGrid::cellSerials() const
{
    QStringList serials;
    for (ZEBComCameraView_V2* cell : m_cells)
        serials << cell->serial();
    return serials;
}

QAbstractButton* ZEBComCamGrid::saveButton() const
{
    return m_saveButton;
}

QString ZEBComCamGrid::viewModeName() const
{
    return m_viewMode ? m_viewMode->name() : QString();
}

void ZEBComCamGrid::restoreSaved()
{
    emit snRestore(m_viewMode, m_mode);
}

QStringList ZEBComCamGrid::getCamsInGrid() const
{
    QStringList serials;
    for (ZEBComCameraView_V2* cell : m_cells) {
        if (cell->hasCamera())
            serials << cell->serial();
    }
    return serials;
}

// Compares the serial of the cell's process and not the cell's own, so a cell without a process is
// never found.
QPointer<ZEBComCameraView_V2> ZEBComCamGrid::getInsBySerial(const QString& serial) const
{
    if (serial.isEmpty())
        return nullptr;
    for (ZEBComCameraView_V2* cell : m_cells) {
        if (cell->process() && cell->process()->serial() == serial)
            return cell;
    }
    return nullptr;
}

void ZEBComCamGrid::markDataChange()
{
    if (!m_saveButton->isEnabled() && ZEBConfig::instance()->canEditViewMode())
        m_saveButton->setEnabled(true);
}

void ZEBComCamGrid::markSaved()
{
    m_saveButton->setEnabled(false);
}

// Puts the camera into the first empty cell and does nothing when the grid is full. With serials
// A, empty, B, empty in a grid of four, two are filled and the camera goes to cell 1.
void ZEBComCamGrid::addOneCam(QString serial)
{
    ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    const QStringList serials = cellSerials();
    static const QRegularExpression notBlank(QStringLiteral("^(?!\\s*$).+"));
    const int filled = serials.filter(notBlank).size();
    if (filled >= m_gridMode)
        return;
    int target = serials.indexOf(QString());
    if (target < 0)
        target = filled;
    m_cells.at(target)->setSerial(serial);
    markDataChange();
}

void ZEBComCamGrid::slGridSelected(int grid)
{
    // Set before any cell is made, because makeCell() passes m_gridMode on to the new cell.
    m_gridMode = grid;
    markDataChange();
    emit snGridChanged();

    // This only takes the cells out of the layout; the widgets live on and are placed again for
    // the new side. From 16 to 4, the last twelve are deleted and cells 0 to 3 form two rows of
    // two. From 4 to 16, twelve empty cells are added behind the kept ones.
    for (ZEBComCameraView_V2* cell : qAsConst(m_cells))
        m_gridLayout->removeWidget(cell);
    // Cells past the new size leave with their cameras (each process says goodbye to the service).
    while (m_cells.size() > grid)
        delete m_cells.takeLast();
    const int cells = (grid == 1 || grid == 4 || grid == 16) ? grid : 4;
    for (int i = 0; i < cells; ++i) {
        if (i < m_cells.size())
            m_cells.at(i)->setGridMode(cells);
        else
            m_cells << makeCell(i, QString(), m_gridArea);
    }
    m_gridMode = cells;
    m_gridChangeBtn->setGrid(cells);
    // Kept cells keep their streams and new cells are empty: nothing is asked of the service.
    layoutCells();
}

// Size and serials are read once, before the save starts. A silent save (showMsg false) that
// succeeds emits snSaved() but shows no notification and leaves the save button as it was.
void ZEBComCamGrid::callUpdateViewModeAPI(bool showMsg)
{
    const int grid = m_gridMode;
    const QStringList cameras = cellSerials();
    ZEBViewModeSaver::save(m_viewMode, grid, cameras, this, [this, showMsg](ZEBViewModeSaver::Result result) {
        switch (result) {
        case ZEBViewModeSaver::Saved:
            emit snSaved();
            if (showMsg) {
                ZEBNotificationSystem::instance()->showNotificationSystem(
                    homeText("noti-save-title"), homeText("noti-save-des").arg(viewModeName()), 1, 5);
                m_saveButton->setEnabled(false);
                // Reaches markSaved() of every living grid through the shared config object, this
                // one included.
                emit ZEBConfig::instance()->sn_grid_save();
            }
            break;
        // A failed update opens the dialog even for a silent save, while a failed creation or a
        // busy saver passes without a message.
        case ZEBViewModeSaver::UpdateFailed:
            callShowUpdateFailedDialog();
            break;
        case ZEBViewModeSaver::CreateFailed:
        case ZEBViewModeSaver::Busy:
            break;
        }
    });
}

// Trying again saves with showMsg true, so even a silent save reports its success from then on,
// and another failed update asks again. Declining asks for the grid to be rebuilt from the view
// entry.
void ZEBComCamGrid::callShowUpdateFailedDialog()
{
    ZEBDialog dialog(0, QStringLiteral("Lưu thay đổi không thành công"),
                     QStringLiteral("Có lỗi xảy ra khi lưu các thay đổi. Bạn có muốn thử lại không?"),
                     QStringLiteral("Thử lại"), QStringLiteral("Bỏ qua"), this);
    dialog.setObjectName(QStringLiteral("saveFailedDialog"));
    QPointer<ZEBComCamGrid> self = this;
    const int result = dialog.exec();
    if (!self)
        return;
    if (result == ZEBDialog::Accepted)
        callUpdateViewModeAPI(true);
    else
        emit snRestore(m_viewMode, m_mode);
}

// Asks for the serials the grid was built with, not for those now in the cells. Empty entries are
// removed first, and a view without cameras sends nothing.
void ZEBComCamGrid::callDetailsCCU()
{
    QStringList serials = m_cameraList;
    serials.removeAll(QString());
    if (serials.isEmpty())
        return;
    // One flag picks both the body and the address, as the two forms belong together.
    const bool serialList = ZEBConfigV2::instance()->useSerialList();
    const QJsonObject body =
        serialList ? ZEBApiBodies::specialStreamingInfoV2(serials) : ZEBApiBodies::streamingInfo(serials);
    ZEBRequest* request = m_details.replace(ZEBApiSession::instance()->postJson(
        serialList ? urlSpecialStreamingInfoV2() : urlCameraStreamingInfo(), body));
    connect(request, &ZEBRequest::sendSignal, this, &ZEBComCamGrid::onDetails);
}

// Has three outcomes. A status outside 200 to 299 marks every process as having lost its
// connection and is not retried. An empty list is asked for again later. Otherwise the records are
// handed out and admission is requested.
void ZEBComCamGrid::onDetails(const QJsonObject& reply, int status)
{
    if (status < 200 || status > 299) {
        for (ZEBComCameraView_V2* cell : qAsConst(m_cells)) {
            if (cell->process())
                cell->process()->setErr(ZEBCamProcessV2::ConnectionLost);
        }
        return;
    }
    ZEBResponseData<ZEBResCameraDetail> envelope(reply);
    // The retry counter starts at 3 and is not refilled, so a grid sends at most four detail
    // requests: the first and three repeats. The timer is bound to the grid and does not fire once
    // it is destroyed.
    if (envelope.data.isEmpty()) {
        envelope.deleteRecords();
        ZEBConfigV2::instance()->slLogWrite(QStringLiteral("[%1] -- call details list empty").arg("LIVE"));
        // Asked again, a bounded number of times and not at once: a service that keeps answering
        // with nothing must not keep the grid in a request loop. The cells keep waiting meanwhile.
        if (m_detailsRetriesLeft-- > 0)
            QTimer::singleShot(detailsRetryDelayMs(), this, &ZEBComCamGrid::callDetailsCCU);
        return;
    }
    // In reply order; a record for a serial no cell holds is ignored, and of two cells with one
    // serial only the first gets it (the other keeps waiting).
    for (const ZEBResCameraDetail* record : qAsConst(envelope.data)) {
        const QPointer<ZEBComCameraView_V2> cell = getInsBySerial(record->serial);
        if (cell && cell->process())
            cell->process()->slAPIGetDetail(record);
    }
    envelope.deleteRecords();
    // Must follow the loop, since the device names it looks for come from the details just handed
    // out.
    sendAdmission();
}

void ZEBComCamGrid::sendAdmission()
{
    // One message for every cell whose camera was accepted (its detail gave it a device name); each
    // process takes the reply item with its serial.
    QJsonArray cameras;
    for (ZEBComCameraView_V2* cell : qAsConst(m_cells)) {
        const ZEBCamProcessV2* process = cell->process();
        // A process without a device name is left out of the message. Ownership is reported only
        // for a permission of exactly -1.
        if (process && !process->deviceName().isEmpty())
            cameras.append(QJsonObject{{"serial", process->serial()}, {"is_owner", process->permission() == -1}});
    }
    if (cameras.isEmpty())
        return;
    ZEBSocketV2::instance()->slSendTextMsg(
        QJsonObject{{"session_id", QString::fromLatin1(ZEBCamProcessV2::kBatchSessionId)},
                    {"type", "connect_viewer_v3"},
                    {"data", QJsonObject{{"cameras", cameras}}}},
        0);
}

void ZEBComCamGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // An empty grid leaves a running recording countdown alone when it is shown.
    if (!getCamsInGrid().isEmpty())
        ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
}

// A cell that is not in this grid is ignored. Adding the cell to the layout also makes it a child
// of the grid area again, which hides it, so it needs the show() below as much as the others do.
void ZEBComCamGrid::restoreCell(ZEBComCameraView_V2* cell)
{
    const int index = m_cells.indexOf(cell);
    if (index < 0)
        return;
    const int side = sideOf(m_gridMode);
    m_gridLayout->addWidget(cell, index / side, index % side);
    for (ZEBComCameraView_V2* each : m_cells)
        each->show();
}
