/*
 * Holds the state the shell's screens share and settles unsaved view changes and running
 * recordings before a screen or the session is left. Widgets are held in QPointers and, where an
 * interface is needed, cast when used, so a destroyed or unsuitable one counts as none. The camera
 * list and its name map are guarded by m_lock; the other fields are used without it.
 */
#include "ZEBConfig.h"

#include "IZEBCamGrid.h"
#include "ZEBConfigV2.h"
#include "ZEBDialog.h"
#include "ZEBInputText.h"
#include "ZEBShellHooks.h"
#include "ZEBWidgetHooks.h"

#include <QAbstractButton>
#include <QMutexLocker>

ZEBConfig* ZEBConfig::instance()
{
    static ZEBConfig* config = new ZEBConfig;
    return config;
}

ZEBConfig::ZEBConfig()
    : QWidget(nullptr)
{
    qRegisterMetaType<QList<ZEBResCamera>>("CamList");
}

void ZEBConfig::setCurrentView(QWidget* grid)
{
    m_currentView = grid;
}

// Names are merged into the map, so a camera missing from a later list keeps its tag until
// reset(). For a repeated serial the last name wins.
void ZEBConfig::setCameraList(const QList<ZEBResCamera>& cameras)
{
    QMutexLocker locker(&m_lock);
    m_cameraList = cameras;
    for (const ZEBResCamera& camera : m_cameraList)
        m_cameraNames.insert(camera.serial, camera.name);
}

QList<ZEBResCamera> ZEBConfig::cameraList() const
{
    QMutexLocker locker(&m_lock);
    return m_cameraList;
}

// An unknown serial and an empty name both give an empty string; a camera named Gate gives
// "#Gate".
QString ZEBConfig::cameraNameTag(const QString& serial) const
{
    QMutexLocker locker(&m_lock);
    const QString name = m_cameraNames.value(serial);
    return name.isEmpty() ? QString() : QStringLiteral("#%1").arg(name);
}

bool ZEBConfig::canEditViewMode() const
{
    if (!m_placeRestricted && !m_currentPlaceId.isEmpty())
        return true;
    auto config = ZEBConfigV2::instance();
    return config && config->useSerialList();
}

ZEBDialog* ZEBConfig::saveChangesDialog() const
{
    return m_saveChangesDialog;
}

ZEBInputText* ZEBConfig::activeInput() const
{
    return qobject_cast<ZEBInputText*>(m_activeInput.data());
}

void ZEBConfig::setActiveInput(ZEBInputText* input)
{
    m_activeInput = input;
}

void ZEBConfig::finishActiveEdit()
{
    if (ZEBInputText* input = activeInput())
        emit input->finish();
}

bool ZEBConfig::stopRecordingCountdown(eStopReason reason)
{
    // Stored even when no countdown runs, so stopReason() reflects the latest request.
    m_stopReason = reason;
    auto* countdown = dynamic_cast<IZEBRecordCountdown*>(m_recordButton.data());
    if (countdown && countdown->isRunning()) {
        countdown->slStop(false);
        return true;
    }
    return false;
}

bool ZEBConfig::stopRecordingForSessionEnd(eStopReason reason)
{
    if (stopRecordingCountdown(reason))
        return true;
    // The hook may be unset, so it is tested before it is called.
    const auto& stopping = ZEBShellHooks::instance().recordingStopping;
    return stopping && stopping();
}

// True lets the caller go on, false tells it to stay. A missing grid or a disabled save button
// skips the question.
bool ZEBConfig::askSaveViewMode(bool keepGrid)
{
    ZEBWidgetHooks::closeTitlePopups();
    // A local guarded pointer: exec() runs an event loop in which this grid can die or
    // m_currentView can be pointed at another one.
    QPointer<QWidget> view = m_currentView;
    auto* grid = dynamic_cast<IZEBCamGrid*>(view.data());
    if (!grid || !grid->saveButton() || !grid->saveButton()->isEnabled())
        return true;

    const QString description = QStringLiteral("Bạn đã thực hiện một số thay đổi trên \"%1\", bạn có muốn lưu lại những "
                                               "thay đổi này không?")
                                    .arg(grid->viewModeName());
    auto* dialog = new ZEBDialog(2, tr("Lưu thay đổi"), description, tr("Có"), tr("Không"));
    m_saveChangesDialog = dialog;
    const int result = dialog->exec();
    delete dialog;

    if (result == kClosedByApiError)
        return false;
    // The grid may have gone while the question was open.
    grid = dynamic_cast<IZEBCamGrid*>(view.data());
    if (!grid)
        return true;
    if (result == ZEBDialog::Accepted) {
        // Emitting the signal runs the button's connected handlers, as a user's click would.
        if (QAbstractButton* save = grid->saveButton())
            emit save->clicked(false);
    } else if (!keepGrid) {
        grid->restoreSaved();
    }
    return true;
}

void ZEBConfig::reset()
{
    m_currentPlaceId.clear();
    m_currentViewModeId.clear();
    m_currentView = nullptr;
    {
        QMutexLocker locker(&m_lock);
        m_cameraNames.clear();
        m_cameraList.clear();
    }
    // Back to restricted, so canEditViewMode() depends on ZEBConfigV2 alone until this is lifted
    // and a place is chosen.
    m_placeRestricted = true;
    m_customBarShown = false;
    m_savingViewMode = false;
    m_viewJustAdded = false;
    m_companyListStale = false;
    m_isPermissionPlace = false;
    m_activeInput = nullptr;
    m_placePermission = 0;
}
