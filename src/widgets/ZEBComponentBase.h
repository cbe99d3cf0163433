/*
 * Gives composite widgets a style-sheet background and signals for hover, leave and press, each
 * emitted after QWidget's own handler has run.
 */
#pragma once

#include <QWidget>

// Base of reusable composite components: styled background and hover/leave/click signals.
class ZEBComponentBase : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBComponentBase(QWidget* parent = nullptr);

signals:
    void hovered();
    void leave();
    void clicked();

protected:
    // The base constructor does not call these hooks; a derived class runs the ones it needs from
    // its own constructor, where its overrides are in effect.
    virtual void initLayout() {}
    virtual void initConnections() {}
    virtual void initAnimations() {}
    virtual void initSizePolicy() {}

    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
