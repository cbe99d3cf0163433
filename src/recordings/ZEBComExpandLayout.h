#pragma once

#include <QWidget>

class QGridLayout;
class QLayout;
class QParallelAnimationGroup;
class QScrollArea;
class QToolButton;
class ZEBQLabel;

// A panel that folds its content away under a header showing the selected day; the header's button
// or a click on the day toggles it with a short animation. It starts collapsed.
class ZEBComExpandLayout : public QWidget
{
    Q_OBJECT
public:
    ZEBComExpandLayout(const QString& title, int animationMs, QWidget* parent = nullptr);

    void setContentLayout(QLayout* layout);
    ZEBQLabel* dateLabel() const { return m_date; }
    QToolButton* toggleButton() const { return m_toggle; }
    bool isCollapsed() const { return m_collapsed; }
    // Opening a camera: fold the panel and show today.
    void collapseAndShowToday();

public slots:
    void toggle();

private:
    void collapse();

    QGridLayout* m_layout = nullptr;
    QToolButton* m_toggle = nullptr;
    ZEBQLabel* m_date = nullptr;
    QScrollArea* m_content = nullptr;
    QParallelAnimationGroup* m_animation = nullptr;
    int m_animationMs = 0;
    bool m_collapsed = true;
};
