#pragma once

#include "ZEBRequest.h"

#include <QPointer>

// Keeps the one request of a kind that still matters to a screen: a newer request of the same kind
// cuts the older one off, so a late answer to it is never applied.
class ZEBLatestRequest
{
public:
    // The older request (if still running) loses its receivers; returns request.
    ZEBRequest* replace(ZEBRequest* request);
    // Cuts off the running request, if any.
    void drop();
    bool isPending() const { return !m_request.isNull(); }
    ZEBRequest* current() const { return m_request; }

private:
    QPointer<ZEBRequest> m_request;
};
