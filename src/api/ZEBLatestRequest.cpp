/*
 * Holds at most one request through a QPointer, which turns null by itself once the request is
 * deleted.
 */
#include "ZEBLatestRequest.h"

ZEBRequest* ZEBLatestRequest::replace(ZEBRequest* request)
{
    // Passing the request already held must not cost it its receivers.
    if (m_request && m_request != request)
        m_request->dropReceivers();
    m_request = request;
    return request;
}

void ZEBLatestRequest::drop()
{
    if (m_request)
        m_request->dropReceivers();
    m_request = nullptr;
}
