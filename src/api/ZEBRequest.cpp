#include "ZEBRequest.h"

#include "ZEBApiCodes.h"
#include "ZEBApiHooks.h"
#include "ZEBApiTimings.h"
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

// Only the web schemes: a redirect must not turn a call into a read of local files or resources.
bool isWebUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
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
    return request;
}

QJsonObject ZEBRequest::parseBody(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        qDebug() << body;
        qWarning() << "Json parse error: " << error.errorString();
        return QJsonObject{{QStringLiteral("response"), QString::fromUtf8(body)}};
    }
    if (document.isArray())
        return QJsonObject{{QStringLiteral("non_field_errors"), document.array()}};
    return document.object();
}

QJsonObject ZEBRequest::parseReply(QNetworkReply* reply)
{
    return parseBody(reply->readAll());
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
        const QJsonObject obj = parseReply(networkReply);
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
    if (target.isEmpty() || !isWebUrl(next) || m_redirects >= ZEBApiTimings::kMaxRedirects) {
        qDebug() << "Redirect not followed: " << status;
        deliver(QJsonObject(), status);
        return;
    }
    ++m_redirects;
    // A bare GET: the session headers stay with the service's own address.
    QNetworkRequest request(next);
    request.setSslConfiguration(ZEBTlsTrust::configuration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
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
