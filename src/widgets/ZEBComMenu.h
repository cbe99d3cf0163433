#pragma once

#include <QMenu>

// A frameless pop-up menu drawn as a speech bubble whose pointer sits near the right edge; its items
// are widget actions that paint themselves.
class ZEBComMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ZEBComMenu(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
