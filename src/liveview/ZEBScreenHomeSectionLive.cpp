// The home section's detail area: one cell enlarged as single live with its capture and record
// controls, or the camera's full-record page.
#include "ZEBScreenHomeSection.h"

#include "ZEBComCamGrid.h"
#include "ZEBComCameraView_V2.h"
#include "ZEBComCustomBar.h"
#include "ZEBComTileBtn.h"
#include "ZEBConfig.h"
#include "ZEBFullRecord.h"
#include "ZEBLiveButton.h"
#include "ZEBNavigator.h"
#include "ZEBRecordButtonV2.h"
#include "ZEBSingleLive.h"
#include "ZEBTranslator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {
QString homeText(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Home, QLatin1String(key));
}
} // namespace

// Builds the header row and the two pages below it. Both pages are children of m_detail, but only
// the live box goes into the layout here; swapDetailPage later puts one in the other's place.
void ZEBScreenHomeSection::buildDetailArea()
{
    m_detail = new QWidget(this);
    m_detail->setStyleSheet(QStringLiteral("background-color: #111113"));
    m_detail->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_detailLayout = new QVBoxLayout(m_detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);

    auto* header = new QWidget(m_detail);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    m_liveTile = new ZEBComTileBtn(homeText("grid-header"), header);
    m_fullRecordTile = new ZEBComTileBtn(homeText("fullrecord"), header);
    m_title = new QLabel(header);
    // The camera's name from the service: shown as written, never as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral(
        "font-size: 20px;font-weight: bold;font-style: normal;line-height: 1.4;text-align: center;color: #ccffffff"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_title->setAlignment(Qt::AlignCenter);

    // Seen from the right edge: indicator, record button, capture button.
    m_controls = new QWidget(header);
    // The controls and the 48 px spacer together are as wide as the two tiles on the left, which
    // keeps the title centred. With tiles of 200 px: 2 * 200 - 48 = 352, and 352 + 48 = 400.
    m_controls->setFixedWidth(2 * m_liveTile->width() - 48);
    m_controls->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* controlsLayout = new QHBoxLayout(m_controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(0);
    // Right to left, so index 0 of this layout is the right edge; insertTopWidget counts on it.
    controlsLayout->setDirection(QBoxLayout::RightToLeft);
    m_recordButton = new ZEBRecordButtonV2(m_controls);
    m_recordLiveButton = new ZEBLiveButton(QStringLiteral("IMG_Record"), QStringLiteral("Ghi hình"), m_controls);
    m_captureButton = new ZEBLiveButton(QStringLiteral("IMG_Capture"), homeText("capture"), m_controls);
    controlsLayout->addWidget(m_recordButton);
    controlsLayout->addWidget(m_recordLiveButton);
    controlsLayout->addSpacing(6);
    controlsLayout->addWidget(m_captureButton);
    controlsLayout->addStretch();
    // Sign-out and exit stop a running recording through the UI state.
    ZEBConfig::instance()->setRecordButton(m_recordButton);

    m_rightSpacer = new QLabel(header);
    m_rightSpacer->setFixedWidth(48);
    headerLayout->addWidget(m_liveTile);
    headerLayout->addWidget(m_fullRecordTile);
    headerLayout->addWidget(m_title);
    headerLayout->addWidget(m_controls);
    headerLayout->addWidget(m_rightSpacer);

    m_singleLiveBox = new ZEBSingleLive(m_detail);
    m_singleLiveBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // enterSingleLive and exitSingleLive reach this layout through m_singleLiveBox->layout() to
    // add and remove the enlarged cell.
    auto* singleLayout = new QHBoxLayout(m_singleLiveBox);
    singleLayout->setContentsMargins(48, 0, 48, 8);
    singleLayout->setSpacing(0);
    m_fullRecord = new ZEBFullRecord(m_detail);
    m_fullRecord->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Outside the layout nothing gives this page a place, so it must stay hidden until
    // openFullRecord swaps it in.
    m_fullRecord->hide();

    m_detailLayout->addWidget(header);
    m_detailLayout->addWidget(m_singleLiveBox);
    m_detail->hide();
}

// Needs the widgets of buildDetailArea, and must run once: a second run would double every
// connection and, for example, capture twice per click.
void ZEBScreenHomeSection::connectDetailArea()
{
    connect(m_liveTile, &ZEBComTileBtn::snClicked, this, [this]() {
        resetDetailToLive();
        ZEBNavigator::instance()->setHomeOverlayBack(false);
        ZEBNavigator::instance()->setHomeGridRestoreBack(true);
    });
    connect(m_fullRecordTile, &ZEBComTileBtn::snClicked, this, &ZEBScreenHomeSection::openFullRecord);
    connect(m_captureButton, &ZEBLiveButton::snClicked, this, &ZEBScreenHomeSection::onCaptureClicked);
    connect(m_recordLiveButton, &ZEBLiveButton::snClicked, this, &ZEBScreenHomeSection::onRecordClicked);
    connect(m_recordButton, &ZEBRecordButtonV2::snStop, this, &ZEBScreenHomeSection::onRecordStopped);
    connect(m_singleLiveBox, &ZEBSingleLive::snHide, this, &ZEBScreenHomeSection::onSingleLiveHidden);
    connect(m_singleLiveBox, &ZEBSingleLive::snShown, this, &ZEBScreenHomeSection::onSingleLiveShown);

    // The indicator follows the enlarged cell into picture-in-picture and comes back to the controls.
    QPointer<ZEBScreenHomeSection> self = this;
    ZEBRecordButtonV2::Placement placement;
    // Gives the indicator the enlarged cell only while that cell is in picture-in-picture,
    // otherwise null. Nothing ties these functions to the section's lifetime, so both check the
    // guarded pointer first.
    placement.pipView = [self]() -> QWidget* {
        if (!self || !self->m_singleLive || !self->m_singleLive->isPip())
            return nullptr;
        return self->m_singleLive;
    };
    placement.insertTopWidget = [self](QWidget* widget) {
        if (self)
            self->insertTopWidget(widget);
    };
    ZEBRecordButtonV2::setPlacement(placement);
}

// Puts a widget back at the right edge of the controls, the place the indicator got in
// buildDetailArea. The cast holds because that method gave m_controls a QHBoxLayout.
void ZEBScreenHomeSection::insertTopWidget(QPointer<QWidget> widget)
{
    if (!widget)
        return;
    widget->setParent(m_controls);
    static_cast<QBoxLayout*>(m_controls->layout())->insertWidget(0, widget);
}

// Only changes which page the layout holds; showing and hiding are left to the callers. If from is
// not in the layout, replaceWidget returns null and nothing changes, so asking for the page
// already on view does no harm.
void ZEBScreenHomeSection::swapDetailPage(QWidget* from, QWidget* to)
{
    // The layout hands back the item it held the old page in: ours to free.
    delete m_detailLayout->replaceWidget(from, to, Qt::FindChildrenRecursively);
}

// Undoes openFullRecord: the spacer and controls come back and the live box takes the page's
// place. Once the box becomes visible it emits snShown, and onSingleLiveShown ends a running
// picture-in-picture.
void ZEBScreenHomeSection::resetDetailToLive()
{
    emit snPlayFullRecord(false);
    m_rightSpacer->show();
    swapDetailPage(m_fullRecord, m_singleLiveBox);
    m_singleLiveBox->show();
    m_fullRecord->hide();
    m_detail->show();
    m_sideBar->hide();
    m_fullRecordTile->setSelected(false);
    m_liveTile->setSelected(true);
    m_controls->show();
}

void ZEBScreenHomeSection::clickLiveTile()
{
    // Emitting the tile's own signal runs the handler from connectDetailArea, so the navigator's
    // two flags are set just as for a real click.
    emit m_liveTile->snClicked();
}

// Hiding a visible live box makes it emit snHide, so a recording in progress can move to
// picture-in-picture through onSingleLiveHidden while the full-record page is open.
void ZEBScreenHomeSection::openFullRecord()
{
    m_rightSpacer->hide();
    swapDetailPage(m_singleLiveBox, m_fullRecord);
    m_fullRecord->show();
    m_singleLiveBox->hide();
    m_detail->show();
    m_sideBar->hide();
    m_fullRecordTile->setSelected(true);
    m_liveTile->setSelected(false);
    // No camera is passed here: enterSingleLive gave the page its serial when the cell was
    // enlarged.
    m_fullRecord->openCamera();
    m_controls->hide();
    ZEBNavigator::instance()->setHomeOverlayBack(true);
}

// Moves a cell from the grid into the live box, or goes back when that cell is already enlarged.
// Whatever another cell still has running, a recording or single live, is ended first.
void ZEBScreenHomeSection::enterSingleLive(ZEBComCameraView_V2* cell, QWidget*)
{
    if (!cell)
        return;
    if (m_recordingCell && m_recordingCell != cell) {
        // The small window's recording ends before another cell is enlarged: single live has one
        // indicator, and a recording left without it would run on unseen.
        if (!ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange))
            onRecordStopped(false);
    }
    // This puts the other cell back into the grid and drops its connections. It also shows the
    // side bar and the stack again, which is why they are hidden only after it.
    if (m_singleLive && m_singleLive != cell && m_singleLive->isSingleLive())
        exitSingleLive(false);
    m_singleLive = cell;
    // Read before the cell's flag changes: true on the way in, false when the cell is already
    // enlarged. In the second case hiding m_detail below therefore does not count as leaving a
    // recording page.
    m_singleLiveActive = !cell->isSingleLive();
    m_sideBar->hide();
    m_stackHost->hide();
    m_detail->hide();
    if (cell->isSingleLive()) {
        // The enlarged cell again: back to the grid, as the navigator's back does.
        ZEBNavigator::instance()->back();
        return;
    }
    // A widget can be in one layout at a time, so the cell leaves the grid's before the box's
    // takes it.
    if (m_grid)
        m_grid->gridLayout()->removeWidget(cell);
    m_singleLiveBox->layout()->addWidget(cell);
    cell->show();
    m_liveTile->setSelected(true);
    m_fullRecordTile->setSelected(false);
    m_title->setText(ZEBConfig::instance()->cameraNameTag(cell->serial()));
    m_detail->show();
    cell->slGridModeChanged(1);
    // Called once by hand because the signal connected next reports only later changes. It reads
    // m_singleLive, which must be set by now.
    followCellStatus();
    connect(cell, &ZEBComCameraView_V2::snStatusChanged, this, &ZEBScreenHomeSection::followCellStatus);
    cell->setIsSingleLive(true);
    m_fullRecord->setSerial(cell->serial());
    ZEBNavigator::instance()->setHomeGridRestoreBack(true);
}

