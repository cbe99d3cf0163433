#include "EklvTest.h"

#include "MediaFixtures.h"
#include "ZEBRecordConverter.h"
#include "desktop/ZEBFfmpegPaths.h"
#include "ZEBRecordFile.h"

#include <QTemporaryDir>

Q_DECLARE_METATYPE(ZEBRecordFile::Keep)

class TestRecordFile : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // A stand-in for ffmpeg: writes its arguments to args.txt, writes the output file, then exits or
    // crashes as told.
    QString fakeProgram(const QString& name, const QString& tail)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1\"\n"
                               "for last in \"$@\"; do :; done\n%2\n")
                    .arg(m_dir.filePath(name + ".args"), tail)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QStringList argsOf(const QString& name)
    {
        QFile f(m_dir.filePath(name + ".args"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QJsonObject jsonFor(const QString& file, int h264Bytes)
    {
        QFile raw(m_dir.filePath(file + ".h264"));
        raw.open(QIODevice::WriteOnly);
        raw.write(QByteArray(h264Bytes, '\x01'));
        raw.close();
        QJsonObject json;
        json.insert("path", m_dir.path());
        json.insert("file", file);
        return json;
    }

private slots:
    void cleanup() { ZEBRecordConverter::setPrograms(QString(), QString()); }

    void recordSeconds_data()
    {
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<int>("seconds");
        QTest::newRow("negative") << qint64(-3000) << 1;
        QTest::newRow("0") << qint64(0) << 1;
        QTest::newRow("400 ms") << qint64(400) << 1;
        QTest::newRow("1999 ms") << qint64(1999) << 1;
        QTest::newRow("2000 ms") << qint64(2000) << 2;
        QTest::newRow("30.9 s") << qint64(30900) << 30;
        QTest::newRow("90 s") << qint64(90000) << 90;
        QTest::newRow("95 s") << qint64(95000) << 90;
    }
    void recordSeconds()
    {
        QFETCH(qint64, lengthMs);
        QFETCH(int, seconds);
        QCOMPARE(ZEBRecordFile::recordSeconds(lengthMs), seconds);
    }

    void frameRates_data()
    {
        QTest::addColumn<qint64>("packets");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("playerRate");
        QTest::addColumn<QString>("sdkRate");
        QTest::addColumn<QString>("relayRate");
        QTest::newRow("450 in 30 s") << qint64(450) << 30 << 13 << "14.99" << "14.99";
        QTest::newRow("390 in 30 s") << qint64(390) << 30 << 13 << "12.99" << "12.99";
        QTest::newRow("120 in 30 s: below half of 13") << qint64(120) << 30 << 13 << "3.99" << "13";
        QTest::newRow("120 in 30 s: player said 7") << qint64(120) << 30 << 7 << "3.99" << "3.99";
        QTest::newRow("180 in 30 s: 5.99 under 6") << qint64(180) << 30 << 13 << "5.99" << "13";
        QTest::newRow("181 in 30 s: 6.02 kept") << qint64(181) << 30 << 13 << "6.02" << "6.02";
        QTest::newRow("76 in 3 s") << qint64(76) << 3 << 25 << "25.32" << "25.32";
        // No packet counted: the stream's rate, never -0.01.
        QTest::newRow("no packets") << qint64(0) << 30 << 25 << "25" << "25";
    }
    void frameRates()
    {
        QFETCH(qint64, packets);
        QFETCH(int, seconds);
        QFETCH(int, playerRate);
        QFETCH(QString, sdkRate);
        QFETCH(QString, relayRate);
        const float rate = ZEBRecordFile::frameRate(packets, seconds, float(playerRate));
        QCOMPARE(QString::number(double(rate), 'g', 6), sdkRate);
        QCOMPARE(QString::number(double(ZEBRecordFile::relayFrameRate(rate, playerRate)), 'g', 6), relayRate);
        QVERIFY(rate > 0);
    }

    void packetCount_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<qint64>("count");
        QTest::newRow("unix") << QByteArray("450\n") << qint64(450);
        QTest::newRow("windows") << QByteArray("450\r\n") << qint64(450);
        QTest::newRow("bare") << QByteArray("75") << qint64(75);
        QTest::newRow("empty") << QByteArray() << qint64(0);
        QTest::newRow("text") << QByteArray("N/A\r\n") << qint64(0);
    }
    void packetCount()
    {
        QFETCH(QByteArray, output);
        QFETCH(qint64, count);
        QCOMPARE(ZEBRecordFile::packetCount(output), count);
    }

    void argumentLists()
    {
        QCOMPARE(ZEBRecordFile::ffprobeArguments("/r/a b|c.h264"),
                 QStringList({"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                              "stream=nb_read_packets", "-of", "csv=p=0", "/r/a b|c.h264"}));
        QCOMPARE(ZEBRecordFile::ffmpegArguments(14.99f, "/r/x.h264", "/r/x.mp4", false),
                 QStringList({"-y", "-r", "14.99", "-i", "/r/x.h264", "-codec", "copy", "/r/x.mp4"}));
        QCOMPARE(ZEBRecordFile::ffmpegArguments(13.0f, "/r/x.h264", "/r/x.mp4", true),
                 QStringList({"-y", "-r", "13", "-i", "/r/x.h264", "-ss", "00:00:00", "-codec", "copy", "-t", "91",
                              "/r/x.mp4"}));
    }

    void namesAndJson()
    {
        const auto n = ZEBRecordFile::namesFor("/data/user/0901/record/CAM1_123");
        QCOMPARE(n.path, QStringLiteral("/data/user/0901/record"));
        QCOMPARE(n.file, QStringLiteral("CAM1_123"));
        QCOMPARE(n.h264, QStringLiteral("/data/user/0901/record/CAM1_123.h264"));
        QCOMPARE(n.mp4, QStringLiteral("/data/user/0901/record/CAM1_123.mp4"));

        const QJsonObject json = ZEBRecordFile::relayJson("/data/user/0901/record/CAM1_123",
                                                          {"LIC", "PLACE", "0901"}, 1700000000123);
        QCOMPARE(json.keys(), QStringList({"att_license", "att_place_id", "createDate", "createTime", "file", "path",
                                           "sttTime", "userPhone"}));
        QCOMPARE(json["sttTime"].toString(), QStringLiteral("1700000000123"));
        QCOMPARE(json["createTime"].toString(), QStringLiteral("1700000000123"));
        QCOMPARE(json["createDate"].toString(), QDate::currentDate().toString("yyyyMMdd"));
        QCOMPARE(ZEBRecordFile::namesFromJson(json).h264, n.h264);

        const QJsonObject sdk = ZEBRecordFile::sdkJson("/d/f", 1, {"L", "P", "U"}, 100, 250);
        QCOMPARE(sdk["streamMode"].toInt(), 1);
        QCOMPARE(sdk["sttTime"].toString(), QStringLiteral("100"));
        QCOMPARE(sdk["createTime"].toString(), QStringLiteral("250"));
    }

    void whichFileIsKept_data()
    {
        QTest::addColumn<bool>("converted");
        QTest::addColumn<qint64>("mp4Size");
        QTest::addColumn<qint64>("h264Size");
        QTest::addColumn<ZEBRecordFile::Keep>("keep");
        using K = ZEBRecordFile::Keep;
        QTest::newRow("converted") << true << qint64(900) << qint64(100) << K::Mp4;
        QTest::newRow("empty mp4, 5120") << true << qint64(0) << qint64(5120) << K::Nothing;
        QTest::newRow("empty mp4, 5121") << true << qint64(0) << qint64(5121) << K::H264;
        QTest::newRow("no mp4, 5120") << true << qint64(-1) << qint64(5120) << K::Nothing;
        QTest::newRow("no mp4, 5121") << true << qint64(-1) << qint64(5121) << K::H264;
        QTest::newRow("failed run left an mp4, 5121") << false << qint64(900) << qint64(5121) << K::H264;
        QTest::newRow("failed run left an mp4, 5120") << false << qint64(900) << qint64(5120) << K::Nothing;
    }
    void whichFileIsKept()
    {
        QFETCH(bool, converted);
        QFETCH(qint64, mp4Size);
        QFETCH(qint64, h264Size);
        QFETCH(ZEBRecordFile::Keep, keep);
        QCOMPARE(ZEBRecordFile::decide(converted, mp4Size, h264Size), keep);
    }

    // The whole run against stand-in programs: which exit counts, what stays on disk.
    void conversionOutcomes_data()
    {
        QTest::addColumn<QString>("ffmpegTail");
        QTest::addColumn<int>("h264Bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("mp4Left");
        QTest::addColumn<bool>("h264Left");
        const QString writes = "echo converted > \"$last\"";
        QTest::newRow("exit 0 with output") << writes + "; exit 0" << 100 << true << true << false;
        QTest::newRow("exit 1 with output, 5121") << writes + "; exit 1" << 5121 << true << false << true;
        QTest::newRow("exit 1 with output, 5120") << writes + "; exit 1" << 5120 << false << false << false;
        QTest::newRow("crash with output, 5121") << writes + "; kill -SEGV $$" << 5121 << true << false << true;
        QTest::newRow("exit 0, empty output, 5121") << ": > \"$last\"; exit 0" << 5121 << true << false << true;
        QTest::newRow("exit 0, empty output, 5120") << ": > \"$last\"; exit 0" << 5120 << false << false << false;
        QTest::newRow("missing program, 6000") << QString() << 6000 << true << false << true;
    }
    void conversionOutcomes()
    {
        QFETCH(QString, ffmpegTail);
        QFETCH(int, h264Bytes);
        QFETCH(bool, ok);
        QFETCH(bool, mp4Left);
        QFETCH(bool, h264Left);
        const QString file = QString("rec_%1").arg(QTest::currentDataTag()).replace(' ', '_').replace(',', '_');
        const QString ffprobe = fakeProgram("ffprobe", "echo 150; exit 0");
        const QString ffmpeg = ffmpegTail.isNull() ? m_dir.filePath("no-such-ffmpeg") : fakeProgram("ffmpeg", ffmpegTail);
        ZEBRecordConverter::setPrograms(ffprobe, ffmpeg);

        ZEBRecordConverter::Job job;
        job.json = jsonFor(file, h264Bytes);
        job.seconds = 10;
        const auto result = ZEBRecordConverter::convert(job);
        QCOMPARE(result.ok, ok);
        QCOMPARE(QFile::exists(m_dir.filePath(file + ".mp4")), mp4Left);
        QCOMPARE(QFile::exists(m_dir.filePath(file + ".h264")), h264Left);
        QCOMPARE(result.json.contains("lastMod"), ok);
        QVERIFY(!result.json.contains("endTime"));   // the SDK variant leaves endTime to its caller
        QCOMPARE(result.packets, qint64(150));
    }

    void zeroPacketsUseTheStreamRateAndRelayWritesEndTime()
    {
        const QString ffprobe = fakeProgram("ffprobe", "printf 'N/A\\r\\n'; exit 0");
        const QString ffmpeg = fakeProgram("ffmpeg", "echo converted > \"$last\"; exit 0");
        ZEBRecordConverter::setPrograms(ffprobe, ffmpeg);
        ZEBRecordConverter::Job job;
        job.json = jsonFor("zero", 9000);
        job.seconds = 4;
        job.relay = true;
        job.playerRate = 25;
        job.fallbackRate = 25;
        job.timeOff = true;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto result = ZEBRecordConverter::convert(job);
        QVERIFY(result.ok);
        QCOMPARE(result.kept, ZEBRecordFile::Keep::Mp4);
        const QStringList args = argsOf("ffmpeg");
        QCOMPARE(args, ZEBRecordFile::ffmpegArguments(25.0f, m_dir.filePath("zero.h264"), m_dir.filePath("zero.mp4"), true));
        QCOMPARE(args.at(2), QStringLiteral("25"));
        QVERIFY(result.json["endTime"].toString().toLongLong() >= before);
        QCOMPARE(argsOf("ffprobe").last(), m_dir.filePath("zero.h264"));
    }

    void hungChildIsEndedAtTheTimeOut()
    {
        // They would run far beyond any wait of the test.
        const QString ffprobe = fakeProgram("ffprobe", "sleep 300");
        const QString ffmpeg = fakeProgram("ffmpeg", "exec sleep 300");
        ZEBRecordConverter::setPrograms(ffprobe, ffmpeg);
        ZEBRecordConverter::setRunTimeoutMs(300);
        ZEBRecordConverter::Job job;
        job.json = jsonFor("hung", 6000);
        QElapsedTimer clock;
        clock.start();
        const auto result = ZEBRecordConverter::convert(job);
        ZEBRecordConverter::setRunTimeoutMs(0);
        QVERIFY(clock.elapsed() < EklvTest::kWaitMs);
        QVERIFY(result.ok);
        QCOMPARE(result.kept, ZEBRecordFile::Keep::H264);
    }

    void programsBesideTheExecutableComeFirst()
    {
        const QString name = QStringLiteral("eklv-test-tool-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(ZEBFfmpegPaths::program(name).isEmpty());
        QCOMPARE(ZEBFfmpegPaths::program("sh"), QStandardPaths::findExecutable("sh"));
        const QString folder = QCoreApplication::applicationDirPath() + "/ffmpeg";
        const bool made = !QDir(folder).exists();
        QVERIFY(QDir().mkpath(folder));
        QFile tool(folder + "/" + name);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString found = ZEBFfmpegPaths::program(name);
        tool.remove();
        if (made)
            QDir().rmdir(folder);
        QCOMPARE(found, QFileInfo(folder + "/" + name).absoluteFilePath());
    }

    void realFfmpegConvertsARawRecording()
    {
        const QString clip = MediaFixtures::makeClip(m_dir.filePath("real.h264"), 3.0);
        QVERIFY(!clip.isEmpty());
        ZEBRecordConverter::Job job;
        job.json = QJsonObject{{"path", m_dir.path()}, {"file", "real"}};
        job.seconds = 3;
        const auto result = ZEBRecordConverter::convert(job);
        QVERIFY(result.ok);
        QCOMPARE(result.kept, ZEBRecordFile::Keep::Mp4);
        QCOMPARE(result.packets, qint64(75));
        QCOMPARE(QString::number(double(result.rate), 'g', 6), QStringLiteral("24.99"));
        QVERIFY(!QFile::exists(m_dir.filePath("real.h264")));
        const double duration = MediaFixtures::probe(m_dir.filePath("real.mp4"), "format=duration").toDouble();
        QVERIFY2(qAbs(duration - 3.0) < 0.2, qPrintable(QString::number(duration)));
    }
};

EKLV_TEST_CORE_MAIN(TestRecordFile)
#include "tst_recordfile.moc"
