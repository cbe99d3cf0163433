#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// What the local service answers to one request: a body, or a file to stream from the media folder.
struct ZEBFakeReply
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    QString filePath; // when set, the file's content is the body

    // Success codes of the service's envelope; 1201 is a recording page whose files may not be downloaded.
    static constexpr int kCodeOk = 1200;
    static constexpr int kCodeOkNoDownload = 1201;
    static constexpr int kCodeRefused = 1400;
    static constexpr int kCodeTooManyCodes = 1403;
    static constexpr int kCodeCompanyLost = 1445;

    static ZEBFakeReply json(int status, const QJsonObject& object);
    // {"code_status", "data", "errors", "message", "title", "result"}
    static ZEBFakeReply envelope(const QJsonArray& data, const QString& message = QString(), int code = kCodeOk);
    static ZEBFakeReply refusal(int code, const QString& message, const QJsonArray& errors = QJsonArray());
    static ZEBFakeReply unauthorized();
    static ZEBFakeReply notFound();
    static ZEBFakeReply forbidden();
    static ZEBFakeReply text(int status, const QByteArray& body, const QByteArray& contentType);
};
