/*
 * Answers the inbox, support and about-page requests from the scenario held in the world. The
 * route table binds paths to handlers; those for notifications and letters first narrow the
 * scenario's messages to the calling user's, as pointers into its own vectors. A message marked as
 * read therefore shows as read in the next list or unread count. Pages are cut after that
 * narrowing, so page totals and unread numbers are per user. Support requests are added to the
 * world itself, beside the scenario.
 */
#include "ZEBFakeInboxApi.h"

#include "ZEBFakeWorld.h"

#include <QJsonArray>

#include <algorithm>

namespace {
// All refusals in these handlers carry the same code, so only the message tells one cause from
// another.
ZEBFakeReply refuse(const QString& message)
{
    return ZEBFakeReply::refusal(ZEBFakeReply::kCodeRefused, message);
}

// The user's messages, newest first.
QVector<ZEBFakeMessage*> mine(QVector<ZEBFakeMessage>& all, const ZEBFakeUser& user)
{
    // Pointers into the caller's vector rather than copies: markRead writes through them. They
    // hold only as long as nobody adds to or removes from that vector.
    QVector<ZEBFakeMessage*> out;
    for (ZEBFakeMessage& m : all) {
        // A message without a phone belongs to every user. Its status lies on the message itself,
        // so once one user has read it, it is read for all.
        if (m.phone.isEmpty() || m.phone == user.phone)
            out.append(&m);
    }
    // The stable sort leaves messages of the same time in scenario order, so a message does not
    // move between pages from one request to the next.
    std::stable_sort(out.begin(), out.end(),
                     [](const ZEBFakeMessage* a, const ZEBFakeMessage* b) { return a->created > b->created; });
    return out;
}

int unread(const QVector<ZEBFakeMessage*>& messages)
{
    // Status 1 alone means read; any other value counts as unread.
    return int(std::count_if(messages.begin(), messages.end(), [](const ZEBFakeMessage* m) { return m->status != 1; }));
}

// Page number and size from a JSON body; false when either is not a positive number.
bool paging(const ZEBFakeCall& call, int* page, int* perPage)
{
    *page = call.body.value("page_number").toInt();
    *perPage = call.body.value("max_record").toInt();
    // toInt() gives 0 for a missing value, a text such as "3" or a fraction such as 2.5, so all of
    // these fail here just like a real 0 or a negative number.
    return *page > 0 && *perPage > 0;
}

// Walks the user's own messages and not the ids, so an unknown id, or one of another user's
// message, is passed over silently, and a repeated id does no harm.
void markRead(QVector<ZEBFakeMessage>& all, const ZEBFakeUser& user, const QStringList& ids)
{
    for (ZEBFakeMessage* m : mine(all, user)) {
        if (ids.contains(m->id))
            m->status = 1;
    }
}

// Passes the attachment on with all its keys, except that the image name leaves as a URL under
// image_url and motion_time goes through the scenario's time(), with a negative result sent as 0.
// Neither key is added when the attachment lacks it.
QJsonObject notificationAttachment(const ZEBFakeWorld& world, const ZEBFakeCall& call, const QJsonObject& attach)
{
    QJsonObject out = attach;
    out.remove("image");
    if (attach.contains("image"))
        out.insert("image_url", call.mediaUrl(attach.value("image").toString()));
    if (attach.contains("motion_time"))
        out.insert("motion_time", double(qMax<qint64>(0, world.scenario.time(attach.value("motion_time")))));
    return out;
}

// Unlike a notification's attachment, a letter's is rebuilt from these four keys alone. Each is
// always present, as an empty text where the scenario has none, and other keys do not reach the
// client.
QJsonObject letterAttachment(const QJsonObject& attach)
{
    return QJsonObject{{"serial", attach.value("serial").toString()},
                       {"camera_serial", attach.value("camera_serial").toString()},
                       {"company_id", attach.value("company_id").toString()},
                       {"place_id", attach.value("place_id").toString()}};
}

// Shared by the list and the details, which differ only in acm_id. The time, id and status come
// from the message's own fields, since markRead changes status there and not in raw; the rest is
// read from raw, with letter_type falling back to 1.
QJsonObject letterRecord(const ZEBFakeMessage& m, bool withAcmId)
{
    QJsonObject o{{"from", m.raw.value("from").toString()},
                  {"to", m.raw.value("to").toString()},
                  {"attach_field", letterAttachment(m.raw.value("attach").toObject())},
                  {"content", m.raw.value("content").toString()},
                  {"create_at", double(m.created)},
                  {"id", m.id},
                  {"letter_type", m.raw.value("letter_type").toInt(1)},
                  {"title", m.raw.value("title").toString()},
                  {"status", m.status}};
    if (withAcmId)
        o.insert("acm_id", m.raw.value("acm_id").toString());
    return o;
}
} // namespace

