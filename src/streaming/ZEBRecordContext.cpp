/*
 * Copies the licence from the API session, and the place and phone from the configuration, into
 * one value.
 */
#include "ZEBRecordContext.h"

#include "ZEBApiSession.h"
#include "ZEBConfig.h"

ZEBRecordFile::Context ZEBRecordContext::current()
{
    ZEBRecordFile::Context c;
    c.license = ZEBApiSession::instance()->license();
    c.placeId = ZEBConfig::instance()->currentPlaceId();
    c.userPhone = ZEBConfig::instance()->userPhone();
    return c;
}
