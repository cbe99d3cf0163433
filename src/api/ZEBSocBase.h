#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// One data item of a WebSocket channel message. A value: it keeps its own copy of the item, so
// receivers on other threads or after the message is gone read a stable record. Each accessor gives
// its default when the key is absent.
class ZEBSocBase
{
public:
    ZEBSocBase() = default;
    explicit ZEBSocBase(const QJsonObject& json);

    QJsonObject toJsonObject() const { return m_json; }

    QString serial() const;
    bool isAllow() const;
    QString reason() const;
    // The relay link, still protected with the session token.
    QString dssLink() const;
    QString messageId() const;
    int messageType() const;
    QString titleVi() const;
    QString contentVi() const;

private:
    QJsonObject m_json;
};

Q_DECLARE_METATYPE(ZEBSocBase)
