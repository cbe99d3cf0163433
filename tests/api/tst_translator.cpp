/*
 * Tests the translator's lookups, its compiled entries against the .ts sources, and the choice of
 * language. The lookups run in the test process, which stays on the default language. For
 * languageSwitch(), child() starts this executable again with an environment variable set; main()
 * sees it and calls runChild(), which stores the language, asks the translator and prints one JSON
 * object that the parent compares. The setting must be stored before the first
 * ZEBTranslator::instance() call, since a later change has no effect in that run.
 */
#include "EklvTest.h"

#include "ZEBSettingsStore.h"
#include "ZEBTranslator.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

// The language is read once per run, so each language is tried in a run of its own: this executable
// started again as a child with "LANGUAGE" stored first.
namespace {
// Carries the language to the child and also marks the process as one: main() only tests whether
// it is set, so an empty language still counts.
const char* kChildLanguage = "EKLV_TRANSLATOR_CHILD_LANGUAGE";

// The two texts differ only in the capital of "Internet", which makes this entry the one that
// tells which language file was loaded.
const QString kOfflineVi = QString::fromUtf8("Hãy chắc chắn rằng camera được bật và <br/>kết nối với Internet.");
const QString kOfflineEn = QString::fromUtf8("Hãy chắc chắn rằng camera được bật và <br/>kết nối với internet.");

// Standard output must carry nothing but the JSON line, because child() parses all of it as one
// document.
int runChild(const QString& language)
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    // The marker leaves the key unwritten, which is a different case from storing an empty string.
    if (language != QLatin1String("<absent>"))
        store->setString(store->keyLanguage(), language);
    ZEBTranslator* tr = ZEBTranslator::instance();
    QJsonObject out;
    out.insert("flag", tr->language());
    out.insert("installed", tr->isInstalled());
    out.insert("offline", tr->translate(ZEBTranslator::Home, "cam-offline-des"));
    out.insert("cancel", tr->translate(ZEBTranslator::Common, "btn_cancel"));
    out.insert("login", tr->translate(ZEBTranslator::User, "btn_login"));
    QTextStream(stdout) << QJsonDocument(out).toJson(QJsonDocument::Compact) << "\n";
    return 0;
}

// Returns false when the child doesn't start, runs longer than 30 seconds, crashes or exits with a
// code other than 0; output is then left untouched.
bool child(const QString& language, QJsonObject* output)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildLanguage, language);
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), QStringList());
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    *output = QJsonDocument::fromJson(process.readAllStandardOutput().trimmed()).object();
    // Text that isn't a JSON object parses to an empty one, so garbled output counts as a failure
    // too.
    return !output->isEmpty();
}

// source -> translation of a translation source file of the repository.
QMap<QString, QString> readTs(const QString& language)
{
    // Stays empty when the file can't be opened; the callers catch that by checking for emptiness
    // or for the exact size.
    QMap<QString, QString> entries;
    QFile file(EklvTestEnv::sourceDir() + "/resources/Language/" + language + ".ts");
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString source;
    // A source text is held until the translation element after it, so the order within a message
    // matters. A repeated source replaces the earlier entry, and a parse error ends the loop with
    // what was read so far.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation"))
            entries.insert(source, xml.readElementText());
    }
    return entries;
}
} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void defaultIsVietnamese();
    void lookups_data();
    void lookups();
    void everyKeyPresent_data();
    void everyKeyPresent();
    void languageFilesAgree();
    void languageSwitch_data();
    void languageSwitch();
};

void TestTranslator::defaultIsVietnamese()
{
    ZEBTranslator* tr = ZEBTranslator::instance();
    QCOMPARE(tr->language(), 0);
    QVERIFY(tr->isInstalled());
    QCOMPARE(ZEBTranslator::instance(), tr);
}

void TestTranslator::lookups_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("home") << 0 << "grid-header" << QString::fromUtf8("Quan sát");
    QTest::newRow("home, rich text") << 0 << "cam-offline-des" << kOfflineVi;
    QTest::newRow("user") << 1 << "btn_login" << QString::fromUtf8("Đăng nhập");
    QTest::newRow("user, placeholder") << 1 << "btn_resend-otp-countdown"
                                       << QString::fromUtf8("Yêu cầu gửi lại mã trong %1 giây");
    QTest::newRow("fullrecord, line break") << 2 << "err_connection"
                                            << QString::fromUtf8("Kết nối không ổn định.\nNhấn Thử lại để làm mới.");
    QTest::newRow("moments") << 3 << "ttl_date-selected" << QString::fromUtf8("Ngày %1");
    QTest::newRow("management") << 4 << "lbl_online" << QString::fromUtf8("Trực tuyến");
    QTest::newRow("noti") << 5 << "lbl_noti" << QString::fromUtf8("Thông báo");
    QTest::newRow("common") << 6 << "btn_cancel" << QString::fromUtf8("Hủy");
    QTest::newRow("setting") << 7 << "lbl_number-inbox" << QString::fromUtf8("Hộp thư (%1)");
    QTest::newRow("title, dotted key") << 8 << "lbl_empty.company" << QString::fromUtf8("Chưa có công ty");
    QTest::newRow("title, line break") << 8 << "dgl_cont_exit_app"
                                       << QString::fromUtf8("Bạn chưa bật Giữ trạng thái đăng nhập.\nHành động thoát "
                                                            "ứng dụng đồng nghĩa với việc đăng xuất khỏi tài khoản "
                                                            "của bạn.");
    // Outside categories 0 to 8 the key comes back as it is, without a prefix or a dot.
    QTest::newRow("category 9: no prefix, no entry") << 9 << "btn_cancel" << "btn_cancel";
    QTest::newRow("category -1") << -1 << "btn_cancel" << "btn_cancel";
    // The key exists under "user.", but the lookup is for "home.btn_login"; with no such entry,
    // that joined name is the result.
    QTest::newRow("key of another category") << 0 << "btn_login" << "home.btn_login";
    QTest::newRow("missing key") << 1 << "no-such-key" << "user.no-such-key";
    // The key is four characters with a literal backslash and n, and the expected text has a real
    // line break: the conversion applies to a missing entry as well.
    QTest::newRow("missing key with backslash-n") << 6 << "a\\nb" << "common.a\nb";
    QTest::newRow("empty key") << 6 << "" << "common.";
}

