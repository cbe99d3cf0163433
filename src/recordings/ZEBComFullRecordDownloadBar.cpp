#include "ZEBComFullRecordDownloadBar.h"

#include <QPointer>

namespace {
QPointer<ZEBComFullRecordDownloadBar>& current()
{
    static QPointer<ZEBComFullRecordDownloadBar> bar;
    return bar;
}
}

ZEBComFullRecordDownloadBar* ZEBComFullRecordDownloadBar::instance()
{
    if (!current())
        current() = new ZEBComFullRecordDownloadBar;
    return current();
}

void ZEBComFullRecordDownloadBar::closeAndReset()
{
    if (current())
        current()->hide();
    // The running download task is cancelled here once recordings can be downloaded.
    current() = nullptr;
}

ZEBComFullRecordDownloadBar::ZEBComFullRecordDownloadBar()
{
    setMinimumHeight(48);
    setStyleSheet(QStringLiteral("QStatusBar{background: #33353a;}QStatusBar::item {border: none;}"));
    hide();
}
