/*
 * Builds the text of a GET request and picks the status code out of an answer's first line.
 */
#include "ZEBHttpWire.h"

#include <QUrl>

#include <algorithm>
#include <cctype>

QByteArray ZEBHttpWire::getRequest(const QUrl& url, const QByteArray& extraHeaders)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // Host carries the port when the URL names one, but not the user name or password.
    const QByteArray host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n"
        + extraHeaders + "\r\n";
}

int ZEBHttpWire::statusCode(const QByteArray& line)
{
    // In "HTTP/1.1 200 OK" the spaces are at 8 and 12 and the digits at 9 to 11. A short line only
    // yields fewer characters here; the size check refuses it.
    const QByteArray code = line.mid(9, 3);
    const bool digits = std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(uchar(c)) != 0; });
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ' || !digits
        || (line.size() > 12 && line.at(12) != ' '))
        return -1;
    return code.toInt();
}