// Capture and record are active only while the enlarged cell streams; with no cell both are
// inactive.
void ZEBScreenHomeSection::followCellStatus()
{
    const bool streaming = m_singleLive && m_singleLive->status() == ZEBComCameraView_V2::Streaming;
    m_captureButton->setActive(streaming);
    m_recordLiveButton->setActive(streaming);
}

// Puts the enlarged cell back at its old place in the grid and shows the side bar and stack again.
// With hideFirst those two are hidden and the cell's live bar is put away before anything moves.
void ZEBScreenHomeSection::exitSingleLive(const bool& hideFirst)
{
    ZEBComCameraView_V2* cell = m_singleLive;
    // Left also when the page is not hidden first: a later hide of the container is then no page
    // change of a recording single live.
    m_singleLiveActive = false;
    if (hideFirst) {
        m_sideBar->hide();
        m_stackHost->hide();
        if (cell)
            cell->hideLiveBar();
    }
    m_detail->hide();
    // The cell may have gone with its grid meanwhile: only the navigator's flag is left to clear.
    if (cell && m_grid && m_grid->cells().contains(cell)) {
        // The grid is square, so its side is the root of the cell count. With gridMode 9 the side
        // is 3, and gridIndex 5 goes to row 5 / 3 = 1, column 5 % 3 = 2. The lower bound of 1
        // prevents a division by zero.
        const int side = std::max(1, int(std::sqrt(double(cell->gridMode()))));
        m_singleLiveBox->layout()->removeWidget(cell);
        m_grid->gridLayout()->addWidget(cell, cell->gridIndex() / side, cell->gridIndex() % side);
        cell->show();
    }
    m_sideBar->show();
    m_stackHost->show();
    if (cell) {
        cell->slGridModeChanged(cell->gridMode());
        cell->setIsSingleLive(!cell->isSingleLive());
        // Drops all connections from the cell to this section. Otherwise each new enlarging would
        // add one more call of followCellStatus per status change.
        disconnect(cell, nullptr, this, nullptr);
    }
    m_singleLive = nullptr;
    ZEBNavigator::instance()->setHomeGridRestoreBack(false);
}

