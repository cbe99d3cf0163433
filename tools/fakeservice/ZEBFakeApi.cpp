/*
 * Takes each request of the local service through one gate: media and relay paths go to
 * ZEBFakeMedia, the rest through route(), which finds the endpoint, runs the shared checks and
 * calls its handler. All mutable state sits in one ZEBFakeWorld guarded by one mutex, so requests
 * are handled one at a time. The remaining methods let the surrounding program load or reset that
 * world and read sessions, cameras and support requests from it. load() has to succeed before
 * requests can find users or cameras.
 */
#include "ZEBFakeApi.h"

#include "ZEBFakeAccountApi.h"
#include "ZEBFakeCameraApi.h"
#include "ZEBFakeHistoryApi.h"
#include "ZEBFakeInboxApi.h"
#include "ZEBFakeMedia.h"

#include <QJsonDocument>

// Both slashes matter: route() cuts these 8 characters off, so "/api/v2/auth/sign-out/" leaves
// "auth/sign-out/", the form used in the route tables.
const char* const ZEBFakeApi::kApiPrefix = "/api/v2/";

namespace {
// Headers the client sends on every call with a value that is never empty.
const char* const kSessionHeaders[] = {"Content-Type", "device-platform", "device-platfrom",
                                       "language",     "package",         "version"};

ZEBFakeReply badRequest(const QString& detail)
{
    return ZEBFakeReply::json(400, QJsonObject{{"detail", detail}});
}
} // namespace

ZEBFakeApi::ZEBFakeApi()
{
    // The table is filled only here and not changed later, so the pointers find() returns stay
    // valid. Were a path listed twice, the earlier row would win.
    m_routes += ZEBFakeAccountApi::routes();
    m_routes += ZEBFakeCameraApi::routes();
    m_routes += ZEBFakeHistoryApi::routes();
    m_routes += ZEBFakeInboxApi::routes();
}

bool ZEBFakeApi::load(const QJsonObject& scenario, const QString& passphrase, const QString& mediaDir,
                      qint64 startTime, QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_world.passphrase = passphrase;
    m_world.mediaDir = mediaDir;
    m_world.scenario.setStartTime(startTime);
    // reset() runs only if the scenario loaded. On failure the new passphrase and media folder are
    // already in place, so load again before serving.
    return m_world.scenario.load(scenario, error) && m_world.reset(error);
}

bool ZEBFakeApi::reset(QString* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_world.reset(error);
}

const ZEBFakeRoute* ZEBFakeApi::find(const QString& tail, bool* enterprise) const
{
    for (const ZEBFakeRoute& r : m_routes) {
        // The family path is tested first, so a row whose two paths are equal always reports
        // enterprise as false and skips the company check in route(). *enterprise is left
        // untouched when nothing matches.
        if (r.family == tail) {
            *enterprise = false;
            return &r;
        }
        if (r.enterprise == tail) {
            *enterprise = true;
            return &r;
        }
    }
    return nullptr;
}

ZEBFakeReply ZEBFakeApi::handle(ZEBFakeCall& call)
{
    // Held until the reply is built, which keeps call.user and other pointers into the scenario
    // valid for the handler. std::mutex is not recursive: a handler that called back into a
    // locking method of this class would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (call.path.startsWith(QLatin1String("/media/")) || call.path.startsWith(QLatin1String("/relay/"))) {
        if (call.method != QLatin1String("GET") && call.method != QLatin1String("HEAD"))
            return ZEBFakeReply::json(405, QJsonObject{{"detail", QStringLiteral("Method not allowed.")}});
        return ZEBFakeMedia::serve(m_world, call);
    }
    return route(call);
}

