#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPropertyAnimation;

// One shared fading time bubble over sliders and lists. It closes and deletes itself on a key release,
// a Leave or a Wheel anywhere in the application, so owners keep it only in a QPointer and call
// instance() again before each use.
class ZEBPlayerTimeToolTip : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float popupOpacity READ popupOpacity WRITE setPopupOpacity)
public:
    // The first call fixes the arrow (true: at the top, pointing up) and the size (0 means 58 x 52);
    // later calls return the same bubble and ignore their arguments.
    static QPointer<ZEBPlayerTimeToolTip> instance(bool arrowUp, short width, short height);
    // Closes the bubble and forgets it; the next instance() builds a new one.
    static void release();

    float popupOpacity() const { return m_opacity; }
    void setPopupOpacity(float opacity);
    QString text() const;
    bool isArrowUp() const;

public slots:
    void setPopupText(const QString& text);
    void show();
    void show(const QPoint& position, const QString& text);
    void hide();
    void hideAnimation();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZEBPlayerTimeToolTip();
    void fadeIn();
    void dismiss();

    QLabel* m_label = nullptr;
    QGridLayout* m_layout = nullptr;
    QPropertyAnimation* m_fade = nullptr;
    float m_opacity = 1.0f;
};
