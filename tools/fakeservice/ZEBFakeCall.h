#pragma once

#include "ZEBFakeReply.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <QPair>
#include <QVector>

struct ZEBFakeUser;

// One request on its way through the local service's endpoints.
class ZEBFakeCall
{
public:
    // JSON kinds a body key must have. Form bodies carry every value as text.
    enum Kind { Text, Number, Flag, List, TextOrNull };

    QString method;
    QString path; // decoded, without the query
    QString query;
    QHash<QString, QString> headers; // names in lower case
    QByteArray rawBody;
    QJsonObject body; // rawBody read as a JSON object by the router
    QString baseUrl; // how this listener is reached: "http(s)://127.0.0.1:<port>/"
    bool enterprise = false; // the enterprise form of the endpoint was called
    ZEBFakeUser* user = nullptr; // set for endpoints that need the session token
    QString token; // the plain token of that session

    QString header(const QString& name) const { return headers.value(name.toLower()); }
    QString text(const char* key) const { return body.value(QLatin1String(key)).toString(); }
    QStringList textList(const char* key) const;

    // Every key present with its kind; otherwise *refusal is the service's field-error answer.
    bool require(const QVector<QPair<QString, Kind>>& fields, ZEBFakeReply* refusal) const;

    // Absolute URL of a file of the media folder ("" for an empty name).
    QString mediaUrl(const QString& file) const;

    // Rows [first, end) of page `number` (from 1) of `size` rows out of `count`, and the number of
    // pages; exact for any positive page number and size a request may name.
    struct Page
    {
        int first = 0;
        int end = 0;
        int total = 0;
    };
    static Page page(int count, int number, int size);
};

// Body keys an endpoint requires, with their JSON kinds.
using ZEBFakeFields = QVector<QPair<QString, ZEBFakeCall::Kind>>;
