#pragma once

#include <QAbstractButton>
#include <QString>
#include <QStringList>

// What the UI state needs of the live-view grid shown on the home screen (the grid lives in a
// module above the shell).
class IZEBCamGrid
{
public:
    virtual ~IZEBCamGrid() = default;
    // Enabled while the grid has unsaved changes; clicked(false) saves them.
    virtual QAbstractButton* saveButton() const = 0;
    virtual QString viewModeName() const = 0;
    // Puts the grid back as its view mode was saved.
    virtual void restoreSaved() = 0;
    // Serials of the cells that hold a camera, in cell order.
    virtual QStringList getCamsInGrid() const { return {}; }
    // No unsaved changes any more: the save button is disabled.
    virtual void markSaved()
    {
        if (QAbstractButton* save = saveButton())
            save->setEnabled(false);
    }
};

// The home grid's recording countdown.
class IZEBRecordCountdown
{
public:
    virtual ~IZEBRecordCountdown() = default;
    virtual bool isRunning() const = 0;
    // Hides the indicator, stops its timers and ends the recording as if the user stopped it.
    virtual void slStop(bool timeOff) = 0;
};
