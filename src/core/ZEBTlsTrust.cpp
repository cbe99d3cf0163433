#include "ZEBTlsTrust.h"

#include "ZEBInstallSettings.h"

#include <QSslCertificate>

QSslConfiguration ZEBTlsTrust::configuration()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString bundle = ZEBInstallSettings::caCertificates();
    if (!bundle.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(bundle, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
        if (!extra.isEmpty()) {
            QList<QSslCertificate> trusted = config.caCertificates();
            trusted += extra;
            config.setCaCertificates(trusted);
        }
    }
    return config;
}
