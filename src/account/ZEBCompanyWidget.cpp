/*
 * Draws one company row of the pop-up and keeps its look in step with the mouse and with the
 * group's shared choice. A left press first records the row in the group, which restyles the rows
 * connected to it, and then signals the click. The check mark is separate from the highlight: it
 * marks the current company, while the highlight follows hovering and the company whose places are
 * open. Style sheets are replaced whole, so the last event decides the look.
 */
#include "ZEBCompanyWidget.h"

#include "CompanyGroup.h"
#include "ZEBPlaceDialog.h"
#include "ZEBResourcePaths.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

QString ZEBCompanyWidget::normalStyle()
{
    return QStringLiteral("padding: 10px 10px 10px 16px;background-color: #25272c;font-size: 14px;font-weight: normal;"
                          "font-style: normal;line-height: 1.43;text-align: left;color: #80ffffff;");
}

QString ZEBCompanyWidget::highlightedStyle()
{
    return QStringLiteral("padding: 10px 0px 10px 16px;background-color: #43444a;font-size: 14px;font-weight: normal;"
                          "font-style: normal;line-height: 1.43;text-align: left;color:  #CCffffff;");
}

// Elides with the label's font as it is at this point, before the row's style sheet applies. Plain
// text keeps markup in a name from being interpreted.
QLabel* ZEBCompanyWidget::makeNameLabel(const QString& name, int width, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, width));
    label->setFixedWidth(width);
    return label;
}

QLabel* ZEBCompanyWidget::makeCheckLabel(bool checked, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedWidth(46);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("padding-right: 16px"));
    showCheckMark(label, checked);
    return label;
}

// Clearing removes only the pixmap; the label keeps its fixed width, so the arrow stays in place.
void ZEBCompanyWidget::showCheckMark(QLabel* label, bool checked)
{
    if (checked)
        label->setPixmap(QPixmap(imageTitleBar(QStringLiteral("IMG_Check"))));
    else
        label->clear();
}

ZEBCompanyWidget::ZEBCompanyWidget(const QString& name, int index, bool checked, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_indexCompanyInList(index)
    , m_checked(checked)
{
    m_nameLabel = makeNameLabel(name, kNameWidth, this);
    m_checkLabel = makeCheckLabel(checked, this);
    m_arrowLabel = new QLabel(this);
    m_arrowLabel->setFixedWidth(46);
    m_arrowLabel->setStyleSheet(QStringLiteral("padding-right: 16px"));
    m_arrowLabel->setPixmap(QPixmap(imageTitleBar(QStringLiteral("IMG_Next"))));
    setStyleSheet(normalStyle());

    m_layout = new QHBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_nameLabel);
    m_layout->addWidget(m_checkLabel);
    m_layout->addWidget(m_arrowLabel);
    // Rows after the first carry the layout themselves. The first nests it in a container to fit
    // the line below, giving 40 + 1 = 41 px, which the pop-up's content height allows for.
    if (index != 0) {
        setLayout(m_layout);
        setFixedSize(354, 40);
    } else {
        // Only the first company is set apart from the others by a line.
        m_container = new QWidget(this);
        m_container->setFixedSize(354, 40);
        m_container->setLayout(m_layout);
        m_line = new QFrame(this);
        m_line->setFrameShape(QFrame::HLine);
        m_line->setFrameShadow(QFrame::Plain);
        m_line->setFixedHeight(1);
        m_line->setStyleSheet(QStringLiteral("background-color: #0Dffffff;color: #0Dffffff;"));
        m_verticalLayout = new QVBoxLayout(this);
        m_verticalLayout->setContentsMargins(0, 0, 0, 0);
        m_verticalLayout->setSpacing(0);
        m_verticalLayout->addWidget(m_container);
        m_verticalLayout->addWidget(m_line);
        setFixedSize(354, 41);
    }

    m_group = CompanyGroup::instance();
    // With this as context, the connection ends when the row is deleted, although the group lives
    // on. Choosing index 2 highlights row 2 and resets the others; -1 resets them all.
    connect(m_group, &CompanyGroup::indexChooseChanged, this,
            [this](int chosen) { setStyleSheet(chosen == m_indexCompanyInList ? highlightedStyle() : normalStyle()); });
}

// Also returns the row to the normal style, so a highlight has to be set after the check mark, not
// before.
void ZEBCompanyWidget::setChecked(bool checked)
{
    m_checked = checked;
    showCheckMark(m_checkLabel, checked);
    setStyleSheet(normalStyle());
}

void ZEBCompanyWidget::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setStyleSheet(highlighted ? highlightedStyle() : normalStyle());
}

void ZEBCompanyWidget::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    setStyleSheet(highlightedStyle());
}

// existing() is used rather than instance(), so moving the mouse never creates the place pop-up.
// The highlight stays only if that pop-up is visible and this row is the group's choice.
void ZEBCompanyWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Its places still open: the row stays highlighted.
    ZEBPlaceDialog* places = ZEBPlaceDialog::existing();
    const bool open = places && places->isVisible() && m_group && m_group->indexChoose() == m_indexCompanyInList;
    setStyleSheet(open ? highlightedStyle() : normalStyle());
}

void ZEBCompanyWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The choice is recorded before the signal, so it already names this row when the listener
    // opens the places.
    if (m_group)
        m_group->setIndexChoose(m_indexCompanyInList);
    emit clickZEBCompanyWidget(m_indexCompanyInList);
}
