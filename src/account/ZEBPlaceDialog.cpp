/*
 * Fills a frameless pop-up with one row per place and turns a click on a row into signals for the
 * rest of the program. Row i always shows m_places[i], so a row needs to report only its index.
 * The position should be set with moveTo() before setPlaces(), which uses it to limit the height.
 * The company that the places belong to is kept beside them: its index waits as pending until a
 * place is chosen and then becomes the owning index, while its license is compared with the
 * session's to recognise a change of company.
 */
#include "ZEBPlaceDialog.h"

#include "ZEBApiSession.h"
#include "ZEBCompanyDialog.h"
#include "ZEBConfig.h"
#include "ZEBEmptyWidget.h"
#include "ZEBLayoutHelpers.h"
#include "ZEBPlaceWidget.h"
#include "ZEBWidgetHooks.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The 16 pixels are the outer layout's top and bottom margins of 8 each; the empty height of 56 is
// one 40-pixel row plus that frame.
constexpr int kFrameHeight = 16;
constexpr int kEmptyHeight = 56;

// A guarded pointer: if the dialog is deleted, for instance together with its owner, this turns
// null and instance() builds a new one.
QPointer<ZEBPlaceDialog>& current()
{
    static QPointer<ZEBPlaceDialog> dialog;
    return dialog;
}
} // namespace

ZEBPlaceDialog* ZEBPlaceDialog::instance()
{
    if (!current())
        current() = new ZEBPlaceDialog;
    return current();
}

// Unlike instance(), this may return null, which lets callers avoid creating the dialog just to
// update it.
ZEBPlaceDialog* ZEBPlaceDialog::existing()
{
    return current();
}

void ZEBPlaceDialog::resetInstance()
{
    // Only the reference is dropped; the dialog itself is not deleted here.
    current() = nullptr;
}

