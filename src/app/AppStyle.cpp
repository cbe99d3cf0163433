#include "AppStyle.h"

#include "ZEBFontLoader.h"

#include <QApplication>
#include <QFile>
#include <QFont>

AppStyle::AppStyle()
    : QProxyStyle(nullptr)
{
}

// Start-up installs the standard palette as the application's: it must already be the dark one.
QPalette AppStyle::standardPalette() const
{
    QPalette palette = QProxyStyle::standardPalette();
    const_cast<AppStyle*>(this)->polish(palette);
    return palette;
}

void AppStyle::polish(QPalette& palette)
{
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(QStringLiteral("#202124"))));
    palette.setBrush(QPalette::All, QPalette::Dark, QBrush(QColor(QStringLiteral("#33353a"))));
    palette.setBrush(QPalette::All, QPalette::AlternateBase, QBrush(QColor(QStringLiteral("#33ffffff"))));
}

void AppStyle::polish(QApplication* app)
{
    if (!app)
        return;
    ZEBFontLoader::instance();
    QFont font(QStringLiteral("Open Sans"));
    font.setItalic(false);
    app->setFont(font);

    QFile qss(QStringLiteral(":/Resources/Qss/common.qss"));
    if (qss.open(QIODevice::ReadOnly | QIODevice::Text)) {
        app->setStyleSheet(QString::fromLatin1(qss.readAll()));
        qss.close();
    }
}
