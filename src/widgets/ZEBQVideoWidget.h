#pragma once

#include <QVideoWidget>

// The video surface of the media players: Escape leaves full screen, Alt+Enter toggles it, and it
// cannot be closed on its own (its player owns it).
class ZEBQVideoWidget : public QVideoWidget
{
    Q_OBJECT
public:
    explicit ZEBQVideoWidget(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