ZEBFakeReply ZEBFakeApi::route(ZEBFakeCall& call)
{
    const QString prefix = QLatin1String(kApiPrefix);
    if (!call.path.startsWith(prefix))
        return ZEBFakeReply::notFound();
    const ZEBFakeRoute* r = find(call.path.mid(prefix.size()), &call.enterprise);
    if (!r)
        return ZEBFakeReply::notFound();
    // Tested before headers, body and token, so a wrong method gets 405 whatever else is missing.
    if (call.method != r->method)
        return ZEBFakeReply::json(405, QJsonObject{{"detail", QStringLiteral("Method not allowed.")}});

    for (const char* name : kSessionHeaders) {
        // An empty value counts as missing. Both spellings of the platform header are in the list,
        // so a request must carry both.
        if (call.header(QLatin1String(name)).isEmpty())
            return badRequest(QStringLiteral("Missing header: %1").arg(QLatin1String(name)));
    }
    // A scenario without a gisKey turns this check off.
    if (!m_world.scenario.gisKey.isEmpty() && call.header("gis") != m_world.scenario.gisKey)
        return ZEBFakeReply::json(403, QJsonObject{{"detail", QStringLiteral("Invalid API key.")}});

    // Both body forms of the client are one JSON object.
    if (r->method == QLatin1String("POST")) {
        // An array or a bare value is valid JSON but is refused too, since the handlers look up
        // keys in call.body.
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(call.rawBody, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return badRequest(QStringLiteral("JSON parse error: the body must be one JSON object."));
        call.body = doc.object();
    }

    if (r->needsToken) {
        const QString auth = call.header("Authorization");
        // The space belongs to the scheme: "Token abc" yields "abc", while any other scheme yields
        // an empty token and the unauthorized answer.
        const QString scheme = QStringLiteral("Token ");
        const QString token = auth.startsWith(scheme) ? auth.mid(scheme.size()) : QString();
        const auto session = m_world.sessions.constFind(token);
        // The session holds only a phone, so a session whose user the scenario does not know is
        // unauthorized as well.
        ZEBFakeUser* user =
            session == m_world.sessions.constEnd() ? nullptr : m_world.scenario.userByPhone(session->phone);
        if (token.isEmpty() || !user)
            return ZEBFakeReply::unauthorized();
        call.user = user;
        call.token = token;
        // A company the user may no longer see, named on an enterprise path.
        const QString license = call.header("license");
        // Without a license header an enterprise call passes; on a family path the header is not
        // checked here.
        if (call.enterprise && !license.isEmpty()) {
            const ZEBFakeCompany* company = m_world.scenario.companyByLicense(license);
            if (!company || !m_world.scenario.sees(*user, *company))
                return ZEBFakeReply::refusal(ZEBFakeReply::kCodeCompanyLost,
                                             QStringLiteral("Bạn không còn quyền truy cập công ty này."));
        }
    }
    ZEBFakeReply refusal;
    // Comes after the token check, so a caller without a session learns nothing about missing
    // fields. Handlers can then read the required keys without testing their kind.
    if (!call.require(r->fields, &refusal))
        return refusal;
    return r->handler(m_world, call);
}

// Takes no lock because it reads nothing from m_world; the result depends on the arguments alone.
QString ZEBFakeApi::relayLink(const QString& serial, const QString& plainToken, const QString& baseUrl)
{
    const QString link =
        QString::fromUtf8(QJsonDocument(QJsonObject{{"play_url", ZEBFakeMedia::relayPlayUrl(baseUrl, serial)}})
                              .toJson(QJsonDocument::Compact));
    return ZEBFakeWorld::protect(link, plainToken);
}

QStringList ZEBFakeApi::tokensOf(const QString& phone)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList out;
    // The keys of the session table are the plain tokens, so a user signed in on two devices gets
    // two entries.
    for (auto it = m_world.sessions.constBegin(); it != m_world.sessions.constEnd(); ++it) {
        if (it.value().phone == phone)
            out.append(it.key());
    }
    return out;
}

QJsonArray ZEBFakeApi::supportRequests()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_world.supportRequests;
}

void ZEBFakeApi::setSocketUrls(const QString& ws, const QString& wss)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_world.wsUrl = ws;
    m_world.wssUrl = wss;
}

QString ZEBFakeApi::sessionOfSocketToken(const QString& socketToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without this, an empty token would match a session that has no socket token.
    if (socketToken.isEmpty())
        return QString();
    for (auto it = m_world.sessions.constBegin(); it != m_world.sessions.constEnd(); ++it) {
        if (it.value().socketToken == socketToken)
            return it.key();
    }
    return QString();
}

QJsonObject ZEBFakeApi::camera(const QString& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Looks at the whole scenario, with no test of which user may see the camera.
    for (const ZEBFakeCamera& c : m_world.scenario.cameras) {
        if (c.serial == serial)
            return c.raw;
    }
    return QJsonObject();
}