ZEBPlaceDialog::ZEBPlaceDialog()
    : ZEBPlacePopup(nullptr)
{
    setObjectName(QStringLiteral("ZEBPlaceDialog"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setContentsMargins(0, 8, 0, 8);
    m_outerLayout->setAlignment(Qt::AlignTop);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->setAlignment(Qt::AlignTop);
    m_content = new QWidget;
    // The content gets its layout before it is handed to the scroll area, as QScrollArea requires.
    // From then on the scroll area owns the content.
    m_content->setLayout(m_rowsLayout);
    m_scroll->setWidget(m_content);
    m_outerLayout->addWidget(m_scroll);
    m_empty = new ZEBEmptyWidget(m_content);
    m_empty->hide();
    setStyleSheet(QStringLiteral("background-color: #25272c;"));
}

void ZEBPlaceDialog::attachTo(QWidget* owner)
{
    m_owner = owner;
    // With the window flags the dialog stays a top-level window but is deleted with its owner.
    // Changing the parent also hides a widget, so it has to be shown again afterwards.
    setParent(owner, Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ZEBPlaceDialog::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    move(x, y);
}

void ZEBPlaceDialog::setPlaces(const QList<ZEBResPlace>& places)
{
    // Rows go later, not at once: the choice being handled may have come from one of them.
    for (ZEBPlaceWidget* row : qAsConst(m_rows)) {
        // A deleted-later row still exists until control returns to the event loop, so it is taken
        // out of the layout and hidden now to keep it from showing among the new rows.
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    if (m_empty) {
        m_rowsLayout->removeWidget(m_empty);
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
    }

    if (places.isEmpty()) {
        m_empty = new ZEBEmptyWidget(m_content);
        m_rowsLayout->addWidget(m_empty);
        // The content has a fixed size because the scroll area would otherwise resize it to the
        // view.
        m_content->setFixedSize(kWidth, kRowHeight);
        setFixedSize(kWidth, kEmptyHeight);
    } else {
        if (ZEBCompanyDialog* companies = ZEBCompanyDialog::existing())
            m_owningCompanyIndex = companies->selectedIndex();
        const int count = places.size();
        // Three places give a content of 120 pixels and a pop-up of 136.
        m_content->setFixedSize(kWidth, count * kRowHeight);
        setFixedSize(kWidth, count * kRowHeight + kFrameHeight);
        const QString currentPlace = ZEBConfig::instance()->currentPlaceId();
        for (int i = 0; i < count; ++i) {
            const bool checked = places.at(i).id() == currentPlace;
            if (checked)
                m_selectedIndex = i;
            auto* row = new ZEBPlaceWidget(places.at(i).name(), i, checked, m_content);
            connect(row, &ZEBPlaceWidget::clickZEBPlaceWidget, this, &ZEBPlaceDialog::clickItemManage);
            m_rows.append(row);
            m_rowsLayout->addWidget(row);
        }
        QWidget* window = ZEBWidgetHooks::mainWindow();
        // The pop-up is cut at the window's height while the content keeps its full size and
        // scrolls. With m_y at 100, a window 800 high and 20 places, 100 + 800 + 16 is more than
        // 800, so the pop-up becomes 700 high.
        if (window && window->geometry().height() < m_y + count * kRowHeight + kFrameHeight)
            setFixedSize(kWidth, window->geometry().height() - m_y);
    }
    m_places = places;
}

void ZEBPlaceDialog::markOnly(int index)
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setChecked(i == index);
}

// An id that is not in the list changes nothing, not even the marks. On a match the choice counts
// as settled, so the pending company is dropped.
void ZEBPlaceDialog::selectPlace(const QString& placeId)
{
    for (int i = 0; i < m_places.size(); ++i) {
        if (m_places.at(i).id() != placeId)
            continue;
        m_currentPlaceId = placeId;
        m_selectedIndex = i;
        markOnly(i);
        if (ZEBCompanyDialog* companies = ZEBCompanyDialog::existing())
            m_owningCompanyIndex = companies->selectedIndex();
        m_pendingCompanyIndex = -1;
        return;
    }
}

void ZEBPlaceDialog::selectIndex(int index)
{
    m_selectedIndex = index;
    markOnly(index);
}

void ZEBPlaceDialog::clearMarks()
{
    m_currentPlaceId.clear();
    // No row has index -1, so markOnly() unchecks them all.
    selectIndex(-1);
}

int ZEBPlaceDialog::placePermission(const QString& placeId) const
{
    for (const ZEBResPlace& place : m_places) {
        if (place.id() == placeId)
            return place.permission();
    }
    // An unknown place also gives 0, so the caller cannot tell it from a place whose permission is
    // 0.
    return 0;
}

void ZEBPlaceDialog::clickItemManage(int indexClick)
{
    if (indexClick < 0 || indexClick >= m_places.size())
        return;
    // Place and license are copied because receivers of the signals below may refill the dialog,
    // which would replace the list this place came from.
    const ZEBResPlace place = m_places.at(indexClick);
    const QString license = m_companyLicense;
    const bool otherCompany = license != ZEBApiSession::instance()->license();
    // The index alone is not enough: row 0 of another company is a new choice even if row 0 was
    // selected before. Clicking the current place of the session's company skips the choice
    // signals and just closes the pop-ups.
    if (indexClick != m_selectedIndex || otherCompany) {
        markOnly(indexClick);
        // The pending index is read here, before hide(), because hideEvent() resets it to -1.
        m_owningCompanyIndex = m_pendingCompanyIndex;
        m_selectedIndex = indexClick;
        if (ZEBCompanyDialog* companies = ZEBCompanyDialog::existing())
            companies->selectIndex(m_pendingCompanyIndex);
        m_currentPlaceId = place.id();
        if (otherCompany)
            emit sn_changeMode(place.id(), license, place.permission(), place.licenseType());
        emit clickItem(place.id(), license, place.permission(), place.licenseType());
    }
    emit clickItemClose();
    if (ZEBCompanyDialog* companies = ZEBCompanyDialog::existing())
        companies->hide();
    hide();
}

void ZEBPlaceDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#25272c")));
    // Painted by hand in the style sheet's colour; attachTo() makes the window translucent, so the
    // area outside the rounded corners can stay clear.
    painter.drawRoundedRect(rect(), 3, 3);
}

void ZEBPlaceDialog::hideEvent(QHideEvent* event)
{
    // However the pop-up is closed, a company that was only being looked at is forgotten.
    m_pendingCompanyIndex = -1;
    ZEBPlacePopup::hideEvent(event);
}
