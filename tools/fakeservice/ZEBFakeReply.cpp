/*
 * Builds the answers the service sends, as plain values the caller may still change before they
 * are written out. envelope() and refusal() both go out as HTTP 200 and tell success from failure
 * inside the JSON, by "result" and "code_status"; the 401, 403 and 404 answers carry a "detail"
 * text instead. Those all go through json(), while text() takes bytes that are ready to send.
 */
#include "ZEBFakeReply.h"

#include <QJsonDocument>

ZEBFakeReply ZEBFakeReply::json(int status, const QJsonObject& object)
{
    ZEBFakeReply r;
    r.status = status;
    // The content type stays at the struct's default, which is JSON.
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

ZEBFakeReply ZEBFakeReply::envelope(const QJsonArray& data, const QString& message, int code)
{
    return json(200,
                QJsonObject{{"code_status", code},
                            {"data", data},
                            {"errors", QJsonArray()},
                            {"message", message},
                            {"title", QString()},
                            {"result", true}});
}

ZEBFakeReply ZEBFakeReply::refusal(int code, const QString& message, const QJsonArray& errors)
{
    return json(200,
                QJsonObject{{"code_status", code},
                            {"data", QJsonArray()},
                            {"errors", errors},
                            {"message", message},
                            {"title", QStringLiteral("Thông báo")},
                            {"result", false}});
}

ZEBFakeReply ZEBFakeReply::unauthorized()
{
    ZEBFakeReply r = json(401, QJsonObject{{"detail", QStringLiteral("Invalid token.")}});
    // HTTP wants a 401 to name the authentication scheme, so this header goes with the body.
    r.headers.append(qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Token")));
    return r;
}

ZEBFakeReply ZEBFakeReply::notFound()
{
    return json(404, QJsonObject{{"detail", QStringLiteral("Not found.")}});
}

ZEBFakeReply ZEBFakeReply::forbidden()
{
    return json(403, QJsonObject{{"detail", QStringLiteral("Forbidden.")}});
}

ZEBFakeReply ZEBFakeReply::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    ZEBFakeReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}