// Every field a handler reads from the call is named in its row, so a handler that starts to read
// another one needs its row extended too. The about page is the only row that names a request
// method.
QVector<ZEBFakeRoute> ZEBFakeInboxApi::routes()
{
    return {
        {"inbox/notification/unread/", "sme/inbox/notification/unread/", &notificationUnread, {}},
        {"inbox/notification/list/", "sme/inbox/notification/list/", &notificationList,
         fields("page_number:number max_record:number resize_img:flag")},
        {"inbox/notification/update/", "sme/inbox/notification/update/", &notificationUpdate,
         fields("notify_ids:list")},
        {"inbox/letter/list/", "sme/inbox/letter/list/", &letterList, fields("page_number:number max_record:number")},
        {"inbox/letter/unread/number/", "sme/inbox/letter/unread/number/", &letterUnread, {}},
        {"inbox/letter/details/", "sme/inbox/letter/details/", &letterDetails, fields("letter_id")},
        {"des/inbox/status/update/", "sme/inbox/status/update/", &letterStatus, fields("letter_ids:list")},
        {"des/support/topic/list/", "sme/des/support/topic/list/", &supportTopics, {}},
        {"des/support/create/", "sme/des/support/create/", &supportCreate, fields("problem_id message")},
        {"des/introduction/page/", "sme/des/introduction/page/", &aboutPage, {}, true, QStringLiteral("GET")},
    };
}

ZEBFakeReply ZEBFakeInboxApi::notificationUnread(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // Relies on call.user being set before the handler runs, as do all handlers here but
    // supportTopics and aboutPage.
    return ZEBFakeReply::envelope(
        QJsonArray{QJsonObject{{"num_unread", unread(mine(world.scenario.notifications, *call.user))}}});
}

ZEBFakeReply ZEBFakeInboxApi::notificationList(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    int page = 0;
    int perPage = 0;
    if (!paging(call, &page, &perPage))
        return refuse(QStringLiteral("Dữ liệu không hợp lệ."));
    const QVector<ZEBFakeMessage*> all = mine(world.scenario.notifications, *call.user);
    // The range is taken over the user's own messages and is half-open: rows run from first up to,
    // but not including, end.
    const ZEBFakeCall::Page range = ZEBFakeCall::page(all.size(), page, perPage);
    QJsonArray rows;
    for (int i = range.first; i < range.end; ++i) {
        const ZEBFakeMessage& m = *all.at(i);
        rows.append(QJsonObject{{"attach_field", notificationAttachment(world, call, m.raw.value("attach").toObject())},
                                {"content", m.raw.value("content").toString()},
                                {"create_at", double(m.created)},
                                {"id", m.id},
                                {"notification_type", m.raw.value("type").toInt()},
                                {"title", m.raw.value("title").toString()},
                                {"status", m.status}});
    }
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{
        {"current_page", page}, {"notifications", rows}, {"page_total", range.total}}});
}

ZEBFakeReply ZEBFakeInboxApi::notificationUpdate(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // The answer is the same empty success whether or not any id matched.
    markRead(world.scenario.notifications, *call.user, call.textList("notify_ids"));
    return ZEBFakeReply::envelope(QJsonArray());
}

