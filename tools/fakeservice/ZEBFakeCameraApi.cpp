/*
 * Answers the camera calls: lists by place, streaming details, saved custom views, and the
 * management and info pages. Before a camera, place or view is returned or changed, the handlers
 * ask the scenario whether the signed-in user sees it, and what is unseen is answered like what
 * does not exist. Most data is read from each camera's raw scenario object with a default for
 * missing keys. Custom views are the one thing changed here, by saveView() and viewRemove(),
 * directly in the scenario's list.
 */
#include "ZEBFakeCameraApi.h"

#include "ZEBFakeWorld.h"

#include <QJsonArray>

namespace {
ZEBFakeReply refuse(const QString& message)
{
    return ZEBFakeReply::refusal(ZEBFakeReply::kCodeRefused, message);
}

ZEBFakeReply placeUnknown()
{
    return refuse(QStringLiteral("Địa điểm không tồn tại."));
}

// Null both for an unknown serial and for a camera the user may not see, so callers cannot tell
// the two apart and answer both alike. Needs call.user to be set.
const ZEBFakeCamera* visibleCamera(const ZEBFakeWorld& world, const ZEBFakeCall& call, const QString& serial)
{
    const ZEBFakeCamera* c = world.scenario.camera(serial);
    return c && world.scenario.seesCamera(*call.user, *c) ? c : nullptr;
}

QJsonArray cameraRows(const QList<const ZEBFakeCamera*>& cameras)
{
    QJsonArray rows;
    for (const ZEBFakeCamera* c : cameras)
        rows.append(QJsonObject{{"serial", c->serial}, {"name", c->name}});
    return rows;
}

// Visibility is judged by the place the view is stored under. The pointer leads into the
// scenario's list, so it must not be used after a view is added or removed.
ZEBFakeCustomView* findView(ZEBFakeWorld& world, const ZEBFakeCall& call, const QString& id)
{
    for (ZEBFakeCustomView& v : world.scenario.customViews) {
        if (v.id == id && world.scenario.seesPlace(*call.user, v.placeId))
            return &v;
    }
    return nullptr;
}

// A missing object arrives here as an empty one and gives both keys with empty text, so the client
// finds the same shape for each camera.
QJsonObject networkPair(const QJsonObject& o)
{
    return QJsonObject{{"mac", o.value("mac").toString()}, {"ip_addr", o.value("ip_addr").toString()}};
}

const QJsonArray& defaultChannels()
{
    // Used by detail() for a camera whose scenario object has no "channels" key; an empty list
    // given there is kept as it is.
    static const QJsonArray channels{QJsonObject{{"stream", 0}, {"label", "HD"}},
                                     QJsonObject{{"stream", 1}, {"label", "SD"}}};
    return channels;
}
} // namespace

QVector<ZEBFakeRoute> ZEBFakeCameraApi::routes()
{
    // Shared by create and update, so a create request must carry custom_view_id too, as empty
    // text; saveView() refuses any other value.
    const ZEBFakeFields viewFields = fields("custom_view_id place_id grid:number name camera_list:list");
    return {
        {"des/camera/list-by-place/", "sme/des/camera/list-by-place/", &camerasByPlace,
         fields("last_place_id app_version device_name")},
        {"special/des/camera/list-by-place/", "sme/special/des/camera/list-by-place/", &camerasBySerialList,
         fields("last_place_id:text-or-null app_version device_name")},
        {"des/camera/streaming-info/", "sme/des/camera/streaming-info/", &streamingInfo,
         fields("app_version device_name camera_list:list")},
        {"special/des/camera/streaming-info-v2/", "sme/special/des/camera/streaming-info-v2/", &streamingInfoV2,
         fields("app_version device_name serial_list:list mode")},
        {"custom-view/list-by-place/", "sme/custom-view/list-by-place/", &viewList, fields("place_id")},
        {"custom-view/create/", "sme/custom-view/create/", &viewCreate, viewFields},
        {"custom-view/update/", "sme/custom-view/update/", &viewUpdate, viewFields},
        {"custom-view/remove/", "sme/custom-view/remove/", &viewRemove, fields("custom_view_id")},
        {"custom-view/detail/", "sme/custom-view/detail/", &viewDetail, fields("custom_view_id place_id")},
        {"des/camera/management/", "sme/des/camera/management/", &management, fields("place_id")},
        {"des/camera/info/", "sme/des/camera/info/", &cameraInfo, fields("serial")},
    };
}

