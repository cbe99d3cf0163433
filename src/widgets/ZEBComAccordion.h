#pragma once

#include "ZEBComponentBase.h"

#include <QAbstractAnimation>
#include <QList>

#include <functional>

class QHBoxLayout;
class QLabel;
class QLayout;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QVBoxLayout;
class ZEBComImage;

// A collapsible section of the home side bar: a title, a leading image that folds it and a trailing
// image that is the section's action (adding an entry). Its rows are 48 px high.
class ZEBComAccordion : public ZEBComponentBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 332;
    static constexpr int kRowHeight = 48;
    static constexpr int kDurationMs = 200;

    // What the accordion asks of the UI state above this module; unset parts mean no inline edit,
    // editing allowed and nothing unsaved.
    struct UiState
    {
        std::function<bool()> hasActiveEdit;
        std::function<void()> finishActiveEdit;
        std::function<bool()> canEditViewMode;
        std::function<bool(bool keepGrid)> askSaveViewMode;
    };

    ZEBComAccordion(const QString& title, const QString& leadingImagePath, const QString& trailingImagePath,
                    QWidget* parent = nullptr);

    void setUiState(const UiState& state) { m_ui = state; }
    // Takes the owner's layout of rows; the animations start from here.
    void setContentLayout(QLayout* layout);
    void setStartHeight(int rows);
    // Backward expands, Forward collapses.
    void animate(QAbstractAnimation::Direction direction);
    QAbstractAnimation::Direction direction() const { return m_direction; }
    void setLeadingImage(const QString& path);
    void setTrailingImage(const QString& path);

    QWidget* content() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    ZEBComImage* leadingImage() const { return m_leading; }
    ZEBComImage* trailingImage() const { return m_trailing; }
    QWidget* header() const { return m_header; }
    QParallelAnimationGroup* animationGroup() const { return m_group; }
    QList<QPropertyAnimation*> animations() const { return m_animations; }

signals:
    void snLeadingClicked();
    void snTrailingClicked();

protected:
    void initLayout() override;
    void initConnections() override;
    void initAnimations() override;
    void initSizePolicy() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void onLeadingClicked();
    void onTrailingClicked();
    void onGroupFinished();
    bool hasActiveEdit() const;

    QWidget* m_header = nullptr;
    QHBoxLayout* m_headerLayout = nullptr;
    QLabel* m_title = nullptr;
    ZEBComImage* m_leading = nullptr;
    ZEBComImage* m_trailing = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QParallelAnimationGroup* m_group = nullptr;
    QList<QPropertyAnimation*> m_animations;
    QAbstractAnimation::Direction m_direction = QAbstractAnimation::Backward;
    int m_startHeight = 0;
    UiState m_ui;
};
