#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class ZEBComCusViewMode;

// Saves one custom view: to the service's create or update call, or for companies that use serial
// lists to the local view-mode table. The saving flag of the UI state lets one save run at a time;
// it is cleared by every answer, also one that comes after the screen that asked is gone, and the
// REST time-out ends a request that never returns. After a successful save the view entry holds
// what was saved (id, grid, cameras).
class ZEBViewModeSaver
{
public:
    enum Result {
        Busy = 0, // another save runs: nothing was done
        Saved = 1,
        UpdateFailed = 2, // an existing view could not be saved
        CreateFailed = 3 // a new view could not be created: it stays unsaved with its empty id
    };

    using Done = std::function<void(Result)>;

    // Saves the entry's name with grid and cameras under the entry's id. done runs once on the GUI
    // thread (synchronously for the local table), and only while receiver lives.
    static void save(ZEBComCusViewMode* entry, int grid, const QStringList& cameras, QObject* receiver, Done done);

private:
    static Result saveLocal(ZEBComCusViewMode* entry, int grid, const QStringList& cameras);
    static void keepInStep(ZEBComCusViewMode* entry, int grid, const QStringList& cameras);
};
