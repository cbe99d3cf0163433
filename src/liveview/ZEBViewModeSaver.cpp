/*
 * Writes a view's name, grid and cameras either to the local table or to the service, and reports
 * one result through a callback. A flag in ZEBConfig is set before the work and cleared before the
 * callback, so the callback may start the next save. The entry itself is changed only after a
 * successful write.
 */
#include "ZEBViewModeSaver.h"

#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBComCusViewMode.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBDBMViewMode.h"
#include "ZEBResCustomView.h"
#include "ZEBResponseData.h"

#include <QJsonArray>

void ZEBViewModeSaver::save(ZEBComCusViewMode* entry, int grid, const QStringList& cameras, QObject* receiver,
                            Done done)
{
    ZEBConfig* config = ZEBConfig::instance();
    if (!entry || config->isSavingViewMode()) {
        done(Busy);
        return;
    }
    config->setSavingViewMode(true);
    const QString id = entry->id();

    if (ZEBConfigV2::instance()->useSerialList()) {
        const Result result = saveLocal(entry, grid, cameras);
        config->setSavingViewMode(false);
        done(result);
        return;
    }

    const QJsonObject body{{"custom_view_id", id},
                           {"place_id", config->currentPlaceId()},
                           {"grid", grid},
                           {"name", entry->name()},
                           {"camera_list", QJsonArray::fromStringList(cameras)}};
    // An empty id means the view was never saved, so it is created; otherwise the stored one is
    // updated. The same test picks the failure result below.
    ZEBRequest* request =
        ZEBApiSession::instance()->postJson(id.isEmpty() ? urlCustomViewCreate() : urlCustomViewUpdate(), body);
    QPointer<ZEBComCusViewMode> guardedEntry = entry;
    QPointer<QObject> guardedReceiver = receiver;
    // The UI state outlives every screen: the flag is cleared even when the receiver is gone.
    QObject::connect(request, &ZEBRequest::sendSignal, config,
                     [config, id, guardedEntry, guardedReceiver, grid, cameras, done](QJsonObject reply, int status) {
                         config->setSavingViewMode(false);
                         Result result = id.isEmpty() ? CreateFailed : UpdateFailed;
                         if (status == 200) {
                             result = Saved;
                             if (id.isEmpty()) {
                                 ZEBResponseData<ZEBResViewModeAdded> envelope(reply);
                                 const ZEBResViewModeAdded* added = envelope.first();
                                 if (envelope.code_status == 1200 && added && guardedEntry)
                                     guardedEntry->setId(added->customViewId);
                                 // added points to a record of the envelope, so the records are
                                 // freed only after its id has been copied.
                                 envelope.deleteRecords();
                             }
                             if (guardedEntry)
                                 keepInStep(guardedEntry, grid, cameras);
                         }
                         if (guardedReceiver)
                             done(result);
                     });
}

// Inserts a new row for an empty id, or updates the row found for this user and id. If there is no
// such row, ok stays false and the result is UpdateFailed.
ZEBViewModeSaver::Result ZEBViewModeSaver::saveLocal(ZEBComCusViewMode* entry, int grid, const QStringList& cameras)
{
    const QString id = entry->id();
    bool ok = false;
    QPointer<ZEBDBMViewMode> row;
    if (id.isEmpty()) {
        row = new ZEBDBMViewMode;
        row->setViewJson(entry->name(), grid, cameras);
        ok = row->insert();
        if (ok)
            entry->setId(row->viewModeId());
    } else {
        row = ZEBDBMViewMode::selectByUserAndViewModeId(ZEBConfig::instance()->userPhone(), id);
        if (row) {
            row->setViewJson(entry->name(), grid, cameras);
            ok = row->update();
        }
    }
    // Freed before the result is decided, so the failing path does not leave the row behind.
    if (row)
        row->deleteLater();
    // A row that could not be written is not reported as saved.
    if (!ok)
        return id.isEmpty() ? CreateFailed : UpdateFailed;
    keepInStep(entry, grid, cameras);
    return Saved;
}

// Called only after a successful write, so after a failure the entry still holds its former grid
// and cameras.
void ZEBViewModeSaver::keepInStep(ZEBComCusViewMode* entry, int grid, const QStringList& cameras)
{
    entry->setGridMode(grid);
    entry->setCameraList(cameras);
}