// Builds the streaming record of one camera. It does no access check, so the camera must have been
// through visibleCamera() first.
QJsonObject ZEBFakeCameraApi::detail(const ZEBFakeWorld& world, const ZEBFakeCall& call, const ZEBFakeCamera& camera)
{
    const QJsonObject& raw = camera.raw;
    const QJsonObject account = raw.value("account").toObject();
    const QJsonObject live = raw.value("livestream").toObject();
    // No "image_time" gives 0, and a negative result is raised to 0 below.
    const qint64 imageTime = raw.contains("image_time") ? world.scenario.time(raw.value("image_time")) : 0;
    // The camera's account password is protected under this session's plain token, not the shared
    // passphrase, so a record fetched in one session cannot be opened with the token of another.
    // Where the scenario says nothing, status is 1, the camera counts as live and permission is
    // -1.
    return QJsonObject{
        {"status", raw.value("status").toInt(1)},
        {"channel_obj",
         QJsonObject{{"list_channel", raw.contains("channels") ? raw.value("channels").toArray() : defaultChannels()},
                     {"is_switch", raw.value("is_switch").toBool(true)},
                     {"default_channel", raw.value("default_channel").toInt(0)}}},
        {"account",
         QJsonObject{{"username", account.value("username").toString()},
                     {"password", ZEBFakeWorld::protect(account.value("password").toString(), call.token)}}},
        {"name", camera.name},
        {"livestream_info",
         QJsonObject{{"is_livestream", live.value("is_livestream").toBool(true)},
                     {"reason_code", live.value("reason_code").toInt(0)}}},
        {"image_info",
         QJsonObject{{"image_url", call.mediaUrl(raw.value("image").toString())},
                     {"image_time", double(qMax<qint64>(0, imageTime))}}},
        {"serial", camera.serial},
        {"permission", raw.value("permission").toInt(-1)},
    };
}

ZEBFakeReply ZEBFakeCameraApi::camerasByPlace(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const QString placeId = call.text("last_place_id");
    // An unseen place is refused, whereas a seen place without cameras gives a normal answer with
    // no rows.
    if (!world.scenario.seesPlace(*call.user, placeId))
        return placeUnknown();
    return ZEBFakeReply::envelope(cameraRows(world.scenario.camerasOfPlace(placeId)));
}

// Settles the scope in steps: the place in the body, then the place header, then the company of
// the license header, then everything the user sees. A null last_place_id reads as empty text and
// so moves on to the header.
ZEBFakeReply ZEBFakeCameraApi::camerasBySerialList(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // Serial-list accounts send no place in the body: the place header names it.
    QString placeId = call.text("last_place_id");
    if (placeId.isEmpty())
        placeId = call.header("placeID");
    if (!placeId.isEmpty()) {
        // A place that was named but is not visible is refused; it does not fall through to the
        // wider lists.
        if (!world.scenario.seesPlace(*call.user, placeId))
            return placeUnknown();
        return ZEBFakeReply::envelope(cameraRows(world.scenario.camerasOfPlace(placeId)));
    }
    // Neither names a place: every camera of the company the "license" header names, else of the user.
    const ZEBFakeCompany* company = world.scenario.companyByLicense(call.header("license"));
    QList<const ZEBFakeCamera*> cameras;
    for (const ZEBFakeCamera& c : world.scenario.cameras) {
        // The company filter applies only when a license was sent and is known. The empty test is
        // needed because a company without a license could match a missing header. On enterprise
        // paths the router has already refused an unknown license.
        const bool inCompany =
            !company || call.header("license").isEmpty() || world.scenario.companyOfPlace(c.placeId) == company;
        if (inCompany && world.scenario.seesCamera(*call.user, c))
            cameras.append(&c);
    }
    return ZEBFakeReply::envelope(cameraRows(cameras));
}

