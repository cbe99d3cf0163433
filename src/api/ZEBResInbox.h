#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

// Records of the inbox. Times are seconds since 1970 (UTC).

// What a letter points to ("attach_field").
class ZEBResAttachField
{
public:
    ZEBResAttachField() = default;
    explicit ZEBResAttachField(const QJsonObject& json);
    QString serial;
    QString cameraSerial;
    QString companyId;
    QString placeId;
};

// The fields a letter and its details share.
class ZEBResLetter
{
public:
    void setStatus(int value) { status = value; }

    QString from;
    QString to;
    ZEBResAttachField attachField;
    QString content;
    double createAt = 0.0;
    QString id;
    int letterType = 0;
    // Read state as the service counts it.
    int status = 0;
    QString title;

protected:
    ZEBResLetter() = default;
    explicit ZEBResLetter(const QJsonObject& json);
};

// One letter of the inbox list.
class ZEBResInbox : public ZEBResLetter
{
public:
    ZEBResInbox() = default;
    explicit ZEBResInbox(const QJsonObject& json);
    QString acmId;
};

Q_DECLARE_METATYPE(ZEBResInbox)

// Details of one letter: a letter without acm id.
class ZEBResInboxDetail : public ZEBResLetter
{
public:
    ZEBResInboxDetail() = default;
    explicit ZEBResInboxDetail(const QJsonObject& json) : ZEBResLetter(json) {}
};

// One page of the inbox.
class ZEBResInboxList
{
public:
    ZEBResInboxList() = default;
    explicit ZEBResInboxList(const QJsonObject& json);
    int currentPage = 0;
    QList<ZEBResInbox> letters;
    int pageTotal = 0;
    int unreadNumber = 0;
};

// Unread count of the inbox.
class ZEBResLetterUnread
{
public:
    ZEBResLetterUnread() = default;
    explicit ZEBResLetterUnread(const QJsonObject& json);
    int unreadNumber = 0;
};
