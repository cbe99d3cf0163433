#include "ZEBRequest.h"

#include "ZEBApiCodes.h"
#include "ZEBApiHooks.h"
#include "ZEBApiTimings.h"
#include "ZEBReplyBody.h"
#include "ZEBSessionReset.h"
#include "ZEBSettingsStore.h"
#include "ZEBTlsTrust.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace {
// Header values go out as UTF-8; an empty value must stay a (non-null) empty value so that Qt still
// sends the header.
QByteArray headerValue(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

// Only the web schemes, and never from https down to plain http: a redirect must not turn a call
// into a read of local files or resources, nor send it where anyone on the way can read and change it.
bool isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    const QString scheme = to.scheme().toLower();
    if (!to.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return !(from.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http"));
}

// What a body that is not JSON may show in the debug output: its first bytes, printable ASCII only,
// everything else escaped, so that neither its content nor terminal controls get through whole.
QString safePrefix(const QByteArray& body)
{
    constexpr int kShown = 32;
    QString out;
    for (const char c : body.left(kShown)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    if (body.size() > kShown)
        out += QStringLiteral("...");
    return out;
}
} // namespace

bool checkApiCodeStatus(const QJsonObject& reply)
{
    int code = 0;
    if (reply.contains(QLatin1String("code_status")))
        code = reply.value(QLatin1String("code_status")).toInt(0);
    if (ZEBApiCodes::isAccessLost(code)) {
        if (const auto& relay = ZEBApiHooks::instance().apiError)
            relay(code, reply);
        return false;
    }
    return true;
}

ZEBRequest::ZEBRequest(const Headers& headers)
    : QObject(nullptr)
    , m_headers(headers)
    , m_manager(new QNetworkAccessManager(this))
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &ZEBRequest::handleFinished);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &ZEBRequest::onTimeout);
}

ZEBRequest::~ZEBRequest() = default;

QNetworkRequest ZEBRequest::buildRequest(const QString& url, const Headers& headers)
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setRawHeader(it.key().toUtf8(), headerValue(it.value()));
    request.setSslConfiguration(ZEBTlsTrust::configuration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ZEBReplyBody::askUncompressed(request);
    return request;
}

QJsonObject ZEBRequest::parseBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        qDebug().noquote() << QStringLiteral("Reply is not JSON: %1 bytes, \"%2\"").arg(body.size()).arg(safePrefix(body));
        qWarning() << "Json parse error: " << error.errorString();
        return QJsonObject{{QStringLiteral("response"), QString::fromUtf8(body)}};
    }
    if (document.isArray())
        return QJsonObject{{QStringLiteral("non_field_errors"), document.array()}};
    return document.object();
}

void ZEBRequest::sendGet(const QString& url)
{
    send(m_manager->get(buildRequest(url, m_headers)));
}

void ZEBRequest::sendPost(const QString& url, const QByteArray& body)
{
    send(m_manager->post(buildRequest(url, m_headers), body));
}

void ZEBRequest::send(QNetworkReply* reply)
{
    m_reply = reply;
    m_body = ZEBReplyBody::attach(reply, ZEBApiTimings::maxReplyBytes());
    // One deadline for the whole call, redirects included.
    if (!m_deadline.isActive())
        m_deadline.start(ZEBApiTimings::requestTimeoutMs());
}

void ZEBRequest::dropReceivers()
{
    disconnect(this, &ZEBRequest::sendSignal, nullptr, nullptr);
    disconnect(this, &ZEBRequest::sendSignalHeader, nullptr, nullptr);
}

void ZEBRequest::handleFinished(QNetworkReply* networkReply)
{
    networkReply->deleteLater();
    if (m_done || networkReply != m_reply)
        return;
    m_reply = nullptr;
    const int status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // A body cut short (too long, or sent compressed and so not countable) is a failure like the
    // time-out, whatever status came before it.
    if (m_body && !m_body->intact()) {
        deliver(QJsonObject(), 0);
        return;
    }

    if (networkReply->error() != QNetworkReply::NoError) {
        qDebug() << "errorString: " << networkReply->url().toString(QUrl::RemoveUserInfo);
        qDebug() << "errorString: " << networkReply->errorString();
        if (status == 401
            && !ZEBSettingsStore::instance()->stringValue(QStringLiteral("TOKEN"), QString()).isEmpty()) {
            clearSavedLogin();
            // The new process must find the cleared login on disk.
            ZEBSettingsStore::instance()->sync();
            if (const auto& restart = ZEBApiHooks::instance().restartProgram)
                restart();
        }
        deliver(QJsonObject(), status);
        return;
    }

    if (status >= 200 && status <= 299) {
        const QJsonObject obj = parseBody(m_body ? m_body->take() : QByteArray());
        if (checkApiCodeStatus(obj))
            deliver(obj, 200);
        else
            finish();
    } else if (status >= 300 && status <= 399) {
        followRedirect(networkReply, status);
    } else if (status >= 400 && status <= 599) {
        qDebug() << status << " Error!";
        deliver(QJsonObject(), status);
    } else {
        qDebug() << "Status code invalid! " << status;
        deliver(QJsonObject(), status);
    }
}

void ZEBRequest::followRedirect(QNetworkReply* reply, int status)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const QUrl next = reply->url().resolved(target);
    if (target.isEmpty() || !isAllowedRedirect(reply->url(), next) || m_redirects >= ZEBApiTimings::kMaxRedirects) {
        qDebug() << "Redirect not followed: " << status;
        deliver(QJsonObject(), status);
        return;
    }
    ++m_redirects;
    // A bare GET: the session headers stay with the service's own address.
    QNetworkRequest request(next);
    request.setSslConfiguration(ZEBTlsTrust::configuration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ZEBReplyBody::askUncompressed(request);
    send(m_manager->get(request));
}

void ZEBRequest::onTimeout()
{
    if (m_done)
        return;
    qDebug() << "Request timed out";
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (reply)
        reply->abort();
    deliver(QJsonObject(), 0);
}

void ZEBRequest::deliver(const QJsonObject& obj, int status)
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    QPointer<ZEBRequest> self(this);
    emit sendSignal(obj, status);
    if (self)
        emit sendSignalHeader(m_headers, obj, status);
    if (self)
        finish();
}

void ZEBRequest::finish()
{
    m_done = true;
    m_deadline.stop();
    m_manager->deleteLater();
    deleteLater();
}