// Shared by both streaming calls. Records follow the order of the request, and a serial named
// twice is answered twice.
ZEBFakeReply ZEBFakeCameraApi::details(ZEBFakeWorld& world, ZEBFakeCall& call, const QStringList& serials)
{
    QJsonArray data;
    for (const QString& serial : serials) {
        // Unknown or unseen serials are skipped in silence: of three serials with one unseen, two
        // records come back.
        if (const ZEBFakeCamera* c = visibleCamera(world, call, serial))
            data.append(detail(world, call, *c));
    }
    // Only when no serial at all could be answered, which includes an empty request list, does the
    // call fail.
    if (data.isEmpty())
        return refuse(QStringLiteral("Không tìm thấy camera."));
    return ZEBFakeReply::envelope(data);
}

ZEBFakeReply ZEBFakeCameraApi::streamingInfo(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    return details(world, call, call.textList("camera_list"));
}

ZEBFakeReply ZEBFakeCameraApi::streamingInfoV2(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // Differs from streamingInfo() only in the body key; "mode" must be present but is not read.
    return details(world, call, call.textList("serial_list"));
}

ZEBFakeReply ZEBFakeCameraApi::viewList(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const QString placeId = call.text("place_id");
    if (!world.scenario.seesPlace(*call.user, placeId))
        return placeUnknown();
    QJsonArray data;
    for (const ZEBFakeCustomView& v : world.scenario.customViews) {
        // The place was checked above, so the views need no check of their own. The camera list
        // keeps its empty slots, which lets the client put each camera back in its cell.
        if (v.placeId == placeId)
            data.append(QJsonObject{{"id", v.id},
                                    {"name", v.name},
                                    {"grid", v.grid},
                                    {"camera_list", QJsonArray::fromStringList(v.cameraList)}});
    }
    return ZEBFakeReply::envelope(data);
}

// Creates or updates a view. Every check comes before the first write, so a refused request leaves
// the stored views and the id counter as they were.
ZEBFakeReply ZEBFakeCameraApi::saveView(ZEBFakeWorld& world, ZEBFakeCall& call, bool create)
{
    const QString placeId = call.text("place_id");
    if (!world.scenario.seesPlace(*call.user, placeId))
        return placeUnknown();
    // toInt() gives 0 for a number that is not whole, so 4.5 is refused by the grid test below.
    const int grid = call.body.value("grid").toInt();
    QStringList cameras = call.textList("camera_list");
    if (grid != 1 && grid != 4 && grid != 16)
        return refuse(QStringLiteral("Kiểu lưới không hợp lệ."));
    // Trimmed only for this test; the name is stored with its spaces.
    if (call.text("name").trimmed().isEmpty())
        return refuse(QStringLiteral("Tên màn hình không được để trống."));
    // With grid 4, four entries pass and five are refused. Empty entries count too, as they hold a
    // cell.
    if (cameras.size() > grid)
        return refuse(QStringLiteral("Số camera vượt quá số ô của lưới."));
    for (const QString& serial : cameras) {
        // An empty serial is an empty cell and is let through; any other must be a camera the user
        // sees.
        if (!serial.isEmpty() && !visibleCamera(world, call, serial))
            return refuse(QStringLiteral("Không tìm thấy camera."));
    }
    // Fills up to one entry per cell: grid 4 with two serials is stored as those two and two empty
    // strings.
    while (cameras.size() < grid)
        cameras.append(QString());

    ZEBFakeCustomView* view = nullptr;
    if (create) {
        if (!call.text("custom_view_id").isEmpty())
            return refuse(QStringLiteral("Màn hình mới không có mã."));
        // nextId moves on with each new view, so removing a view does not free its id for the next
        // one.
        world.scenario.customViews.append(
            ZEBFakeCustomView{QStringLiteral("cv-%1").arg(world.scenario.nextId++), placeId, QString(), grid, {}});
        // Taken after the append, which may move the list in memory.
        view = &world.scenario.customViews.last();
    } else {
        // Tests the place the view is in now, while the check at the top tested the place it goes
        // to; a view can therefore move between two places only if the user sees both.
        view = findView(world, call, call.text("custom_view_id"));
        if (!view)
            return refuse(QStringLiteral("Màn hình không tồn tại."));
    }
    view->placeId = placeId;
    view->name = call.text("name");
    view->grid = grid;
    view->cameraList = cameras;
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{{"custom_view_id", view->id}}});
}

