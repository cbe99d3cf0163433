/*
 * Exercises records built from JSON objects: how field kinds convert, what absent or wrongly typed
 * input gives, and who owns nested records and list elements. Conversion cases share one table, in
 * which a row joins a Reader, an input and the expected text; the Reader builds a record and
 * renders the part of interest, so a new case needs only a new row. Other tests build records and
 * envelopes directly to check copying, hand-over and deletion. An envelope does not free its
 * records, so a test calls deleteRecords() or deletes the pointers itself.
 */
#include "EklvTest.h"

#include "ZEBResCamera.h"
#include "ZEBResCameraDetail.h"
#include "ZEBResCameraInfo.h"
#include "ZEBResCompany.h"
#include "ZEBResCustomView.h"
#include "ZEBResInbox.h"
#include "ZEBResLogin.h"
#include "ZEBResMomentList.h"
#include "ZEBResNotification.h"
#include "ZEBResPayLoad.h"
#include "ZEBResRecordPage.h"
#include "ZEBResSupportTopic.h"
#include "ZEBResponseData.h"
#include "ZEBSafeDelete.h"

#include <QJsonDocument>

namespace {
// Parses a fixture and aborts the run on a syntax error, because the empty object it would give
// could pass unnoticed for an absent-field case. Valid JSON with something other than an object at
// the top still comes back as an empty object.
QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", text);
    return doc.object();
}

// One field of one record read from an object, shown as text so that one table covers every kind.
using Reader = std::function<QString(const QJsonObject&)>;

