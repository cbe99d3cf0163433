#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMovie;

// A clickable text that turns into a spinner while its owner reloads. Fast repeated presses, on this
// or any other refresh label, give one click 300 ms after the last of them.
class ZEBComRefesh : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;

    explicit ZEBComRefesh(const QString& text, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    void setLoading(bool loading);

    QLabel* textLabel() const { return m_text; }
    QLabel* spinnerLabel() const { return m_spinner; }

signals:
    void clicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_text = nullptr;
    QLabel* m_spinner = nullptr;
    QMovie* m_movie = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QString m_normalStyle;
    QString m_hoverStyle;
    QString m_inactiveStyle;
    bool m_active = false;
};
