#include "ZEBConfigV2.h"

#include <QDebug>

QPointer<ZEBConfigV2> ZEBConfigV2::instance()
{
    static QPointer<ZEBConfigV2> config;
    if (!config)
        config = new ZEBConfigV2;
    return config;
}

ZEBConfigV2::ZEBConfigV2() = default;

void ZEBConfigV2::slLogWrite(const QString& text)
{
    qDebug().noquote() << text;
}

void ZEBConfigV2::slLogWrite(const QStringList& texts)
{
    for (const QString& t : texts)
        slLogWrite(t);
}
