/*
 * Reads and checks the parts of one request for the endpoint handlers. fields() turns a short text
 * in a route table into keys with JSON kinds, and require() holds the body against them before the
 * handler runs. The other helpers read lists, work out page bounds and build media URLs.
 */
#include "ZEBFakeCall.h"

#include "ZEBFakeRoute.h"

#include <QJsonArray>
#include <QUrl>

QStringList ZEBFakeCall::textList(const char* key) const
{
    QStringList out;
    // Anything but an array gives an empty list. An element that is not text becomes an empty
    // string, so the others keep their positions.
    for (const QJsonValue& v : body.value(QLatin1String(key)).toArray())
        out.append(v.toString());
    return out;
}

ZEBFakeCall::Page ZEBFakeCall::page(int count, int number, int size)
{
    Page p;
    // A count, page number or size of zero or less gives an empty page with a total of 0.
    if (count <= 0 || number <= 0 || size <= 0)
        return p;
    // Worked out in 64 bits because a large page number times a large size would overflow int.
    // With count 10 and size 4, page 3 is rows 8 to 10 of 3 pages; page 5 starts at 16, is cut to
    // 10 and comes out empty.
    const qint64 first = qint64(number - 1) * size;
    p.first = int(qMin<qint64>(first, count));
    p.end = int(qMin<qint64>(first + size, count));
    p.total = int((qint64(count) + size - 1) / size);
    return p;
}

bool ZEBFakeCall::require(const QVector<QPair<QString, Kind>>& fields, ZEBFakeReply* refusal) const
{
    QJsonArray errors;
    // Goes through all fields rather than stopping at the first error, so one answer lists every
    // problem.
    for (const auto& f : fields) {
        const QString& key = f.first;
        const QJsonValue v = body.value(key);
        bool ok = false;
        switch (f.second) {
        case Text:
            ok = v.isString();
            break;
        case Number:
            ok = v.isDouble();
            break;
        case Flag:
            ok = v.isBool();
            break;
        case List:
            ok = v.isArray();
            break;
        case TextOrNull:
            ok = v.isString() || v.isNull();
            break;
        }
        // Absence is tested first because a missing key also fails each kind test and would be
        // reported as a wrong type.
        if (!body.contains(key))
            errors.append(QJsonObject{{"field", key}, {"message", QStringLiteral("This field is required.")}});
        else if (!ok)
            errors.append(QJsonObject{{"field", key}, {"message", QStringLiteral("Invalid value type.")}});
    }
    if (errors.isEmpty())
        return true;
    *refusal = ZEBFakeReply::refusal(ZEBFakeReply::kCodeRefused, QStringLiteral("Dữ liệu không hợp lệ."), errors);
    return false;
}

QString ZEBFakeCall::mediaUrl(const QString& file) const
{
    if (file.isEmpty())
        return {};
    // The slash is kept so subfolders survive: "cam 1/a.jpg" becomes "cam%201/a.jpg". baseUrl
    // already ends in a slash.
    return baseUrl + QStringLiteral("media/") + QString::fromLatin1(QUrl::toPercentEncoding(file, "/"));
}

ZEBFakeFields fields(const char* list)
{
    static const QHash<QString, ZEBFakeCall::Kind> kinds{{"text", ZEBFakeCall::Text},
                                                         {"number", ZEBFakeCall::Number},
                                                         {"flag", ZEBFakeCall::Flag},
                                                         {"list", ZEBFakeCall::List},
                                                         {"text-or-null", ZEBFakeCall::TextOrNull}};
    ZEBFakeFields out;
    for (const QString& item : QString::fromLatin1(list).split(' ', Qt::SkipEmptyParts)) {
        // "grid:number" becomes the key "grid" of kind Number; "name" has no colon and is taken as
        // text, since left(-1) returns the whole string.
        const int colon = item.indexOf(':');
        const QString kind = colon < 0 ? QStringLiteral("text") : item.mid(colon + 1);
        Q_ASSERT(kinds.contains(kind));
        out.append({item.left(colon), kinds.value(kind)});
    }
    return out;
}
