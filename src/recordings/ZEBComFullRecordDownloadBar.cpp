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
    current() = nullptr;
}

ZEBComFullRecordDownloadBar::ZEBComFullRecordDownloadBar()
{
    setMinimumHeight(48);
    setStyleSheet(QStringLiteral("QStatusBar{background: #33353a;}QStatusBar::item {border: none;}"));
    hide();
}
