#include "ZEBFontLoader.h"

#include <QFontDatabase>
#include <QStringList>

ZEBFontLoader* ZEBFontLoader::instance()
{
    static ZEBFontLoader* loader = new ZEBFontLoader;
    return loader;
}

ZEBFontLoader::ZEBFontLoader()
{
    const QStringList faces = {
        QStringLiteral("BoldItalic"), QStringLiteral("ExtraBold"), QStringLiteral("ExtraBoldItalic"),
        QStringLiteral("Italic"),     QStringLiteral("Light"),     QStringLiteral("LightItalic"),
        QStringLiteral("Regular"),    QStringLiteral("SemiBold"),  QStringLiteral("SemiBoldItalic"),
        QStringLiteral("Bold")};
    for (const QString& face : faces) {
        // A face that fails to register is skipped: the others still apply.
        if (QFontDatabase::addApplicationFont(QStringLiteral(":Resources/fonts/OpenSans/OpenSans-%1.ttf").arg(face)) >= 0)
            ++m_registered;
    }
}
