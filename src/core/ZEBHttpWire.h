#pragma once

#include <QByteArray>

class QUrl;

// What our own HTTP/1.1 readers put on the wire and read back first.
namespace ZEBHttpWire {
// A GET of url for one answer only: asked plain (nothing to inflate) and closed after the answer.
// extraHeaders, when given, are whole lines ("Name: value\r\n").
QByteArray getRequest(const QUrl& url, const QByteArray& extraHeaders = QByteArray());
// The status code of an HTTP/1.x status line ("HTTP/1.1 200 OK", the reason may be missing), -1 for
// any other line.
int statusCode(const QByteArray& line);
} // namespace ZEBHttpWire
