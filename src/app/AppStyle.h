#pragma once

#include <QProxyStyle>

// Dark palette, Open Sans and the common style sheet.
class AppStyle : public QProxyStyle
{
    Q_OBJECT
public:
    AppStyle();
    QPalette standardPalette() const override;
    void polish(QPalette& palette) override;
    void polish(QApplication* app) override;
    using QProxyStyle::polish;
};
