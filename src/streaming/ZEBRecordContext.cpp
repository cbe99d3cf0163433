#include "ZEBRecordContext.h"

#include "ZEBConfig.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::function<QString()> g_license;
}

ZEBRecordFile::Context ZEBRecordContext::current()
{
    ZEBRecordFile::Context c;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_license)
            c.license = g_license();
    }
    c.placeId = ZEBConfig::instance()->currentPlaceId();
    c.userPhone = ZEBConfig::instance()->userPhone();
    return c;
}

void ZEBRecordContext::setLicenseSource(std::function<QString()> source)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_license = std::move(source);
}