void ZEBScreenHomeSection::onCaptureClicked()
{
    if (!m_singleLive || m_singleLive->status() != ZEBComCameraView_V2::Streaming)
        return;
    m_singleLive->setIsCapture(true);
    m_singleLive->slCallCapture();
}

// Starts a recording of the enlarged cell if it streams and none is running. m_recordingFlag is 1
// from here until onRecordStopped sets it back to 0.
void ZEBScreenHomeSection::onRecordClicked()
{
    if (!m_singleLive || m_singleLive->status() != ZEBComCameraView_V2::Streaming)
        return;
    if (m_singleLive->isRecording() || m_recordingFlag != 0)
        return;
    m_recordingFlag = 1;
    // Kept apart from m_singleLive, which exitSingleLive clears while the recording may still go
    // on.
    m_recordingCell = m_singleLive;
    m_captureButton->hide();
    m_recordLiveButton->hide();
    m_recordButton->start();
    m_singleLive->slCallStartRecord();
}

// Ends the recording, either on the indicator's snStop or straight from enterSingleLive when
// stopRecordingCountdown returns false. timerOff is passed on to the cell unchanged.
void ZEBScreenHomeSection::onRecordStopped(bool timerOff)
{
    m_captureButton->show();
    m_recordLiveButton->show();
    // The cell that records, also when single live has meanwhile let it go or shows another.
    QPointer<ZEBComCameraView_V2> cell = m_recordingCell ? m_recordingCell : m_singleLive;
    m_recordingCell = nullptr;
    if (cell) {
        // Picture-in-picture ends before the recording does, the indicator first, while pipView
        // can still name the cell.
        if (cell->isPip()) {
            m_recordButton->setIsPip(false);
            cell->setIsPip(false);
        }
        cell->slCallStopRecord(timerOff);
    }
    m_recordingFlag = 0;
}

void ZEBScreenHomeSection::onSingleLiveHidden()
{
    // Leaving the page while recording: the recording goes on in picture-in-picture.
    if (m_singleLive && m_recordingFlag == 1 && ZEBConfig::instance()->stopReason() == ZEBConfig::StopByPageChange
        && m_singleLiveActive) {
        // The cell goes first, because pipView returns it only once isPip() is true.
        m_singleLive->setIsPip(true);
        m_recordButton->setIsPip(true);
    }
}

void ZEBScreenHomeSection::onSingleLiveShown()
{
    if (m_singleLive && m_singleLive->isPip()) {
        // The reverse of the order in onSingleLiveHidden: the indicator leaves while the cell
        // still counts as picture-in-picture.
        m_recordButton->setIsPip(false);
        m_singleLive->setIsPip(false);
    }
}
