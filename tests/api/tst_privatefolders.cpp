// The folders of our files are made usable by their user only, and a new file is made owner-only
// without following anything planted in its place, even with a umask that would let anyone in.
#include "EklvTest.h"

#include "DbManager.h"
#include "ZEBConfigV2.h"
#include "ZEBImageUrl.h"
#include "ZEBPrivateFile.h"
#include "ZEBSettingsStore.h"

#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
// Uses lstat(), so a link is judged by itself and not by its target. The mask keeps the permission
// bits with setuid, setgid and sticky, and -1 for a failed call can match no expected mode.
int modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Base 8 lets a failed comparison read like chmod: 0700 prints as 700 and not as 448.
QString octal(int mode)
{
    return QString::number(mode, 8);
}
} // namespace

class TestPrivateFolders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Nothing narrowed by the process: whatever is private was made so by our code.
        m_umask = ::umask(0);
    }

    void cleanupTestCase() { ::umask(m_umask); }

    void folders_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("folder");
        QTest::newRow("System") << "configuration" << "System";
        QTest::newRow("System/Log") << "configuration" << "System/Log";
        QTest::newRow("System/Config") << "configuration" << "System/Config";
        // The names in angle brackets are placeholders: folders() puts the real path in their
        // place once the maker has run.
        QTest::newRow("settings folder") << "settings" << "<settings>";
        QTest::newRow("data folder") << "database" << "<data>";
        QTest::newRow("picture cache") << "picture cache" << "pictures/cache";
        QTest::newRow("above the picture cache") << "picture cache" << "pictures";
    }

    void folders()
    {
        QFETCH(QString, maker);
        QFETCH(QString, folder);
        if (maker == "configuration") {
            QVERIFY(ZEBConfigV2::instance());
        } else if (maker == "settings") {
            // Creating the store has to make the folder. The QSettings below is built from the
            // same two names just to learn where the file lies.
            ZEBSettingsStore::instance();
            folder = QFileInfo(QSettings(QLatin1String(ZEBSettingsStore::organisationName()),
                                         QLatin1String(ZEBSettingsStore::applicationName()))
                                   .fileName())
                         .absolutePath();
        } else if (maker == "database") {
            folder = DbManager::databaseFolder(QString());
            QCOMPARE(folder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        } else {
            // The folder is checked right after get() with no wait for a reply, so it has to be
            // made by the call itself, whatever becomes of the download.
            ZEBImageUrl loader;
            loader.get(QStringLiteral("http://127.0.0.1:9/p.png"), true, QStringLiteral("pictures/cache"));
        }
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        QCOMPARE(octal(modeOf(folder)), QStringLiteral("700"));
    }

    // A new file: made 0600; anything already in its place, a dangling link included, is refused and
    // left as it was.
    void openNew_data()
    {
        QTest::addColumn<QString>("planted"); // what is in the file's place
        QTest::addColumn<bool>("made");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("a file") << "file" << false;
        QTest::newRow("a dangling link") << "dangling" << false;
        QTest::newRow("a link to a file") << "link" << false;
    }

    void openNew()
    {
        QFETCH(QString, planted);
        QFETCH(bool, made);
        QVERIFY(QDir().mkpath("new"));
        // The row's tag is part of both names, so the rows share the folder "new" without meeting
        // each other's files.
        const QString path = QStringLiteral("new/%1.mp4").arg(QTest::currentDataTag());
        const QString victim = QStringLiteral("new/victim-%1").arg(QTest::currentDataTag());
        if (planted == "file" || planted == "link") {
            // The block's end closes this file, so "keep" is on disk before openNew() runs.
            QFile existing(planted == "file" ? path : victim);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("keep");
        }
        // The target is absolute because a relative one would be resolved from the link's own
        // folder: new/victim-x would then mean new/new/victim-x.
        if (planted == "dangling" || planted == "link")
            QVERIFY(QFile::link(QFileInfo(victim).absoluteFilePath(), path));
        QFile file;
        QCOMPARE(ZEBPrivateFile::openNew(file, path), made);
        if (made) {
            QCOMPARE(file.write("new"), qint64(3));
            file.close();
            QCOMPARE(octal(modeOf(path)), QStringLiteral("600"));
            return;
        }
        QVERIFY(!file.isOpen());
        // An open that followed the dangling link would have created the victim, so its absence
        // shows that the link was not followed.
        if (planted == "dangling")
            QVERIFY(!QFileInfo::exists(victim));
        else {
            // For a link the victim is read, as that is the file a followed link would have
            // emptied or overwritten.
            QFile kept(planted == "file" ? path : victim);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("keep"));
        }
    }

private:
    // Replaced in initTestCase() by the umask the process really had, which cleanupTestCase() puts
    // back.
    mode_t m_umask = 022;
};

EKLV_TEST_CORE_MAIN(TestPrivateFolders)
#include "tst_privatefolders.moc"