void TestTranslator::lookups()
{
    QFETCH(int, category);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(ZEBTranslator::instance()->translate(category, key), expected);
}

// The counts add up to 183, the total that languageFilesAgree() expects, so adding or removing a
// key means changing both places.
void TestTranslator::everyKeyPresent_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("count");
    QTest::newRow("home") << "home." << 42;
    QTest::newRow("user") << "user." << 42;
    QTest::newRow("fullrecord") << "fullrecord." << 18;
    QTest::newRow("moments") << "moments." << 25;
    QTest::newRow("management") << "management." << 11;
    QTest::newRow("noti") << "noti." << 2;
    QTest::newRow("common") << "common." << 12;
    QTest::newRow("setting") << "setting." << 15;
    QTest::newRow("title") << "title." << 16;
}

void TestTranslator::everyKeyPresent()
{
    QFETCH(QString, prefix);
    QFETCH(int, count);
    const QMap<QString, QString> vi = readTs("vi_VN");
    QVERIFY(!vi.isEmpty());
    int category = -1;
    // Finds the number from the prefix; -1 remains if no category has it, and the check below
    // stops the test.
    for (int c = 0; c <= 8; ++c) {
        if (ZEBTranslator::prefix(c) == prefix)
            category = c;
    }
    QVERIFY(category >= 0);
    int found = 0;
    for (auto it = vi.cbegin(); it != vi.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        ++found;
        QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(it.key()));
        // The compiled file that is loaded holds the entry.
        QString expected = it.value();
        // The source file writes a line break as backslash and n, while translate() returns a real
        // one, so the expected text is converted the same way.
        expected.replace(QLatin1String("\\n"), QLatin1String("\n"));
        // translate() adds the prefix itself, so it is cut off here: "home.grid-header" is asked
        // as "grid-header" in category 0.
        QCOMPARE(ZEBTranslator::instance()->translate(category, it.key().mid(prefix.size())), expected);
    }
    QCOMPARE(found, count);
}

void TestTranslator::languageFilesAgree()
{
    const QMap<QString, QString> vi = readTs("vi_VN");
    QMap<QString, QString> en = readTs("en_GB");
    QCOMPARE(vi.size(), 183);
    // QMap keeps its keys sorted, so the order of messages in the two files doesn't matter.
    QCOMPARE(en.keys(), vi.keys());
    // One word differs; every other text is the same.
    QCOMPARE(vi.value("home.cam-offline-des"), kOfflineVi);
    QCOMPARE(en.value("home.cam-offline-des"), kOfflineEn);
    // With the one differing entry made equal, comparing the whole maps proves that the other 182
    // agree.
    en.insert("home.cam-offline-des", kOfflineVi);
    QCOMPARE(en, vi);
}

void TestTranslator::languageSwitch_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("offline");
    QTest::addColumn<QString>("cancel");
    const QString cancel = QString::fromUtf8("Hủy");
    QTest::newRow("absent") << "<absent>" << 0 << true << kOfflineVi << cancel;
    QTest::newRow("vi_VN") << "vi_VN" << 0 << true << kOfflineVi << cancel;
    QTest::newRow("en_GB") << "en_GB" << 1 << true << kOfflineEn << cancel;
    // The flag is 0 here as it is for Vietnamese, so only the installed value and the returned
    // keys show that nothing was loaded.
    QTest::newRow("no such file") << "fr_FR" << 0 << false << "home.cam-offline-des" << "common.btn_cancel";
    // The exact file only: no falling back from "vi_VN_old" to "vi_VN".
    QTest::newRow("no fallback") << "vi_VN_old" << 0 << false << "home.cam-offline-des" << "common.btn_cancel";
    QTest::newRow("empty") << "" << 0 << false << "home.cam-offline-des" << "common.btn_cancel";
    QTest::newRow("path outside") << "../../../../etc/passwd" << 0 << false << "home.cam-offline-des"
                                  << "common.btn_cancel";
}

void TestTranslator::languageSwitch()
{
    QFETCH(QString, language);
    QFETCH(int, flag);
    QFETCH(bool, installed);
    QFETCH(QString, offline);
    QFETCH(QString, cancel);
    QJsonObject seen;
    QVERIFY(child(language, &seen));
    // The fallbacks, -1 here and the opposite value below, make a field missing from the child's
    // output fail instead of passing by chance.
    QCOMPARE(seen.value("flag").toInt(-1), flag);
    QCOMPARE(seen.value("installed").toBool(!installed), installed);
    QCOMPARE(seen.value("offline").toString(), offline);
    QCOMPARE(seen.value("cancel").toString(), cancel);
    QCOMPARE(seen.value("login").toString(), installed ? QString::fromUtf8("Đăng nhập") : QString("user.btn_login"));
}

int main(int argc, char** argv)
{
    EklvTestEnv::isolate("TestTranslator");
    QCoreApplication app(argc, argv);
    eklvInitResources();
    // Has to come before the tests are run: a child that went on to them would start children of
    // its own.
    if (qEnvironmentVariableIsSet(kChildLanguage))
        return runChild(qEnvironmentVariable(kChildLanguage));
    TestTranslator tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_translator.moc"
