#pragma once

#include "ZEBRecordFile.h"

#include <functional>

// The company licence, place and user a recording belongs to, as the record JSON stores them.
class ZEBRecordContext
{
public:
    // GUI thread (reads the UI state).
    static ZEBRecordFile::Context current();
    // The session's company licence comes from the service core; start-up installs the source.
    static void setLicenseSource(std::function<QString()> source);
};