// The quotes keep an empty text visible; a null QString looks the same as an empty one here. Pass
// a QString, since a plain char pointer would select the bool overload.
QString show(const QString& s) { return QStringLiteral("\"%1\"").arg(s); }
QString show(int v) { return QString::number(v); }
// With 17 significant digits two different finite doubles never print alike, so comparing the
// texts is as strict as comparing the values.
QString show(double v) { return QString::number(v, 'g', 17); }
QString show(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// Quoting each element keeps an empty list, [], apart from a list holding one empty text, [""].
QString show(const QStringList& l)
{
    QStringList q;
    for (const QString& s : l)
        q << show(s);
    return QLatin1Char('[') + q.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Stands in for a record type so that ownership can be counted: alive goes up when one is built
// from JSON and down when one is destroyed. Handle it through pointers only, because a copy would
// not be counted up yet would still be counted down.
struct Tracked
{
    static int alive;
    explicit Tracked(const QJsonObject& json) : id(json.value("id").toString()) { ++alive; }
    ~Tracked() { --alive; }
    QString id;
};
int Tracked::alive = 0;
} // namespace

Q_DECLARE_METATYPE(Reader)

class TestModels : public QObject
{
    Q_OBJECT

    template<typename T>
    static int readCount(const QJsonObject& reply)
    {
        // The size is taken before deleteRecords(), which empties the list as well as freeing the
        // records.
        ZEBResponseData<T> envelope(reply);
        const int n = envelope.data.size();
        envelope.deleteRecords();
        return n;
    }

    // Does the same as readCount() for the socket envelope, which is a separate template and so
    // needs its own instances.
    template<typename T>
    static int socketCount(const QJsonObject& reply)
    {
        ZEBSocketResponseData<T> envelope(reply);
        const int n = envelope.data.size();
        envelope.deleteRecords();
        return n;
    }

private slots:
    void conversionRules_data()
    {
        // A std::function can be a column type only because Reader is declared as a metatype above
        // the class.
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");

        const Reader phoneId = [](const QJsonObject& o) { return show(ZEBResPhone(o).id); };
        QTest::newRow("text") << phoneId << QByteArray(R"({"id":"u-1"})") << show(QStringLiteral("u-1"));
        QTest::newRow("text absent") << phoneId << QByteArray(R"({})") << show(QString());
        // A number is not turned into text: 12 gives an empty id, just as an absent or null field
        // does.
        QTest::newRow("number as text") << phoneId << QByteArray(R"({"id":12})") << show(QString());
        QTest::newRow("text null") << phoneId << QByteArray(R"({"id":null})") << show(QString());

        const Reader ping = [](const QJsonObject& o) { return show(ZEBResSocketInfo(o).pingInterval); };
        QTest::newRow("int") << ping << QByteArray(R"({"ping_interval":25})") << show(25);
        QTest::newRow("int negative") << ping << QByteArray(R"({"ping_interval":-3})") << show(-3);
        QTest::newRow("int given as text") << ping << QByteArray(R"({"ping_interval":"25"})") << show(0);
        // A fraction is not cut to 12; a number that is not a whole int counts as unreadable and
        // gives the default 0.
        QTest::newRow("12.5 as int") << ping << QByteArray(R"({"ping_interval":12.5})") << show(0);
        QTest::newRow("int beyond 32 bits") << ping << QByteArray(R"({"ping_interval":4294967296})") << show(0);
        QTest::newRow("int absent") << ping << QByteArray(R"({})") << show(0);

        const Reader licenseType = [](const QJsonObject& o) { return show(ZEBResCompany(o).licenseType()); };
        QTest::newRow("license_type") << licenseType << QByteArray(R"({"license_type":3})") << show(3);
        QTest::newRow("license_type as text") << licenseType << QByteArray(R"({"license_type":"3"})") << show(0);

        const Reader status = [](const QJsonObject& o) { return show(ZEBResLogin(o).status); };
        QTest::newRow("flag true") << status << QByteArray(R"({"status":true})") << show(true);
        // Only a JSON boolean sets a flag, so a reply that sends 1 reads as false.
        QTest::newRow("1 as a flag") << status << QByteArray(R"({"status":1})") << show(false);
        QTest::newRow("flag as text") << status << QByteArray(R"({"status":"true"})") << show(false);

        const Reader pageTotal = [](const QJsonObject& o) { return show(int(ZEBResRecordPage(o).pageTotal)); };
        // The page fields are 16 bits wide and wrap instead of falling back to 0: 70000 - 65536 =
        // 4464.
        QTest::newRow("16-bit overflow") << pageTotal << QByteArray(R"({"page_total":70000})") << show(4464);
        // 40000 is above 32767, the largest signed 16-bit value, so it becomes 40000 - 65536 =
        // -25536.
        QTest::newRow("16-bit negative wrap") << pageTotal << QByteArray(R"({"page_total":40000})") << show(-25536);
        QTest::newRow("16-bit fits") << pageTotal << QByteArray(R"({"page_total":7})") << show(7);
        const Reader currentPage = [](const QJsonObject& o) { return show(int(ZEBResRecordPage(o).currentPage)); };
        QTest::newRow("current_page absent") << currentPage << QByteArray(R"({"page_total":2})") << show(0);

        const Reader cardStatus = [](const QJsonObject& o) { return show(ZEBResCameraInfo(o).status); };
        QTest::newRow("real") << cardStatus << QByteArray(R"({"status":1})") << show(1.0);
        QTest::newRow("real fraction") << cardStatus << QByteArray(R"({"status":0.25})") << show(0.25);
        // The conversion is strict in this direction too: a boolean does not become 1.0 in a real
        // field.
        QTest::newRow("true as real") << cardStatus << QByteArray(R"({"status":true})") << show(0.0);

        const Reader created = [](const QJsonObject& o) { return show(ZEBResInbox(o).createAt); };
        QTest::newRow("create_at number") << created << QByteArray(R"({"create_at":1700000000})") << show(1700000000.0);
        QTest::newRow("create_at as text") << created << QByteArray(R"({"create_at":"1700000000"})") << show(0.0);

        const Reader cameras = [](const QJsonObject& o) { return show(ZEBResCameraIdList(o).cameraList); };
        QTest::newRow("text list") << cameras << QByteArray(R"({"camera_list":["A","B"]})") << show(QStringList{"A", "B"});
        // Elements that are not text become empty strings instead of being dropped, so four inputs
        // give four entries and "C" keeps index 3.
        QTest::newRow("text list, non-text element") << cameras << QByteArray(R"({"camera_list":["A",7,null,"C"]})")
                                                     << show(QStringList{"A", "", "", "C"});
        QTest::newRow("text list empty") << cameras << QByteArray(R"({"camera_list":[]})") << show(QStringList());
        QTest::newRow("text list null") << cameras << QByteArray(R"({"camera_list":null})") << show(QStringList());
        QTest::newRow("text list absent") << cameras << QByteArray(R"({})") << show(QStringList());

        // Each place is flattened to id/name/permission/licenseType. The company is a named local
        // because a temporary used through places() would be destroyed before the loop body ran.
        const Reader places = [](const QJsonObject& o) {
            const ZEBResCompany c(o);
            QStringList ids;
            for (const ZEBResPlace* p : c.places())
                ids << QStringLiteral("%1/%2/%3/%4").arg(p->id(), p->name()).arg(p->permission()).arg(p->licenseType());
            return show(ids);
        };
        QTest::newRow("record list") << places
                                     << QByteArray(R"({"places":[{"id":"p1","name":"Home","permission":2},{"id":"p2"}]})")
                                     << show(QStringList{"p1/Home/2/0", "p2//0/0"});
        // An element that is not an object still yields a record with default values, so "x" shows
        // as "//0/0" and the second place keeps its position.
        QTest::newRow("record list, non-object element") << places << QByteArray(R"({"places":["x",{"id":"p2"}]})")
                                                         << show(QStringList{"//0/0", "p2//0/0"});
        QTest::newRow("record list null") << places << QByteArray(R"({"places":null})") << show(QStringList());
        QTest::newRow("record list absent") << places << QByteArray(R"({"name":"Acme"})") << show(QStringList());

        // The nested record is held by pointer. The word "none" keeps a null pointer apart from a
        // record whose fields all have their defaults, which shows as "false/0".
        const Reader live = [](const QJsonObject& o) {
            const ZEBResCameraDetail d(o);
            if (!d.livestreamInfo)
                return QStringLiteral("none");
            return show(d.livestreamInfo->isLivestream) + QLatin1Char('/') + show(d.livestreamInfo->reasonCode);
        };
        QTest::newRow("nested absent") << live << QByteArray(R"({"status":1})") << QStringLiteral("none");
        QTest::newRow("nested empty") << live << QByteArray(R"({"livestream_info":{}})") << QStringLiteral("false/0");
        // Presence of the key decides whether the record is created, not the type of its value:
        // even an array gives a record with defaults.
        QTest::newRow("nested not an object") << live << QByteArray(R"({"livestream_info":[1]})") << QStringLiteral("false/0");
        QTest::newRow("nested read") << live << QByteArray(R"({"livestream_info":{"is_livestream":true,"reason_code":4}})")
                                     << QStringLiteral("true/4");

        // These nested records are plain members, not pointers, so they exist even when the key is
        // absent and can be read without a null check.
        const Reader wifi = [](const QJsonObject& o) {
            const ZEBResCameraDeviceInfo i(o);
            return show(QStringList{i.wifi.mac, i.wifi.ipAddr, i.ethernet.mac});
        };
        QTest::newRow("by-value nested absent") << wifi << QByteArray(R"({"ethernet":{"mac":"aa","ip_addr":"10.0.0.2"}})")
                                                << show(QStringList{"", "", "aa"});

        // Shows the streams as stream:label and appends the default channel, so one row covers
        // both the list and the number beside it.
        const Reader stream = [](const QJsonObject& o) {
            const ZEBResChannel c(o);
            QStringList out;
            for (const ZEBResStream& s : c.listChannel)
                out << QStringLiteral("%1:%2").arg(s.stream).arg(s.label);
            return show(out) + show(c.defaultChannel);
        };
        // The bare 3 becomes a blank stream, shown as "0:", and the default channel sent as the
        // text "1" reads as 0.
        QTest::newRow("list element not an object") << stream
                                                    << QByteArray(R"({"list_channel":[{"stream":1,"label":"HD"},3],"default_channel":"1"})")
                                                    << show(QStringList{"1:HD", "0:"}) + show(0);

        // The two fields have different kinds although both inputs are arrays: moment_obj is read
        // as text and comes out empty, while moment_obj_backup is read as a text list and keeps
        // "b" and "c".
        const Reader moment = [](const QJsonObject& o) {
            const ZEBResMomentDataV2 m(o);
            return show(m.momentObj) + show(m.momentObjBackup);
        };
        QTest::newRow("moment_obj as array") << moment << QByteArray(R"({"moment_obj":["a"],"moment_obj_backup":["b","c"]})")
                                             << show(QString()) + show(QStringList{"b", "c"});

        const Reader grid = [](const QJsonObject& o) { return show(ZEBResCustomView(o).grid); };
        QTest::newRow("grid as text") << grid << QByteArray(R"({"grid":"4"})") << show(0);
        QTest::newRow("grid") << grid << QByteArray(R"({"grid":16})") << show(16);

        // The sign has to survive, because -1 must stay distinct from the 0 that an absent
        // permission gives.
        const Reader owner = [](const QJsonObject& o) { return show(ZEBResCameraDetail(o).permission); };
        QTest::newRow("owned camera") << owner << QByteArray(R"({"permission":-1})") << show(-1);
        QTest::newRow("permission absent") << owner << QByteArray(R"({})") << show(0);

        const Reader bell = [](const QJsonObject& o) { return show(ZEBResNotification(o).status); };
        QTest::newRow("bell status as text") << bell << QByteArray(R"({"status":"1"})") << show(0);

        // Looping over a data member of a temporary is valid here, since binding the member
        // extends the life of the whole record until the loop ends. That would not hold if
        // problems became an accessor function.
        const Reader problems = [](const QJsonObject& o) {
            QStringList out;
            for (const ZEBResSupportProblem& p : ZEBResSupportTopic(o).problems)
                out << p.title + QLatin1Char('|') + p.id;
            return show(out);
        };
        QTest::newRow("problems empty") << problems << QByteArray(R"({"problems":[]})") << show(QStringList());
        // The string element gives a problem with empty title and id, shown as "|", so the real
        // one stays second.
        QTest::newRow("problem that is a string") << problems << QByteArray(R"({"problems":["x",{"title":"T","id":"9"}]})")
                                                  << show(QStringList{"|", "T|9"});
    }

    // Runs once for each row; the row's Reader does the building and rendering, so this body knows
    // nothing about the record types.
    void conversionRules()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        QCOMPARE(read(json(input.constData())), expected);
    }

    // A camera detail counts as complete when the account, channel and live-stream records are all
    // there. Three rows leave out one key each, so dropping any of the three conditions makes a
    // row fail.
    void cameraDetailCompleteness_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("complete");
        const char* full = R"({"status":1,"account":{"username":"admin","password":"p"},"channel_obj":{"list_channel":[]},
                               "livestream_info":{"is_livestream":true}})";
        QTest::newRow("all present") << QByteArray(full) << true;
        QTest::newRow("no channel") << QByteArray(R"({"account":{},"livestream_info":{}})") << false;
        QTest::newRow("no account") << QByteArray(R"({"channel_obj":{},"livestream_info":{}})") << false;
        QTest::newRow("no live-stream info") << QByteArray(R"({"channel_obj":{},"account":{}})") << false;
        // Only the presence of the nested records matters: empty objects are enough, whatever
        // fields they lack.
        QTest::newRow("empty nested records") << QByteArray(R"({"channel_obj":{},"account":{},"livestream_info":{}})") << true;
    }

    void cameraDetailCompleteness()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, complete);
        const ZEBResCameraDetail detail(json(input.constData()));
        QCOMPARE(detail.isComplete(), complete);
    }

    // Covers copy construction, copy assignment and hand-over for records that hold others through
    // pointers. A copy must get nested records of its own; with shared ones, a change made through
    // one object would show up in the other.
    void ownedRecordsAreCopied()
    {
        ZEBResCompany company(json(R"({"id":"c","license":"L","places":[{"id":"p1"},{"id":"p2"}]})"));
        // The value is set after parsing and is not in the JSON, so finding 3 in the copy shows
        // that the current state is copied.
        company.places().at(0)->setLicenseType(3);
        ZEBResCompany copy = company;
        QCOMPARE(copy.places().size(), 2);
        QVERIFY(copy.places().at(0) != company.places().at(0));
        QCOMPARE(copy.places().at(0)->licenseType(), 3);
        // Writing to the copy's second place must leave the original at 0, the default for a place
        // without a license type.
        copy.places().at(1)->setLicenseType(5);
        QCOMPARE(company.places().at(1)->licenseType(), 0);

        ZEBResCameraDetail detail(json(R"({"account":{"username":"u"},"channel_obj":{"default_channel":2}})"));
        ZEBResCameraDetail other;
        // Assignment is tested apart from copy construction, with a target that already exists.
        // The account must be equal in content but live at another address.
        other = detail;
        QVERIFY(other.account.get() != detail.account.get());
        QCOMPARE(other.account->username, QStringLiteral("u"));
        QCOMPARE(other.channel->defaultChannel, 2);
        // A null nested record stays null in the copy; it is not replaced by an empty one.
        QVERIFY(!other.livestreamInfo);

        ZEBResMomentList list(json(R"({"next_scroll_key":"k2","moment_data":[{"serial":"S1"},{"serial":"S2"}]})"));
        // take() hands the pointers to the caller and leaves the list empty, so the list no longer
        // deletes them and qDeleteAll() below has to.
        QList<ZEBResMomentDataV2*> taken = list.momentData.take();
        QCOMPARE(taken.size(), 2);
        QVERIFY(list.momentData.isEmpty());
        QCOMPARE(list.nextScrollKey, QStringLiteral("k2"));
        qDeleteAll(taken);
        // Without moment_data the list is simply empty, and the scroll key beside it is still
        // read.
        ZEBResMomentList noData(json(R"({"next_scroll_key":"k3"})"));
        QVERIFY(noData.momentData.isEmpty());
        QCOMPARE(noData.nextScrollKey, QStringLiteral("k3"));
    }

    // Covers records filled in by code instead of a reply: a custom view made from a name and a
    // grid size, a default-constructed record changed through setters, and a parsed letter whose
    // status is changed later.
    void recordsMadeByTheClient()
    {
        const ZEBResCustomView view(QStringLiteral("Tầng 1"), 4);
        // This constructor takes no id, so the id stays empty, and the camera list starts empty as
        // well.
        QCOMPARE(view.id, QString());
        QCOMPARE(view.name, QStringLiteral("Tầng 1"));
        QCOMPARE(view.grid, 4);
        QVERIFY(view.cameraList.isEmpty());

        ZEBResRecord record;
        // These checks come before the setters run, so they show that default construction
        // initialises the plain fields and does not leave them undefined.
        QCOMPARE(record.index, qint16(0));
        QVERIFY(!record.isAnr);
        QVERIFY(!record.deviceFile);
        record.setRecordTimestamp(QStringLiteral("2024-01-02 03:04:05"));
        record.setEndTime(QStringLiteral("2024-01-02 03:05:05"));
        record.setFile(QString());
        record.setIsAnr(true);
        QVERIFY(record.isAnr);
        QCOMPARE(record.recordTimestamp, QStringLiteral("2024-01-02 03:04:05"));

        ZEBResInbox letter(json(R"({"id":"l1","status":0})"));
        letter.setStatus(1);
        QCOMPARE(letter.status, 1);
    }

    // Follows a push message through its nested levels, from the payload to the serializer to the
    // attachment, and then through the conversion of that attachment into the other attachment
    // type.
    void pushPayload()
    {
        const ZEBResPayLoad push(json(R"({"notification":{"title":"T","body":"B","sound":1},"id":"x","type":1021,
            "serializer":{"attachment":{"notify_id":"n1","place_id":"P","motion_time":1700000000.5,
            "list_camera":[{"camera":"S1","package_name_en":"Basic"}]},"notification_type":101}})"));
        QCOMPARE(push.type, 1021);
        QCOMPARE(push.notification.title, QStringLiteral("T"));
        QCOMPARE(push.serializer.attachment.notifyId, QStringLiteral("n1"));
        ZEBResPayLoad copy;
        // Everything below reads from the assigned copy, so a level lost in assignment fails here
        // as well as one lost in conversion.
        copy = push;
        QCOMPARE(copy.serializer.attachment.listCamera.size(), 1);
        const ZEBResAttachPayload attach = ZEBResAttachPayload::fromNotifyPayload(copy.serializer.attachment);
        QCOMPARE(attach.placeId, QStringLiteral("P"));
        // QCOMPARE allows doubles a relative error of about 1e-12, here roughly 0.002, so a time
        // cut to whole seconds would still fail by 0.5.
        QCOMPARE(attach.motionTime, 1700000000.5);
        QCOMPARE(attach.listCamera.size(), 1);
        QCOMPARE(attach.listCamera.first().packageNameEn, QStringLiteral("Basic"));

        // With no serializer in the message the nested levels still exist with empty fields, so
        // the chain of members can be followed without checks.
        const ZEBResPayLoad bare(json(R"({"id":"y"})"));
        QCOMPARE(bare.serializer.attachment.placeId, QString());
    }

    // Each row gives a reply and the expected code, record ids, number of errors, message and
    // result. The wrongly typed rows show that a bad field falls back to its default and does not
    // reject the whole reply.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("result");
        QTest::newRow("empty object") << QByteArray("{}") << 0 << QStringList() << 0 << QString() << false;
        QTest::newRow("full") << QByteArray(R"({"code_status":200,"data":[{"id":"a"},{"id":"b"}],
            "errors":[{"field":"otp","message":"sai"}],"message":"ok","title":"t","result":true})")
                              << 200 << QStringList{"a", "b"} << 1 << QStringLiteral("ok") << true;
        QTest::newRow("result 1") << QByteArray(R"({"result":1})") << 0 << QStringList() << 0 << QString() << false;
        QTest::newRow("code as text") << QByteArray(R"({"code_status":"1445"})") << 0 << QStringList() << 0 << QString() << false;
        // A single object is not treated as a list of one; data must be an array to yield records.
        QTest::newRow("data an object") << QByteArray(R"({"data":{"id":"a"}})") << 0 << QStringList() << 0 << QString() << false;
        // Both elements produce a record with an empty id, so the number of records matches the
        // length of the array even when an element is not an object.
        QTest::newRow("data with a non-object") << QByteArray(R"({"data":[1,{}]})") << 0 << QStringList{"", ""} << 0 << QString()
                                                << false;
        QTest::newRow("message not text") << QByteArray(R"({"message":5})") << 0 << QStringList() << 0 << QString() << false;
    }

    void envelope()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QStringList, ids);
        QFETCH(int, errors);
        QFETCH(QString, message);
        QFETCH(bool, result);
        ZEBResponseData<ZEBResCompany> env(json(input.constData()));
        QCOMPARE(env.code_status, code);
        QStringList got;
        for (const ZEBResCompany* c : env.data)
            got << c->id();
        QCOMPARE(got, ids);
        QCOMPARE(env.errors.size(), errors);
        QCOMPARE(env.message, message);
        QCOMPARE(env.result, result);
        // Ties the two together: first() is null exactly when there are no records, so callers can
        // test the pointer and need not check the size.
        QCOMPARE(env.first() == nullptr, ids.isEmpty());
        // Has to come last, because the records read through env.data above are freed here.
        env.deleteRecords();
        QVERIFY(env.data.isEmpty());
    }

    // Shows that destroying an envelope leaves its records alive, so pointers copied out of data
    // remain valid and whoever kept them must delete them.
    void envelopeDoesNotOwnItsRecords()
    {
        const QJsonObject reply = json(R"({"data":[{"id":"a"},{"id":"b"}],"errors":[{"field":"f"}]})");
        QList<Tracked*> kept;
        {
            ZEBResponseData<Tracked> first(reply);
            ZEBResponseData<Tracked> second(reply);
            // Two envelopes with two records each make 4: parsing the same reply twice gives
            // separate records.
            QCOMPARE(Tracked::alive, 4);
            QVERIFY(first.data.at(0) != second.data.at(0));
            kept = first.data;
            // Frees the second envelope's two records and clears its errors too, which brings the
            // count from 4 to 2.
            second.deleteRecords();
            QCOMPARE(second.errors.size(), 0);
            // The errors are heap objects as well. They are deleted by hand because
            // deleteRecords() on the first envelope would also free the records held in kept.
            qDeleteAll(first.errors);
        }
        // Both envelopes are gone by now, and the 2 that remain are the records in kept.
        QCOMPARE(Tracked::alive, 2);
        QCOMPARE(kept.at(1)->id, QStringLiteral("b"));
        qDeleteAll(kept);
        QCOMPARE(Tracked::alive, 0);
    }

    // Builds the envelope for each listed record type, which makes the compiler instantiate the
    // template for it and shows that the type can be built from an empty object. A new reply type
    // needs an entry here.
    void everyEnvelopeInstanceReadsItsData()
    {
        const QJsonObject reply = json(R"({"result":true,"data":[{},{}]})");
        const QList<int> sizes{
            readCount<ZEBResCameraDetail>(reply), readCount<ZEBResCompany>(reply), readCount<ZEBResSocketInfo>(reply),
            readCount<ZEBResEmpty>(reply), readCount<ZEBResViewModeAdded>(reply), readCount<ZEBResRecordPage>(reply),
            readCount<ZEBResRecordDay>(reply), readCount<ZEBResCamera>(reply), readCount<ZEBResCustomView>(reply),
            readCount<ZEBResUnreadCount>(reply), readCount<ZEBResCustomViewDetail>(reply), readCount<ZEBResCameraInfo>(reply),
            readCount<ZEBResCameraDeviceInfo>(reply), readCount<ZEBResNotificationList>(reply),
            readCount<ZEBResMomentStatus>(reply), readCount<ZEBResMomentList>(reply), readCount<ZEBResInboxList>(reply),
            readCount<ZEBResLetterUnread>(reply), readCount<ZEBResSupportTopic>(reply), readCount<ZEBResInboxDetail>(reply),
            readCount<ZEBResDevice>(reply), readCount<ZEBResAppVersion>(reply), readCount<ZEBResLogin>(reply),
            readCount<ZEBResPhone>(reply)};
        // The expected list is made as long as the actual one and filled with 2, the number of
        // elements in data, so adding a type needs no change here.
        QCOMPARE(sizes, QVector<int>(sizes.size(), 2).toList());
        // Socket message types go through their own envelope and are therefore counted in a
        // separate list.
        const QList<int> pushed{socketCount<ZEBResPayLoad>(reply), socketCount<ZEBResCameraIdList>(reply),
                                socketCount<ZEBResCompanyId>(reply), socketCount<ZEBResPlaceId>(reply)};
        QCOMPARE(pushed, QVector<int>(pushed.size(), 2).toList());
    }

    void socketEnvelope()
    {
        ZEBSocketResponseData<ZEBResCameraIdList> msg(
            json(R"({"type":"camera_permission_denied","result":true,"data":[{"camera_list":["S1"]}],"message":"m"})"));
        QCOMPARE(msg.type, QStringLiteral("camera_permission_denied"));
        QVERIFY(msg.result);
        QVERIFY(msg.first());
        QCOMPARE(msg.first()->cameraList, QStringList{"S1"});
        msg.deleteRecords();
        // An empty array gives a null first() and creates no records, so there is nothing to free
        // afterwards.
        ZEBNotificationResponse empty(json(R"({"type":"notification_message","data":[]})"));
        QVERIFY(!empty.first());
    }

    void safeDeleteNullsOnce()
    {
        auto* t = new Tracked(QJsonObject{{"id", "x"}});
        QCOMPARE(Tracked::alive, 1);
        // Must be registered before the call that prints the message. It also works as a check,
        // since QTest fails the test if no matching message appears; only the start of the text is
        // matched.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Kieu du lieu ")));
        safeDelete(t);
        QVERIFY(t == nullptr);
        QCOMPARE(Tracked::alive, 0);
        // A second call (a null pointer) writes nothing and deletes nothing.
        static int messages = 0;
        // The counter is static because a message handler is a plain function pointer, so the
        // lambda may not capture locals. It is reset here since a static keeps its value between
        // calls.
        messages = 0;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++messages; });
        safeDelete(t);
        // The previous handler goes back before the checks, so that a failure is reported in the
        // normal way and later tests are not affected.
        qInstallMessageHandler(previous);
        QVERIFY(t == nullptr);
        QCOMPARE(messages, 0);
    }
};

EKLV_TEST_CORE_MAIN(TestModels)
#include "tst_models.moc"
