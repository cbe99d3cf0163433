/*
 * Runs a copy of the eklvcamera binary against a local HTTP listener and inspects the SQLite file
 * it leaves behind. initTestCase makes the copy and opens the listener, so it has to succeed
 * before runOnce is called. The request lines collected in m_requests are the sign that a start
 * got far enough; the test slot then compares file mode, schema dump and hash across two starts.
 * The listener shares the test's thread, so it can answer only while the test processes events, as
 * runOnce does when it waits.
 */
#include "EklvTest.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/stat.h>

// The real program started twice on an X server (Xvfb), in an isolated HOME and with its own copy of
// the executable: the first start creates the database beside it, owner-only, with its tables and
// schema version; the second start changes nothing in it.
class TestFreshStart : public QObject
{
    Q_OBJECT
private:
    QString m_appDir;
    QString m_program;
    QTcpServer m_service; // stands in for the service: notes which calls reached it, answers 404
    // First line of each answered request. The list is not cleared between starts, so callers
    // compare counts instead of looking for an entry.
    QStringList m_requests;

    QString databaseFile() const { return m_appDir + QStringLiteral("/eKLVCamera.sqlite"); }

    // Includes the setuid, setgid and sticky bits (07777), so those would show as well. The caller
    // prints the result in base 8: 384 becomes "600". A failed stat gives -1, which cannot match.
    static int modeOf(const QString& path)
    {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    }

    int versionChecks() const
    {
        return int(m_requests.filter(QStringLiteral("POST /api/v2/imei/version/check/")).size());
    }

    // Starts the program, waits until its start is over and stops it. The intro page asks for the
    // version only once the main window, database included, is built.
    bool runOnce()
    {
        // The second start must add a request of its own; the one from the first start is still in
        // the list.
        const int before = versionChecks();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // An inherited platform choice such as offscreen would keep the program off the X server.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        const QString service = QStringLiteral("http://127.0.0.1:%1/").arg(m_service.serverPort());
        env.insert(QStringLiteral("EKLV_BASE_URL"), service);
        env.insert(QStringLiteral("EKLV_PROBE_URL"), service + QStringLiteral("probe"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(EklvTestEnv::root() + QStringLiteral("/work"));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_program, QStringList());
        if (!p.waitForStarted(30000))
            return false;
        // qWaitFor processes events, which lets m_service accept and answer in this thread; a
        // blocking wait would leave the program's request hanging. The state check ends the wait
        // early if the program quits.
        const bool built = QTest::qWaitFor([&] { return versionChecks() > before || p.state() != QProcess::Running; },
                                           120000);
        // Sampled before terminate(), since afterwards a crash and a requested stop look the same.
        const bool running = p.state() == QProcess::Running;
        p.terminate();
        p.waitForFinished(30000);
        if (!built || !running)
            qWarning().noquote() << "program output:\n" << QString::fromUtf8(p.readAll());
        return built && running && versionChecks() > before;
    }

    // The schema and every row, in a stable order.
    QStringList dump() const
    {
        QStringList out;
        const QString name = QStringLiteral("dump");
        {
            // The connection and its queries live in this inner block because removeDatabase()
            // below needs them destroyed first; otherwise Qt warns that the connection is still in
            // use.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(databaseFile());
            // A read-only open does not create a missing file, so dumping cannot produce the
            // database that the test looks for. If the open fails, the dump is empty.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery schema(db);
                schema.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
                QStringList tables;
                while (schema.next()) {
                    out << QStringLiteral("%1 %2: %3").arg(schema.value(0).toString(), schema.value(1).toString(),
                                                             schema.value(2).toString());
                    if (schema.value(0).toString() == QLatin1String("table"))
                        tables << schema.value(1).toString();
                }
                for (const QString& table : qAsConst(tables)) {
                    QSqlQuery rows(db);
                    QString quoted = table;
                    // Quotes inside an SQL identifier are doubled: a"b is queried as "a""b".
                    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                    rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(quoted));
                    while (rows.next()) {
                        QStringList cells;
                        for (int i = 0; i < rows.record().count(); ++i)
                            cells << rows.value(i).toString();
                        // Gives lines such as "VERSIONDB row: 1|1". NULL and an empty text look
                        // alike here; fileHash() tells them apart.
                        out << table + QStringLiteral(" row: ") + cells.join(QLatin1Char('|'));
                    }
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }

    // Catches byte changes that the dump cannot show. An unreadable file gives an empty array, so
    // the caller checks that the file exists first.
    QByteArray fileHash() const
    {
        QFile f(databaseFile());
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }

    // Every database file below the test's root (HOME, XDG folders, working directory, program folder).
    static QStringList databasesBelowRoot()
    {
        QStringList found;
        // Without QDir::Hidden the search would skip dot folders, where a misplaced database could
        // end up in HOME.
        QDirIterator it(EklvTestEnv::root(), {QStringLiteral("*.sqlite")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "runs under xvfb-run");
        m_appDir = EklvTestEnv::root() + QStringLiteral("/app");
        QVERIFY(QDir().mkpath(m_appDir));
        m_program = m_appDir + QStringLiteral("/eklvcamera");
        // QFile::copy does not overwrite, so this fails if the test root still holds an earlier
        // copy.
        QVERIFY(QFile::copy(EklvTestEnv::buildDir() + QStringLiteral("/bin/eklvcamera"), m_program));
        QVERIFY(QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner));

        QVERIFY(m_service.listen(QHostAddress::LocalHost));
        connect(&m_service, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket* socket = m_service.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
                    // readyRead can fire several times for one request. Waiting for a whole line
                    // and marking the socket as answered keeps a request sent in pieces from being
                    // counted twice.
                    if (socket->property("answered").toBool() || !socket->canReadLine())
                        return;
                    m_requests << QString::fromLatin1(socket->readLine().trimmed());
                    socket->setProperty("answered", true);
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
    }

    void firstStartCreatesTheDatabaseSecondChangesNothing()
    {
        QVERIFY(databasesBelowRoot().isEmpty());

        QVERIFY(runOnce());
        // Comparing the whole list proves both the place beside the program and that no second
        // database exists elsewhere.
        QCOMPARE(databasesBelowRoot(), QStringList{databaseFile()});
        QCOMPARE(QString::number(modeOf(databaseFile()), 8), QStringLiteral("600"));
        const QStringList first = dump();
        for (const char* table : {"VERSIONDB", "tbl_view_mode", "tbl_user_moment"})
            QVERIFY2(!first.filter(QStringLiteral("table %1: CREATE TABLE").arg(QLatin1String(table))).isEmpty(),
                     qPrintable(first.join(QLatin1Char('\n'))));
        // One schema version row {id 1, version 1}; no data yet.
        QCOMPARE(first.filter(QStringLiteral("VERSIONDB row: ")), QStringList{QStringLiteral("VERSIONDB row: 1|1")});
        QVERIFY(first.filter(QStringLiteral("tbl_view_mode row: ")).isEmpty());
        QVERIFY(first.filter(QStringLiteral("tbl_user_moment row: ")).isEmpty());
        const QByteArray firstHash = fileHash();
        qInfo().noquote() << first.join(QLatin1Char('\n'));

        QVERIFY(runOnce());
        QCOMPARE(databasesBelowRoot(), QStringList{databaseFile()});
        QCOMPARE(QString::number(modeOf(databaseFile()), 8), QStringLiteral("600"));
        QCOMPARE(dump(), first);
        QCOMPARE(fileHash(), firstHash);
    }
};

EKLV_TEST_CORE_MAIN(TestFreshStart)
#include "tst_freshstart.moc"
