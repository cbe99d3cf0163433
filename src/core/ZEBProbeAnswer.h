#pragma once

#include <QString>

// One connectivity probe: a GET that tells whether the page answered, reading no more of the answer
// than its head and the first bytes of its body, through a socket buffer of a few KB that is set before
// the socket connects and that nothing but this call empties.
// QNetworkReply cannot promise that: Qt's HTTP thread learns of a read limit only after the request is on
// its way, and a page that never ends streams into memory meanwhile when the calling thread runs late.
// Blocking: runs a local event loop on the calling thread.
namespace ZEBProbeAnswer {
// True when the page answered with a body (whatever its status); with anyStatus, when it answered in
// HTTP at all. A page that does not answer within timeoutMs, or not in HTTP, gives false. TLS is
// verified with the installation's trust.
bool get(const QString& url, int timeoutMs, bool anyStatus);
} // namespace ZEBProbeAnswer
