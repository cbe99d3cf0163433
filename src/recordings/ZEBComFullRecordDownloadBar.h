#pragma once

#include <QStatusBar>

// Status bar under the pages that shows the running recording download.
class ZEBComFullRecordDownloadBar : public QStatusBar
{
    Q_OBJECT
public:
    static ZEBComFullRecordDownloadBar* instance();
    static void closeAndReset();

private:
    ZEBComFullRecordDownloadBar();
};
