#include "ZEBTranslator.h"

#include "ZEBSettingsStore.h"

#include <QCoreApplication>

ZEBTranslator* ZEBTranslator::instance()
{
    static ZEBTranslator* translator = new ZEBTranslator;
    return translator;
}

ZEBTranslator::ZEBTranslator()
{
    const QString lang = ZEBSettingsStore::instance()->stringValue(QStringLiteral("LANGUAGE"), QStringLiteral("vi_VN"));
    m_language = lang == QLatin1String("en_GB") ? 1 : 0;
    const QString file = m_language == 1 ? QStringLiteral("en_GB") : QStringLiteral("vi_VN");
    if (m_translator.load(QStringLiteral(":/Resources/Language/") + file + QStringLiteral(".qm")))
        QCoreApplication::installTranslator(&m_translator);
}

QString ZEBTranslator::translate(int category, const QString& key) const
{
    static const char* const prefixes[] = {"home.", "user.", "fullrecord.", "moments.", "management.",
                                           "noti.", "common.", "setting.", "title."};
    const QString prefix = (category >= 0 && category <= 8) ? QLatin1String(prefixes[category]) : QString();
    QString text = QCoreApplication::translate("QObject", (prefix + key).toUtf8().constData());
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}
