/*
 * Loads one language file when the instance is first made, then looks texts up by category prefix
 * plus key. The application object must exist by then, since the translator is installed on it.
 */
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
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    const QString lang = store->stringValue(store->keyLanguage(), QStringLiteral("vi_VN"));
    // Any language but en_GB gives 0 here, while the file name below still follows lang.
    m_language = lang == QLatin1String("en_GB") ? 1 : 0;
    // The exact file or nothing: no suffix guessing and no falling back along "_" or ".".
    const QString file = QStringLiteral(":/Resources/Language/") + lang + QStringLiteral(".qm");
    if (m_translator.load(file, QString(), QLatin1String(""), QLatin1String("")))
        m_installed = QCoreApplication::installTranslator(&m_translator);
}

QString ZEBTranslator::prefix(int category)
{
    static const char* const prefixes[] = {"home.",  "user.",   "fullrecord.", "moments.", "management.",
                                           "noti.",  "common.", "setting.",    "title."};
    // An unknown category gives no prefix, so the key is looked up bare.
    if (category < 0 || category > 8)
        return QString();
    return QLatin1String(prefixes[category]);
}

QString ZEBTranslator::translate(int category, const QString& key) const
{
    // Category 1 with key "name" looks up "user.name"; when no translation is found, Qt returns
    // that same text, prefix included.
    const QByteArray source = (prefix(category) + key).toLocal8Bit();
    QString text = QCoreApplication::translate("QObject", source.constData());
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return text;
}
