#pragma once

#include "ZEBRecordFile.h"

// The company licence, place and user a recording belongs to, as the record JSON stores them.
class ZEBRecordContext
{
public:
    // GUI thread (reads the REST session and the UI state).
    static ZEBRecordFile::Context current();
};
