// The message side of ZEBSocketV2: sending with retries and the dispatch of received messages.
#include "ZEBSocketV2.h"

#include "ZEBApiTimings.h"
#include "ZEBConfigV2.h"
#include "ZEBResponseData.h"
#include "ZEBSocketMessage.h"

#include <QDebug>
#include <QJsonDocument>

namespace {
// Compares the whole type name, case included. The three types end in one signal, so a receiver
// tells them apart by the message's own "type".
bool isPermissionDenied(const QString& type)
{
    return type == QLatin1String("place_permission_denied") || type == QLatin1String("company_permission_denied")
        || type == QLatin1String("camera_permission_denied");
}
} // namespace

// Sends at once when connected; otherwise it calls itself again after a pause with retry one
// higher. From retry 0 that makes four pauses before the message is given up.
void ZEBSocketV2::slSendTextMsg(QJsonObject json, int retry)
{
    if (m_webSocket.state() == QAbstractSocket::ConnectedState) {
        const QString text = QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
        m_webSocket.sendTextMessage(text);
        log(QStringLiteral("[WSK] -- send[%1]").arg(masked(json)));
        return;
    }
    if (retry >= kMaxRetry) {
        const QString type = json.value(QLatin1String("type")).toString();
        const QJsonValue id = json.value(QLatin1String("session_id"));
        // The id may be text or a number. QJsonValue::toString() gives an empty string for a
        // number, so that case goes through QVariant; otherwise the failed reply would not carry
        // the sender's id.
        const QString sessionId = id.isString() ? id.toString() : id.toVariant().toString();
        if (type == typeConnectViewerV3)
            emit snConnectViewerV3(sessionId, false, ZEBSocBase());
        else if (type == typeGetDssLink)
            emit snGetDssLink(sessionId, false, ZEBSocBase());
        return;
    }
    // Copied now because slDisconnect() bumps m_session; the timer compares its copy with the
    // value current when it fires.
    const quint64 session = m_session;
    QTimer::singleShot(ZEBApiTimings::socketResendMs(), this, [this, json, retry, session]() {
        // A sign-out in between drops the message: nothing of one session goes out in the next.
        if (session == m_session)
            slSendTextMsg(json, retry + 1);
    });
}

void ZEBSocketV2::slWSKMessReceive(QString mess)
{
    const QJsonDocument doc = QJsonDocument::fromJson(mess.toUtf8());
    // Logged before the checks below, so a message that is then ignored still leaves a line.
    log(QStringLiteral("[WSK] -- receive[%1]")
            .arg(doc.isObject() ? masked(doc.object()) : QString::fromUtf8(doc.toJson(QJsonDocument::Compact))));
    if (!doc.isObject())
        return;
    const QJsonObject json = doc.object();
    const ZEBSocketMessage message(json);
    // Past this point result is true and data has at least one item. The handlers are public
    // slots, so a direct call does not have that guarantee.
    if (!message.isDispatchable())
        return;
    if (message.type == typeConnectViewerV3) {
        slConnectViewerV3(message.data, message.result, message.sessionId);
    } else if (message.type == typeGetDssLink) {
        slGetDssLink(message.data, message.result, message.sessionId);
    } else if (message.type == typeNotificationInApp) {
        slNotificationMsgInApp(message.data, message.result, message.sessionId);
    } else if (message.type == typeNotification) {
        qDebug() << "Socket Noti call: " << message.type;
        // Gets the whole message, not the parsed items: ZEBNotificationResponse reads its own
        // records from the JSON.
        slNotificationMessage(json);
    } else if (isPermissionDenied(message.type)) {
        qDebug() << "Socket permision call: " << message.type;
        s_Permission_denied(json);
    } else {
        qDebug() << "Socket call: " << message.type;
    }
}

// Spreads the items over time: with a step of 400, items 0, 1 and 2 are emitted after 0, 400 and
// 800 ms. Even the first waits for the event loop, so no signal leaves from inside this call.
void ZEBSocketV2::slConnectViewerV3(QList<ZEBSocBase> data, bool result, QString sessionId)
{
    auto config = ZEBConfigV2::instance();
    const int step = config ? config->dssStep() : 400;
    const quint64 session = m_session;
    // Bounds the timers one message can start; items past the limit get no signal.
    const int items = qMin(data.size(), ZEBApiTimings::kMaxAdmissionItems);
    for (int i = 0; i < items; ++i) {
        const ZEBSocBase item = data.at(i);
        QTimer::singleShot(i * step, this, [this, sessionId, result, item, session]() {
            if (session == m_session)
                emit snConnectViewerV3(sessionId, result, item);
        });
    }
}

// Answers with the first item only, at once; an empty list emits nothing.
void ZEBSocketV2::slGetDssLink(QList<ZEBSocBase> data, bool result, QString sessionId)
{
    if (!data.isEmpty())
        emit snGetDssLink(sessionId, result, data.first());
}

void ZEBSocketV2::slNotificationMsgInApp(QList<ZEBSocBase> data, bool result, QString sessionId)
{
    Q_UNUSED(sessionId)
    if (!result)
        return;
    for (const ZEBSocBase& item : data) {
        const int type = item.messageType();
        // The first item in the range wins and ends the search: types 2999, 3500 and 3600 give one
        // signal, for 3500.
        if (type > 2999 && type < 4000) {
            emit snNoticeInApp(item);
            return;
        }
    }
}

void ZEBSocketV2::slNotificationMessage(QJsonObject json)
{
    ZEBNotificationResponse response(json);
    if (const ZEBResPayLoad* payload = response.first())
        emit snPushNotification(*payload);
    // Comes after the emit because payload points to a record held by response.
    response.deleteRecords();
}

// Uses the same retries as other messages, but when given up it ends without a signal, as its type
// is not one of the two answered locally.
void ZEBSocketV2::verify_message(QString id, bool is_read)
{
    const QJsonObject json{{"session_id", sessionVerify},
                           {"type", typeVerifyMessage},
                           {"data", QJsonObject{{"id", id}, {"is_read", is_read}}}};
    slSendTextMsg(json, 0);
}

void ZEBSocketV2::s_Permission_denied(QJsonObject json)
{
    emit snPermissionDenied(json);
}
