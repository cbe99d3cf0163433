/*
 * Checks how a raw .h264 recording becomes an .mp4, from single rules up to whole runs. Tables
 * test the ZEBRecordFile functions for length, rate, packet count, arguments, names and the choice
 * of file to keep. Then ZEBRecordConverter::convert() runs with shell scripts in place of ffprobe
 * and ffmpeg, and last with the real programs on generated clips. In a run, the job's JSON names
 * the file, the packet count and length give the rate for ffmpeg, and the exit and file sizes
 * decide what stays. The program paths are set outside the job, so cleanup() resets them after
 * each test.
 */
#include "EklvTest.h"

#include "FullDisk.h"
#include "MediaFixtures.h"
#include "ZEBRecordConverter.h"
#include "desktop/ZEBFfmpegPaths.h"
#include "ZEBRecordFile.h"

#include <QTemporaryDir>

// Lets the enum be a test data column and be fetched by QFETCH; it has to stand at global scope,
// before its first use.
Q_DECLARE_METATYPE(ZEBRecordFile::Keep)

class TestRecordFile : public QObject
{
    Q_OBJECT
private:
    // One folder for the whole class, so tests name their recordings apart (zero, hung, full,
    // real); otherwise a leftover of one could satisfy another's check for an existing file.
    QTemporaryDir m_dir;