ZEBFakeReply ZEBFakeCameraApi::viewCreate(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    return saveView(world, call, true);
}

ZEBFakeReply ZEBFakeCameraApi::viewUpdate(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    return saveView(world, call, false);
}

ZEBFakeReply ZEBFakeCameraApi::viewRemove(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const ZEBFakeCustomView* view = findView(world, call, call.text("custom_view_id"));
    if (!view)
        return refuse(QStringLiteral("Màn hình không tồn tại."));
    // The index is the distance from the start of the list. This holds because findView() returns
    // a pointer into that same buffer and nothing changes the list in between. After this line the
    // pointer is no longer valid.
    world.scenario.customViews.removeAt(int(view - world.scenario.customViews.constData()));
    return ZEBFakeReply::envelope(QJsonArray());
}

ZEBFakeReply ZEBFakeCameraApi::viewDetail(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const ZEBFakeCustomView* view = findView(world, call, call.text("custom_view_id"));
    // findView() already made sure the user sees the view; this also requires that the request
    // names the place it is stored under.
    if (!view || view->placeId != call.text("place_id"))
        return refuse(QStringLiteral("Màn hình không tồn tại."));
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{
        {"camera_list", QJsonArray::fromStringList(view->cameraList)}, {"grid", view->grid}, {"name", view->name}}});
}

ZEBFakeReply ZEBFakeCameraApi::management(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    const QString placeId = call.text("place_id");
    if (!world.scenario.seesPlace(*call.user, placeId))
        return placeUnknown();
    QJsonArray data;
    for (const ZEBFakeCamera* c : world.scenario.camerasOfPlace(placeId)) {
        const QJsonObject m = c->raw.value("management").toObject();
        // Status falls back twice: the number under "management", then the camera's own status,
        // then 1. A camera without a "management" object is still listed, with empty package
        // texts.
        data.append(QJsonObject{{"serial", c->serial},
                                {"name", c->name},
                                {"status", m.value("status").toDouble(c->raw.value("status").toInt(1))},
                                {"package_name", m.value("package_name").toString()},
                                {"package_status", m.value("package_status").toString()}});
    }
    return ZEBFakeReply::envelope(data);
}

ZEBFakeReply ZEBFakeCameraApi::cameraInfo(ZEBFakeWorld& world, ZEBFakeCall& call)
{
    // The place is not part of this request, so access is decided from the camera itself.
    const ZEBFakeCamera* c = visibleCamera(world, call, call.text("serial"));
    if (!c)
        return refuse(QStringLiteral("Không tìm thấy camera."));
    // Without an "info" object the serial and name are still answered, and the network and
    // firmware texts are empty.
    const QJsonObject info = c->raw.value("info").toObject();
    return ZEBFakeReply::envelope(QJsonArray{QJsonObject{{"camera_serial", c->serial},
                                                         {"camera_name", c->name},
                                                         {"wan_ip", info.value("wan_ip").toString()},
                                                         {"ethernet", networkPair(info.value("ethernet").toObject())},
                                                         {"wifi", networkPair(info.value("wifi").toObject())},
                                                         {"firmware", info.value("firmware").toString()}}});
}
