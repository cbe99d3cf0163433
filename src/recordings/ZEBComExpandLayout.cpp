/*
 * Builds a header with a date label and a toggle button above a scroll area, and folds the area by
 * animating heights. setContentLayout() supplies the content and computes the start and end
 * heights, so it belongs before the first toggle. Opening plays one animation group forward and
 * collapsing plays the same group backward, while m_collapsed decides which comes next.
 */
#include "ZEBComExpandLayout.h"

#include "FramelessWindow.h"
#include "ZEBQLabel.h"
#include "ZEBResourcePaths.h"

#include <QDate>
#include <QGridLayout>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QToolButton>

namespace {
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

ZEBComExpandLayout::ZEBComExpandLayout(const QString& title, int animationMs, QWidget* parent)
    : QWidget(parent)
    , m_animationMs(animationMs)
{
    setStyleSheet(QStringLiteral("background: #1a1b1d;"));
    m_toggle = new QToolButton(this);
    m_toggle->setIconSize(QSize(20, 20));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setText(title);
    m_toggle->setCheckable(true);
    // Checked means collapsed. A click flips the state by itself first, and toggle() or collapse()
    // then sets it explicitly, so a click on the date leaves the button in the same state.
    m_toggle->setChecked(true);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    m_toggle->setIcon(QIcon(imageHome(QStringLiteral("IMG_FullRecordExCalenDarOn"))));
    m_toggle->setStyleSheet(
        QStringLiteral("background: #1a1b1d;border: 4px solid #1a1b1d;padding-top: 5px;padding-bottom: 5px;"));

    // Created without a parent; adding it to the grid below makes this widget its owner.
    m_date = new ZEBQLabel;
    m_date->setText(today());
    m_date->setStyleSheet(QStringLiteral(
        "padding-left: 15px;padding-top: 5px;padding-bottom: 5px;background: #1a1b1d;border: 3px solid #1a1b1d;"
        "color: rgba(255, 255, 255, 0.8);font-weight: bold;font-size: 20px;"));
    m_date->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);

    m_content = new QScrollArea(this);
    m_content->setStyleSheet(QStringLiteral("border: none;QScrollArea { background-color: #111113; border: none; }"));
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Zero minimum and maximum heights keep the content folded until the animation raises the
    // maximum.
    m_content->setMinimumHeight(0);
    m_content->setMaximumHeight(0);
    m_content->setContentsMargins(0, 0, 0, 0);

    // The order matters: setContentLayout() treats the last animation as the content's and those
    // before it as the panel's own.
    m_animation = new QParallelAnimationGroup(this);
    m_animation->addAnimation(new QPropertyAnimation(this, "minimumHeight"));
    m_animation->addAnimation(new QPropertyAnimation(this, "maximumHeight"));
    m_animation->addAnimation(new QPropertyAnimation(m_content, "maximumHeight"));

    m_layout = new QGridLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_date, 0, 2);
    m_layout->addWidget(m_toggle, 0, 3, Qt::AlignRight);
    m_layout->addWidget(m_content, 1, 1, 1, 3);

    connect(m_toggle, &QToolButton::clicked, this, [this] {
        FramelessWindow::closeTitlePopups();
        toggle();
    });
    connect(m_date, &ZEBQLabel::clicked, this, &ZEBComExpandLayout::toggle);
}

void ZEBComExpandLayout::setContentLayout(QLayout* layout)
{
    // A widget refuses a second layout while it still has one, so the old one goes first. The new
    // layout must not be null, as its size hint is read below.
    delete m_content->layout();
    m_content->setLayout(layout);
    // Subtracting the content's current maximum leaves the header's share. With a size hint of 40
    // while folded and content of 300, the panel runs from 40 to 340 and the content from 0 to
    // 300.
    const int collapsedHeight = sizeHint().height() - m_content->maximumHeight();
    const int contentHeight = layout->sizeHint().height();
    const int last = m_animation->animationCount() - 1;
    for (int i = 0; i < last; ++i) {
        auto* animation = static_cast<QPropertyAnimation*>(m_animation->animationAt(i));
        animation->setDuration(m_animationMs);
        animation->setStartValue(collapsedHeight);
        animation->setEndValue(collapsedHeight + contentHeight);
    }
    auto* content = static_cast<QPropertyAnimation*>(m_animation->animationAt(last));
    // Zero duration makes the content's limit change in one step while the panel's height moves
    // gradually.
    content->setDuration(0);
    content->setStartValue(0);
    content->setEndValue(contentHeight);
}

void ZEBComExpandLayout::toggle()
{
    if (!m_collapsed) {
        collapse();
        return;
    }
    m_toggle->setIcon(QIcon(imageHome(QStringLiteral("IMG_FullRecordExCalenDarOff"))));
    m_animation->setDirection(QAbstractAnimation::Forward);
    m_animation->start();
    m_toggle->setChecked(false);
    m_collapsed = false;
}

void ZEBComExpandLayout::collapse()
{
    m_toggle->setIcon(QIcon(imageHome(QStringLiteral("IMG_FullRecordExCalenDarOn"))));
    m_animation->setDirection(QAbstractAnimation::Backward);
    m_animation->start();
    m_toggle->setChecked(true);
    m_collapsed = true;
}

void ZEBComExpandLayout::collapseAndShowToday()
{
    // A stopped group started backward begins at its end values, so collapsing a folded panel
    // would show it open and fold it again.
    if (!m_collapsed)
        collapse();
    m_date->setText(today());
}