    // A stand-in for ffmpeg: writes its arguments to args.txt, writes the output file, then exits or
    // crashes as told.
    QString fakeProgram(const QString& name, const QString& tail)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        // The first loop saves one argument per line. The second has an empty body and only leaves
        // the final argument in $last, which for ffmpeg is the output path. The tail (%2) then
        // uses $last and sets the exit. Both values go into a single arg() call, so a percent sign
        // in one is not taken for a placeholder.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"%1\"\n"
                               "for last in \"$@\"; do :; done\n%2\n")
                    .arg(m_dir.filePath(name + ".args"), tail)
                    .toUtf8());
        f.close();
        // Without the execute right the script could not start, and a row would test a missing
        // program by mistake. It is closed before this, as a file still open for writing cannot be
        // run.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The arguments of the latest run, since each run overwrites the file. The list is empty if
    // the program never ran; empty arguments are dropped.
    QStringList argsOf(const QString& name)
    {
        QFile f(m_dir.filePath(name + ".args"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Makes a raw file of an exact size along with the two keys that locate it. The bytes are no
    // real video: the scripts never read them, and only the size matters for what is kept.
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
    // Runs after every test function and data row, so a script set by one is not used by the next.
    // The tests with the real ffmpeg set no programs and rely on this.
    void cleanup() { ZEBRecordConverter::setPrograms(QString(), QString()); }

    void recordLength_data()
    {
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<qint64>("usedMs");
        // Zero and negative lengths become one second, which keeps the division in frameRate
        // valid. Positive ones pass unchanged, neither rounded nor capped.
        QTest::newRow("negative") << qint64(-3000) << qint64(1000);
        QTest::newRow("0") << qint64(0) << qint64(1000);
        QTest::newRow("400 ms") << qint64(400) << qint64(400);
        QTest::newRow("1840 ms") << qint64(1840) << qint64(1840);
        QTest::newRow("30.9 s") << qint64(30900) << qint64(30900);
        QTest::newRow("90 s") << qint64(90000) << qint64(90000);
        // Past the limit: all the pictures over 90 s would play too fast; the output is cut instead.
        QTest::newRow("95 s") << qint64(95000) << qint64(95000);
        QTest::newRow("301 s") << qint64(301000) << qint64(301000);
    }
    void recordLength()
    {
        QFETCH(qint64, lengthMs);
        QFETCH(qint64, usedMs);
        QCOMPARE(ZEBRecordFile::recordLengthMs(lengthMs), usedMs);
    }

    void frameRates_data()
    {
        QTest::addColumn<qint64>("packets");
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<int>("playerRate");
        QTest::addColumn<QString>("sdkRate");
        QTest::addColumn<QString>("relayRate");
        // The rate is packets per second less 0.01: 450 over 30 s is 15, giving 14.99.
        QTest::newRow("450 in 30 s") << qint64(450) << qint64(30000) << 13 << "14.99" << "14.99";
        QTest::newRow("390 in 30 s") << qint64(390) << qint64(30000) << 13 << "12.99" << "12.99";
        QTest::newRow("120 in 30 s: below half of 13") << qint64(120) << qint64(30000) << 13 << "3.99" << "13";
        QTest::newRow("120 in 30 s: player said 7") << qint64(120) << qint64(30000) << 7 << "3.99" << "3.99";
        // Half of the player's rate is taken in whole numbers: 13 gives 6, not 6.5. So 5.99 is
        // replaced by 13, while 6.02 in the next row is kept.
        QTest::newRow("180 in 30 s: 5.99 under 6") << qint64(180) << qint64(30000) << 13 << "5.99" << "13";
        QTest::newRow("181 in 30 s: 6.02 kept") << qint64(181) << qint64(30000) << 13 << "6.02" << "6.02";
        // 76 / 3 is 25.333; less 0.01 and held to two decimals, it is 25.32.
        QTest::newRow("76 in 3 s") << qint64(76) << qint64(3000) << 25 << "25.32" << "25.32";
        // Not whole seconds: 46 pictures over 1.84 s are the stream's 25 a second.
        QTest::newRow("46 in 1.84 s") << qint64(46) << qint64(1840) << 25 << "24.99" << "24.99";
        QTest::newRow("96 in 3.85 s") << qint64(96) << qint64(3850) << 25 << "24.92" << "24.92";
        // No packet counted: the stream's rate, never -0.01.
        QTest::newRow("no packets") << qint64(0) << qint64(30000) << 25 << "25" << "25";
    }
    void frameRates()
    {
        QFETCH(qint64, packets);
        QFETCH(qint64, lengthMs);
        QFETCH(int, playerRate);
        QFETCH(QString, sdkRate);
        QFETCH(QString, relayRate);
        // The player's rate is passed as the fallback for a count of zero. relayFrameRate then
        // takes the result and swaps in the player's rate if it is too low.
        const float rate = ZEBRecordFile::frameRate(packets, lengthMs, float(playerRate));
        // Six significant digits hide the float's rounding, so 14.99f prints as 14.99.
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
        // Output that is no number counts as 0 packets, which leads frameRate to its fallback and
        // not to an error.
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
        // The path is one list item, so its space and bar need no quoting.
        QCOMPARE(ZEBRecordFile::ffprobeArguments("/r/a b|c.h264"),
                 QStringList({"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                              "stream=nb_read_packets", "-of", "csv=p=0", "/r/a b|c.h264"}));
        // The order matters to ffmpeg: -r before -i sets the rate at which the raw pictures are
        // read, while -t after it limits the output. With "-codec copy" the pictures are not
        // encoded again, and -y lets an old .mp4 be overwritten without a question.
        QCOMPARE(ZEBRecordFile::ffmpegArguments(14.99f, "/r/x.h264", "/r/x.mp4"),
                 QStringList({"-y", "-xerror", "-r", "14.99", "-i", "/r/x.h264", "-codec", "copy", "-t", "91",
                              "/r/x.mp4"}));
    }

    void namesAndJson()
    {
        // The location has no suffix; it is split at the last slash, and both file names are built
        // from it.
        const auto n = ZEBRecordFile::namesFor("/data/user/0901/record/CAM1_123");
        QCOMPARE(n.path, QStringLiteral("/data/user/0901/record"));
        QCOMPARE(n.file, QStringLiteral("CAM1_123"));
        QCOMPARE(n.h264, QStringLiteral("/data/user/0901/record/CAM1_123.h264"));
        QCOMPARE(n.mp4, QStringLiteral("/data/user/0901/record/CAM1_123.mp4"));

        const QJsonObject json = ZEBRecordFile::relayJson("/data/user/0901/record/CAM1_123",
                                                          {"LIC", "PLACE", "0901"}, 1700000000123);
        // QJsonObject returns its keys sorted, so this list is alphabetical and not in order of
        // insertion.
        QCOMPARE(json.keys(), QStringList({"att_license", "att_place_id", "createDate", "createTime", "file", "path",
                                           "sttTime", "userPhone"}));
        QCOMPARE(json["sttTime"].toString(), QStringLiteral("1700000000123"));
        QCOMPARE(json["createTime"].toString(), QStringLiteral("1700000000123"));
        // The date is today's and does not come from the time passed in. The comparison could fail
        // if midnight fell between the two calls.
        QCOMPARE(json["createDate"].toString(), QDate::currentDate().toString("yyyyMMdd"));
        // The path and file in the JSON are enough to find the recording again.
        QCOMPARE(ZEBRecordFile::namesFromJson(json).h264, n.h264);

        // Unlike relayJson, this takes two times: the start goes to sttTime and the second to
        // createTime.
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
        // An .mp4 is kept only after a successful run and if it is not empty, whatever the raw
        // size. Otherwise the raw file must be larger than 5120 bytes to stay; the rows on both
        // sides of that limit pin it down. A size of -1 stands for no file.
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
        // $last is set by the script around this tail, see fakeProgram().
        const QString writes = "echo converted > \"$last\"";
        QTest::newRow("exit 0 with output") << writes + "; exit 0" << 100 << true << true << false;
        // ok is true although ffmpeg failed: it tells that a usable file remains, here the raw
        // one, and not that an .mp4 was made.
        QTest::newRow("exit 1 with output, 5121") << writes + "; exit 1" << 5121 << true << false << true;
        QTest::newRow("exit 1 with output, 5120") << writes + "; exit 1" << 5120 << false << false << false;
        // The shell sends the signal to itself, so the process ends by a crash and not with an
        // exit code.
        QTest::newRow("crash with output, 5121") << writes + "; kill -SEGV $$" << 5121 << true << false << true;
        QTest::newRow("exit 0, empty output, 5121") << ": > \"$last\"; exit 0" << 5121 << true << false << true;
        QTest::newRow("exit 0, empty output, 5120") << ": > \"$last\"; exit 0" << 5120 << false << false << false;
        // A null tail means that no script is written and the path leads nowhere.
        QTest::newRow("missing program, 6000") << QString() << 6000 << true << false << true;
    }
    void conversionOutcomes()
    {
        QFETCH(QString, ffmpegTail);
        QFETCH(int, h264Bytes);
        QFETCH(bool, ok);
        QFETCH(bool, mp4Left);
        QFETCH(bool, h264Left);
        // Gives every row files of its own: "exit 1 with output, 5121" becomes
        // "rec_exit_1_with_output__5121".
        const QString file = QString("rec_%1").arg(QTest::currentDataTag()).replace(' ', '_').replace(',', '_');
        const QString ffprobe = fakeProgram("ffprobe", "echo 150; exit 0");
        const QString ffmpeg = ffmpegTail.isNull() ? m_dir.filePath("no-such-ffmpeg") : fakeProgram("ffmpeg", ffmpegTail);
        ZEBRecordConverter::setPrograms(ffprobe, ffmpeg);

        ZEBRecordConverter::Job job;
        job.json = jsonFor(file, h264Bytes);
        job.lengthMs = 10000;
        const auto result = ZEBRecordConverter::convert(job);
        QCOMPARE(result.ok, ok);
        QCOMPARE(QFile::exists(m_dir.filePath(file + ".mp4")), mp4Left);
        QCOMPARE(QFile::exists(m_dir.filePath(file + ".h264")), h264Left);
        // The modification entry is written only if a file was kept.
        QCOMPARE(result.json.contains("lastMod"), ok);
        QVERIFY(!result.json.contains("endTime"));   // the SDK variant leaves endTime to its caller
        // The count is reported even where ffmpeg failed or nothing was kept.
        QCOMPARE(result.packets, qint64(150));
    }

    void zeroPacketsUseTheStreamRateAndRelayWritesEndTime()
    {
        // Answers as ffprobe does when it has no count, with a Windows line ending; this parses as
        // 0 and makes the fallback rate apply.
        const QString ffprobe = fakeProgram("ffprobe", "printf 'N/A\\r\\n'; exit 0");
        const QString ffmpeg = fakeProgram("ffmpeg", "echo converted > \"$last\"; exit 0");
        ZEBRecordConverter::setPrograms(ffprobe, ffmpeg);
        ZEBRecordConverter::Job job;
        job.json = jsonFor("zero", 9000);
        job.lengthMs = 4000;
        job.relay = true;
        job.playerRate = 25;
        job.fallbackRate = 25;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto result = ZEBRecordConverter::convert(job);
        QVERIFY(result.ok);
        QCOMPARE(result.kept, ZEBRecordFile::Keep::Mp4);
        const QStringList args = argsOf("ffmpeg");
        QCOMPARE(args, ZEBRecordFile::ffmpegArguments(25.0f, m_dir.filePath("zero.h264"), m_dir.filePath("zero.mp4")));
        QCOMPARE(args.at(args.indexOf("-r") + 1), QStringLiteral("25"));
        // A missing endTime would read as 0 and fail here, so this also proves that the relay
        // variant writes it.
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
        // Put back before the checks: a failing QVERIFY leaves the function at once, and cleanup()
        // resets only the programs.
        ZEBRecordConverter::setRunTimeoutMs(0);
        QVERIFY(clock.elapsed() < EklvTest::kWaitMs);
        QVERIFY(result.ok);
        // The raw file has 6000 bytes, above the limit of 5120, so it survives a run in which both
        // programs were ended.
        QCOMPARE(result.kept, ZEBRecordFile::Keep::H264);
    }

    void programsBesideTheExecutableComeFirst()
    {
        // The process id makes a name that no installed tool should have, and keeps parallel runs
        // apart.
        const QString name = QStringLiteral("eklv-test-tool-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(ZEBFfmpegPaths::program(name).isEmpty());
        // With no such program beside the executable, the search falls back to the PATH.
        QCOMPARE(ZEBFfmpegPaths::program("sh"), QStandardPaths::findExecutable("sh"));
        const QString folder = QCoreApplication::applicationDirPath() + "/ffmpeg";
        // Remembered so that a folder which was there before the test is not removed after it.
        const bool made = !QDir(folder).exists();
        QVERIFY(QDir().mkpath(folder));
        QFile tool(folder + "/" + name);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The result is stored and the tool removed before the comparison, so a failure leaves
        // nothing behind.
        const QString found = ZEBFfmpegPaths::program(name);
        tool.remove();
        if (made)
            QDir().rmdir(folder);
        QCOMPARE(found, QFileInfo(folder + "/" + name).absoluteFilePath());
    }

    // A disk too full for the MP4: ffmpeg cannot write it whole, and the raw file stays (it is larger
    // than 5120 bytes) in place of a broken MP4.
    void noRoomForTheMp4KeepsTheRawFile()
    {
        const QString clip = MediaFixtures::makeClip(m_dir.filePath("full.h264"), 3.0);
        QVERIFY(!clip.isEmpty());
        const qint64 rawSize = QFileInfo(clip).size();
        // Large enough that even half of it is well above 5120 bytes, so the small-file rule
        // cannot decide the outcome.
        QVERIFY(rawSize > 20 * 1024);
        ZEBRecordConverter::Job job;
        job.json = QJsonObject{{"path", m_dir.path()}, {"file", "full"}};
        job.lengthMs = 3000;
        ZEBRecordConverter::Result result;
        {
            // Copied pictures need about as much room as the raw file, so half of it cannot hold
            // the .mp4. The block ends the limit before the checks run.
            FullDisk disk(rawSize / 2);
            QVERIFY(disk.isSet());
            result = ZEBRecordConverter::convert(job);
        }
        QVERIFY(result.ok);
        QCOMPARE(result.kept, ZEBRecordFile::Keep::H264);
        QCOMPARE(QFileInfo(clip).size(), rawSize);
        QVERIFY(!QFile::exists(m_dir.filePath("full.mp4")));
    }

    // Pictures spanning more than 90 s keep their own rate; the MP4 is cut at 91 s, never sped up to fit.
    // The clip has B-frames: every picture from the first on is kept.
    void longRecordingsKeepTheirRate_data()
    {
        QTest::addColumn<double>("pictureSeconds");
        QTest::addColumn<qint64>("wallMs");
        QTest::addColumn<qint64>("spanMs");   // what the writer counted; 0 when it could not
        QTest::addColumn<double>("mp4Seconds");
        // The span of 90.8 s is below the cut at 91 s, so the whole clip is expected in the .mp4.
        QTest::newRow("ended by the limit") << 90.8 << qint64(91000) << qint64(90800) << 90.8;
        // The span must win over the wall time: 2500 pictures over 301 s would give about 8 a
        // second, over 100 s they give 25.
        QTest::newRow("stop held past 90 s") << 100.0 << qint64(301000) << qint64(100000) << 91.0;
        // With a span of 0 the wall time is used, here equal to the length of the pictures.
        QTest::newRow("stop held, span unknown") << 100.0 << qint64(100000) << qint64(0) << 91.0;
    }
    void longRecordingsKeepTheirRate()
    {
        QFETCH(double, pictureSeconds);
        QFETCH(qint64, wallMs);
        QFETCH(qint64, spanMs);
        QFETCH(double, mp4Seconds);
        const QString clip = MediaFixtures::makeClip(m_dir.filePath("long.h264"), pictureSeconds, "160x90");
        QVERIFY(!clip.isEmpty());
        ZEBRecordConverter::Job job;
        job.json = QJsonObject{{"path", m_dir.path()}, {"file", "long"}};
        job.lengthMs = ZEBRecordFile::recordLengthMs(wallMs, spanMs);
        const auto result = ZEBRecordConverter::convert(job);
        QVERIFY(result.ok);
        QCOMPARE(result.kept, ZEBRecordFile::Keep::Mp4);
        const QString mp4 = m_dir.filePath("long.mp4");
        const double duration = MediaFixtures::probe(mp4, "format=duration").toDouble();
        const int pictures = MediaFixtures::pictureCount(mp4);
        QVERIFY2(qAbs(duration - mp4Seconds) < 0.2, qPrintable(QString::number(duration)));
        // The division is reached only for a positive duration. At 91 s, 2275 pictures are
        // expected, give or take 22; the rate alone would not show a clip that lost both pictures
        // and time.
        QVERIFY2(duration > 0 && qAbs(pictures / duration - 25.0) < 0.25 && qAbs(pictures - mp4Seconds * 25) <= mp4Seconds * 25 * 0.01,
                 qPrintable(QStringLiteral("%1 pictures in %2 s").arg(pictures).arg(duration)));
    }

    // With no scripts set, this runs the real tools: 75 packets in 3 s make 25, less 0.01 is
    // 24.99. The raw file is gone afterwards, as a good .mp4 takes its place.
    void realFfmpegConvertsARawRecording()
    {
        const QString clip = MediaFixtures::makeClip(m_dir.filePath("real.h264"), 3.0);
        QVERIFY(!clip.isEmpty());
        ZEBRecordConverter::Job job;
        job.json = QJsonObject{{"path", m_dir.path()}, {"file", "real"}};
        job.lengthMs = 3000;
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
