#pragma once

#include <QSslConfiguration>

// TLS settings for every request to the service: the system's trust plus the installation's extra
// CA bundle (ca_certificates). Peers are always verified.
class ZEBTlsTrust
{
public:
    static QSslConfiguration configuration();
};
