#pragma once

#include <functional>

class QWidget;

// The dialogs of the record rows' downloads, window-modal over the row's window and answered through
// their signal (no event loop of their own).
class ZEBFullRecordDialogs
{
public:
    static constexpr const char* kObjectName = "fullRecordDialog";

    // Another download is running.
    static void busy(QWidget* parent);
    // No device login, or the record did not play: the camera cannot be reached.
    static void cameraOff(QWidget* parent);
    // What a record kept on the camera is; onAccept runs when the user chooses to download it.
    static void anrConfirm(QWidget* parent, std::function<void()> onAccept);
};
