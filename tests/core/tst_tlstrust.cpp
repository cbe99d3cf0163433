/*
 * Checks that ZEBTlsTrust adds a bundle named by EKLV_CA_CERTIFICATES to the system's certificates
 * and never loses the latter. Bundles are made on the spot with a fresh CA, written to the current
 * folder and named by relative paths. Each test sets the variable itself and cleanup() removes it.
 * Certificates are compared as sets, since neither order nor duplicates matter for trust.
 */
#include "EklvTest.h"

#include "ZEBFakeCertificates.h"
#include "ZEBTlsTrust.h"

#include <QSet>

// The client's TLS trust: the system's certificates plus the installation's bundle, for Qt connections
// and, as one private PEM file, for libraries that take a single CA file.
class TestTlsTrust : public QObject
{
    Q_OBJECT
private:
    QSet<QSslCertificate> m_system;

    // A bundle with a fresh CA of its own.
    static QList<QSslCertificate> writeBundle(const QString& path)
    {
        ZEBFakeCertificates ca;
        QString error;
        if (!ca.createCa(&error))
            return {};
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(ca.caCertificatePem()) < 0)
            return {};
        return QSslCertificate::fromData(ca.caCertificatePem());
    }

private slots:
    void initTestCase()
    {
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        m_system = QSet<QSslCertificate>(system.begin(), system.end());
    }

    // QtTest calls this after a failed test too, so one test's bundle cannot leak into the next.
    void cleanup() { qunsetenv("EKLV_CA_CERTIFICATES"); }

    void withoutBundleTheSystemDecides()
    {
        QVERIFY(ZEBTlsTrust::caFile().isEmpty());
        QCOMPARE(ZEBTlsTrust::configuration().peerVerifyMode(), QSslSocket::VerifyPeer);

        // A setting that names no certificate adds nothing either.
        QFile empty(QStringLiteral("empty.pem"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        qputenv("EKLV_CA_CERTIFICATES", QFile::encodeName(empty.fileName()));
        QVERIFY(ZEBTlsTrust::caFile().isEmpty());
    }

    void bundleAddsToTheSystemTrust()
    {
        // With an empty system set the subset check at the end would hold for any result and prove
        // nothing.
        if (m_system.isEmpty())
            QSKIP("the machine has no system certificates to keep");
        const QList<QSslCertificate> extra = writeBundle(QStringLiteral("bundle-a.pem"));
        QCOMPARE(extra.size(), 1);
        qputenv("EKLV_CA_CERTIFICATES", "bundle-a.pem");

        const QSslConfiguration config = ZEBTlsTrust::configuration();
        QCOMPARE(config.peerVerifyMode(), QSslSocket::VerifyPeer);
        const QList<QSslCertificate> trusted = config.caCertificates();
        QVERIFY(trusted.contains(extra.first()));
        QVERIFY(QSet<QSslCertificate>(trusted.begin(), trusted.end()).contains(m_system));
    }

    void caFileHoldsTheSameTrustPrivately()
    {
        const QList<QSslCertificate> extraA = writeBundle(QStringLiteral("bundle-a.pem"));
        const QList<QSslCertificate> extraB = writeBundle(QStringLiteral("bundle-b.pem"));
        QVERIFY(!extraA.isEmpty() && !extraB.isEmpty());

        qputenv("EKLV_CA_CERTIFICATES", "bundle-a.pem");
        const QString fileA = ZEBTlsTrust::caFile();
        QVERIFY(!fileA.isEmpty());
        const QFile::Permissions notUser = ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFileInfo(fileA).permissions() & notUser, QFile::ReadOwner | QFile::WriteOwner);
        const QList<QSslCertificate> inA = QSslCertificate::fromPath(fileA);
        // Equality, not just containment: the file must hold nothing beyond the system's
        // certificates and this one CA.
        QCOMPARE(QSet<QSslCertificate>(inA.begin(), inA.end()), m_system + QSet<QSslCertificate>{extraA.first()});
        QCOMPARE(ZEBTlsTrust::caFile(), fileA);   // written once

        // Another bundle gets its own file; the first stays for streams that are opening it.
        qputenv("EKLV_CA_CERTIFICATES", "bundle-b.pem");
        const QString fileB = ZEBTlsTrust::caFile();
        QVERIFY(!fileB.isEmpty() && fileB != fileA);
        QVERIFY(QSslCertificate::fromPath(fileB).contains(extraB.first()));
        QVERIFY(!QSslCertificate::fromPath(fileB).contains(extraA.first()));
        // The first file must still be complete after the switch, so its certificate count is
        // compared with the one read before.
        QCOMPARE(QSslCertificate::fromPath(fileA).size(), inA.size());
    }
};

EKLV_TEST_CORE_MAIN(TestTlsTrust)
#include "tst_tlstrust.moc"
