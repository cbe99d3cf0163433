/*
 * Stacks a header row on a content area and folds the content by animating its height between
 * m_startHeight and 0. A click on the leading image turns the direction round; one on the trailing
 * image opens a folded section and is then reported. m_direction doubles as the state: Forward
 * means folded or folding, Backward open or opening. The optional functions in m_ui can hold a
 * click back, for instance while a name is being edited.
 */
#include "ZEBComAccordion.h"

#include "ZEBComImage.h"
#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

ZEBComAccordion::ZEBComAccordion(const QString& title, const QString& leadingImagePath,
                                 const QString& trailingImagePath, QWidget* parent)
    : ZEBComponentBase(parent)
{
    m_header = new QWidget(this);
    m_title = new QLabel(title, m_header);
    addWidgetClass(m_title, QStringLiteral("accordion-title"));
    if (!leadingImagePath.isEmpty())
        m_leading = new ZEBComImage(leadingImagePath, m_header);
    if (!trailingImagePath.isEmpty()) {
        m_trailing = new ZEBComImage(trailingImagePath, m_header);
        m_trailing->setPassesPresses(false);
    }
    m_content = new QWidget(this);
    m_group = new QParallelAnimationGroup(this);
    // The images must be created by now: layout and connections skip those that are null.
    initLayout();
    initConnections();
    initSizePolicy();
}

void ZEBComAccordion::initLayout()
{
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_header);
    m_layout->addWidget(m_content);

    m_headerLayout = new QHBoxLayout(m_header);
    if (m_leading)
        m_headerLayout->addWidget(m_leading);
    m_headerLayout->addWidget(m_title);
    // Takes the free width and so pushes the trailing image to the right edge.
    m_headerLayout->addStretch();
    if (m_trailing) {
        m_headerLayout->addWidget(m_trailing);
        m_headerLayout->addSpacing(10);
    }
}

void ZEBComAccordion::initConnections()
{
    if (m_leading)
        connect(m_leading, &ZEBComImage::clicked, this, &ZEBComAccordion::onLeadingClicked);
    if (m_trailing)
        connect(m_trailing, &ZEBComImage::clicked, this, &ZEBComAccordion::onTrailingClicked);
    connect(m_group, &QParallelAnimationGroup::finished, this, &ZEBComAccordion::onGroupFinished);
}

void ZEBComAccordion::initSizePolicy()
{
    setFixedWidth(kWidth);
}

void ZEBComAccordion::setContentLayout(QLayout* layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // QWidget keeps a layout it already has, so a second call would not replace the first one.
    m_content->setLayout(layout);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    initAnimations();
}

void ZEBComAccordion::initAnimations()
{
    // clear() deletes the old animations, so the pointers to them must go from the list as well.
    m_group->clear();
    m_animations.clear();
    // Minimum and maximum move together, which pins the height at each step; with only one of them
    // the parent layout could choose another.
    for (const QByteArray& property : {QByteArray("minimumHeight"), QByteArray("maximumHeight")}) {
        auto* animation = new QPropertyAnimation(m_content, property);
        animation->setDuration(kDurationMs);
        animation->setStartValue(m_startHeight);
        animation->setEndValue(0);
        animation->setEasingCurve(QEasingCurve::InExpo);
        m_animations << animation;
        m_group->addAnimation(animation);
    }
}

void ZEBComAccordion::setStartHeight(int rows)
{
    // Kept as well as applied, so it may be called before or after setContentLayout().
    m_startHeight = rows * kRowHeight;
    for (QPropertyAnimation* animation : m_animations)
        animation->setStartValue(m_startHeight);
}

void ZEBComAccordion::animate(QAbstractAnimation::Direction direction)
{
    // A stopped group starts from the beginning of its direction; a running one would ignore
    // start() and just turn round where it is.
    m_group->stop();
    m_group->setDirection(direction);
    m_direction = direction;
    m_group->start();
}

void ZEBComAccordion::onGroupFinished()
{
    // An expanded section is free to follow its rows again; a collapsed one stays at 0.
    if (m_content->maximumHeight() != 0) {
        // Left at the animated height, the content would cut off rows added later.
        m_content->setMinimumHeight(0);
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void ZEBComAccordion::setLeadingImage(const QString& path)
{
    if (m_leading)
        m_leading->setImage(path);
}

void ZEBComAccordion::setTrailingImage(const QString& path)
{
    if (m_trailing)
        m_trailing->setImage(path);
}

bool ZEBComAccordion::hasActiveEdit() const
{
    // An unset function counts as no edit in progress.
    return m_ui.hasActiveEdit && m_ui.hasActiveEdit();
}

void ZEBComAccordion::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    // A press on the section ends a name being edited, and nothing else.
    if (hasActiveEdit() && m_ui.finishActiveEdit)
        m_ui.finishActiveEdit();
}

void ZEBComAccordion::onLeadingClicked()
{
    if (hasActiveEdit())
        return;
    animate(m_direction == QAbstractAnimation::Backward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    emit snLeadingClicked();
}

void ZEBComAccordion::onTrailingClicked()
{
    // Unset functions let the click through. The question about saving comes second, so it is not
    // asked when editing is refused.
    if (m_ui.canEditViewMode && !m_ui.canEditViewMode())
        return;
    if (m_ui.askSaveViewMode && !m_ui.askSaveViewMode(true))
        return;
    if (!isVisible())
        return;
    // A folded section is opened first and sends the same signal as a leading click, so listeners
    // learn of the change before snTrailingClicked arrives.
    if (m_direction == QAbstractAnimation::Forward) {
        animate(QAbstractAnimation::Backward);
        emit snLeadingClicked();
    }
    setFocus();
    emit snTrailingClicked();
}
