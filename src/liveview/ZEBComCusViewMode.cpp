/*
 * Shows one view as a row that swaps a name label for an inline edit, and turns presses, double
 * clicks and hover into looks and signals. The look held in m_appliedState decides what a press or
 * hover does, while m_selected is kept beside it for isSelected(). A press ends any open edit and
 * asks ZEBConfig about unsaved changes before it may select the row. Nothing is stored or removed
 * here: selection and deletion are only signalled, and whoever listens carries them out.
 */
#include "ZEBComCusViewMode.h"

#include "ZEBComImage.h"
#include "ZEBConfig.h"
#include "ZEBInputText.h"
#include "ZEBResourcePaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

ZEBComCusViewMode::ZEBComCusViewMode(const ZEBResCustomView& view, QWidget* parent)
    : QWidget(parent)
    , m_record(view)
    , m_id(view.id)
    , m_gridMode(view.grid)
    , m_cameraList(view.cameraList)
    , m_name(view.name)
{
    build();
}

ZEBComCusViewMode::ZEBComCusViewMode(const QString& name, QWidget* parent)
    : ZEBComCusViewMode(ZEBResCustomView(name, 4), parent)
{
}

void ZEBComCusViewMode::build()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The fixed height wins over the expanding vertical policy, so the row stays 48 pixels high
    // however tall the list is.
    setFixedHeight(48);
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* inner = new QWidget(this);
    outer->addWidget(inner);
    auto* layout = new QHBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(50);
    m_viewIcon = new ZEBComImage(imageHome(QStringLiteral("IMG_ViewSmallOff")), inner);
    layout->addWidget(m_viewIcon);
    layout->addSpacing(8);

    m_nameBox = new QWidget(inner);
    m_nameBox->setAttribute(Qt::WA_TranslucentBackground);
    auto* boxLayout = new QHBoxLayout(m_nameBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    // User-given names are shown as they were typed.
    m_nameLabel = new QLabel(m_name, m_nameBox);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    boxLayout->addWidget(m_nameLabel);
    boxLayout->addStretch();
    m_deleteIcon = new ZEBComImage(imageHome(QStringLiteral("IMG_DeleteSmall")), m_nameBox);
    m_deleteIcon->setPassesPresses(false);
    m_deleteIcon->hide();
    boxLayout->addWidget(m_deleteIcon);
    boxLayout->addSpacing(16);
    layout->addWidget(m_nameBox);

    // The edit shares the row's layout with the name box. setEditing() and setSelected() hide one
    // when they show the other, so the two do not stand side by side.
    m_edit = new ZEBInputText(ZEBInputText::Plain, QString(), inner);
    m_edit->setText(m_name);
    m_edit->hide();
    layout->addWidget(m_edit);
    layout->addSpacing(6);

    connect(m_deleteIcon, &ZEBComImage::clicked, this, &ZEBComCusViewMode::onDeleteClicked);
    applyState(Normal);
}

// The edit's text is left alone here; setEditing(true) loads it from m_name each time a rename
// opens.
void ZEBComCusViewMode::setName(const QString& name)
{
    m_name = name;
    m_nameLabel->setText(name);
}

void ZEBComCusViewMode::applyState(int state)
{
    QString background;
    QString colour;
    switch (state) {
    case Normal: background = QStringLiteral("#1a1b1d"); colour = QStringLiteral("#80ffffff"); break;
    case Hovered: background = QStringLiteral("#1f2022"); colour = QStringLiteral("#CCffffff"); break;
    case Selected: background = QStringLiteral("#282a2f"); colour = QStringLiteral("#CCffffff"); break;
    default: return;
    }
    // Hover is paint only and is not remembered, so the tests for Selected elsewhere see the look
    // beneath it. An unknown state such as 2 has already returned above with nothing changed.
    if (state != Hovered)
        m_appliedState = state;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(background));
    m_nameLabel->setStyleSheet(QStringLiteral("font-size: 16px;font-weight: normal;font-style: normal;color: %1;"
                                              "background-color: transparent;")
                                   .arg(colour));
    if (state == Selected)
        m_edit->setStyleSheet(QStringLiteral("background-color: #282a2f;"));
}

// There is no early return for an unchanged value: selecting a row that is already selected emits
// snSelected again. Both fields are updated before the signal, so a directly connected slot reads
// the new state.
void ZEBComCusViewMode::setSelected(bool selected)
{
    // A rename under way is ended by its edit only: deselecting keeps it (a new view stays in rename
    // mode while the shown view stays selected).
    const bool renaming = !selected && isEditing() && ZEBConfig::instance()->activeInput() == m_edit;
    if (!renaming) {
        m_edit->hide();
        m_nameLabel->setText(m_name);
        m_nameBox->show();
    }
    m_selected = selected;
    applyState(selected ? Selected : Normal);
    if (selected)
        emit snSelected();
}

void ZEBComCusViewMode::setEditing(bool editing)
{
    // Closing the edit does not clear ZEBConfig's active input; a caller that ends a rename has to
    // do that as well.
    if (!editing) {
        m_edit->hide();
        m_nameLabel->setText(m_name);
        m_nameBox->show();
        return;
    }
    m_nameBox->hide();
    m_edit->setText(m_name);
    m_edit->show();
    ZEBConfig::instance()->setActiveInput(m_edit);
    m_edit->setFocus(Qt::OtherFocusReason);
}

bool ZEBComCusViewMode::isEditing() const
{
    // Asks for the edit's own hidden flag, not its visibility on screen, so a rename still counts
    // as open while a parent, such as the bar's panel, is hidden.
    return !m_edit->isHidden();
}

void ZEBComCusViewMode::mousePressEvent(QMouseEvent* event)
{
    // The entry's presses are its own. Passed on they reach the accordion, which ends any edit: a
    // double click (its default handling comes here) would end the rename it has just opened.
    event->accept();
    ZEBConfig::instance()->finishActiveEdit();
    // Set by onDeleteClicked(): one press is swallowed so that it does not select the row. An open
    // edit has been ended by then all the same.
    if (m_skipNextPress) {
        m_skipNextPress = false;
        return;
    }
    // A row already selected raises no second save question and no second snSelected.
    if (m_appliedState == Selected)
        return;
    if (!ZEBConfig::instance()->askSaveViewMode(true))
        return;
    m_nameLabel->setText(m_name);
    m_selected = true;
    applyState(Selected);
    emit snSelected();
}

void ZEBComCusViewMode::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler calls mousePressEvent(), which ends the active edit, so it has to run
    // before the rename opens. The first press of the pair normally selects the row; if that was
    // refused, the look is not Selected and no rename starts.
    QWidget::mouseDoubleClickEvent(event);
    if (ZEBConfig::instance()->askSaveViewMode(false) && m_appliedState == Selected)
        setEditing(true);
    event->accept();
}

void ZEBComCusViewMode::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (m_appliedState != Selected)
        applyState(Hovered);
    m_deleteIcon->show();
}

void ZEBComCusViewMode::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_deleteIcon->hide();
    if (m_appliedState != Selected)
        applyState(Normal);
}

void ZEBComCusViewMode::onDeleteClicked()
{
    if (!ZEBConfig::instance()->askSaveViewMode(false))
        return;
    // Set before the signal, and only once the save question has let the deletion go on. The row
    // itself stays until a listener removes it.
    m_skipNextPress = true;
    emit snDelete();
}