ZEBFakeReply ZEBFakeInboxApi::letterList(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    int page = 0;
    int perPage = 0;
    if (!paging(call, &page, &perPage))
        return refuse(QStringLiteral("Dữ liệu không hợp lệ."));
    const QVector<ZEBFakeMessage*> all = mine(world.scenario.letters, *call.user);
    const ZEBFakeCall::Page range = ZEBFakeCall::page(all.size(), page, perPage);
    QJsonArray rows;
    for (int i = range.first; i < range.end; ++i)
        rows.append(letterRecord(*all.at(i), true));
    // unread_number counts all of the user's letters, not just those on this page.
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{{"current_page", page},
                                                         {"letters", rows},
                                                         {"page_total", range.total},
                                                         {"unread_number", unread(all)}}});
}

ZEBFakeReply ZEBFakeInboxApi::letterUnread(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    return ZEBFakeReply::envelope(
        QJsonArray{QJsonObject{{"unread_number", unread(mine(world.scenario.letters, *call.user))}}});
}

ZEBFakeReply ZEBFakeInboxApi::letterDetails(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // The search covers only the user's own letters, so another user's letter is refused just like
    // one that does not exist. Opening a letter leaves its status alone; letterStatus is what
    // marks it read.
    for (const ZEBFakeMessage* m : mine(world.scenario.letters, *call.user)) {
        if (m->id == call.text("letter_id"))
            return ZEBFakeReply::envelope(QJsonArray{letterRecord(*m, false)});
    }
    return refuse(QStringLiteral("Thư không tồn tại."));
}

ZEBFakeReply ZEBFakeInboxApi::letterStatus(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    markRead(world.scenario.letters, *call.user, call.textList("letter_ids"));
    return ZEBFakeReply::envelope(QJsonArray());
}

ZEBFakeReply ZEBFakeInboxApi::supportTopics(ZEBFakeWorld& world, ZEBFakeCall&)
{
    // Topics and their problems are copied key by key, so the client gets exactly these texts,
    // empty where missing, and extra keys in the scenario stay behind.
    QJsonArray data;
    for (const QJsonValue& v : world.scenario.supportTopics) {
        const QJsonObject t = v.toObject();
        QJsonArray problems;
        for (const QJsonValue& pv : t.value("problems").toArray()) {
            const QJsonObject p = pv.toObject();
            problems.append(QJsonObject{{"title", p.value("title").toString()},
                                        {"id", p.value("id").toString()},
                                        {"brief", p.value("brief").toString()},
                                        {"content", p.value("content").toString()}});
        }
        data.append(QJsonObject{{"title", t.value("title").toString()},
                                {"id", t.value("id").toString()},
                                {"brief", t.value("brief").toString()},
                                {"problems", problems}});
    }
    return ZEBFakeReply::envelope(data);
}

ZEBFakeReply ZEBFakeInboxApi::supportCreate(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // Problems are nested in topics and the request names only the problem, so every topic is
    // searched.
    bool known = false;
    for (const QJsonValue& t : world.scenario.supportTopics) {
        for (const QJsonValue& p : t.toObject().value("problems").toArray())
            known = known || p.toObject().value("id").toString() == call.text("problem_id");
    }
    if (!known)
        return refuse(QStringLiteral("Vấn đề không tồn tại."));
    // The phone comes from the calling user, not from the request's fields. Nothing is stored for
    // an unknown problem, since that was refused above.
    world.supportRequests.append(QJsonObject{
        {"phone", call.user->phone}, {"problem_id", call.text("problem_id")}, {"message", call.text("message")}});
    return ZEBFakeReply::envelope(QJsonArray(), QStringLiteral("Yêu cầu hỗ trợ đã được gửi."));
}

// Answers with a bare JSON object, where the other handlers wrap their data in an envelope.
ZEBFakeReply ZEBFakeInboxApi::aboutPage(ZEBFakeWorld& world, ZEBFakeCall&)
{
    // The page in the object the client makes of it ({"response": page}), so that the client reads a
    // well-formed answer instead of logging a parse error for every visit of the about page.
    return ZEBFakeReply::json(200, QJsonObject{{"response", world.scenario.about}});
}
