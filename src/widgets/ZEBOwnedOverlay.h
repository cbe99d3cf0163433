#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>

class QWidget;

// Makes a small widget a window of its own that can stay over native video and still belongs to the
// main window: a tool window (transient for the window of its parent, not a normal window), kept out
// of the task bar and the pager, never taking the focus, and shaped by a mask instead of a translucent
// background, so that it looks the same with and without a compositing manager. GUI thread only.
class ZEBOwnedOverlay : public QObject
{
    Q_OBJECT
public:
    // The widget keeps its parent; shape is in its own coordinates. The helper lives as its child.
    static ZEBOwnedOverlay* apply(QWidget* widget, const QRegion& shape);
    // For a widget that is such a window only at times: follow() once, then becomeWindow() and
    // becomeChild() as it changes. Shown as such a window it is owned the same way as above.
    static ZEBOwnedOverlay* follow(QWidget* widget);
    static void becomeWindow(QWidget* widget);
    static void becomeChild(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZEBOwnedOverlay(QWidget* widget);
    // Before the window is mapped: its owner and the window manager hints Qt does not set itself.
    void prepareNativeWindow();

    QPointer<QWidget> m_widget;
};
