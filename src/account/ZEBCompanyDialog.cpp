/*
 * Shows the user's companies as rows and opens the places of a clicked one in the place pop-up.
 * reload() puts up a spinner, then either fetches the list, if it is marked stale, or rebuilds the
 * rows from the cached one. A fetched list is accepted only if it still holds the current company
 * and place; otherwise it is passed on by signal. The rows live only while the pop-up is visible,
 * whereas the cached companies outlast hiding and answer the lookups. showAt() must come before
 * selectCompanyByLicense(), which reuses its coordinates.
 */
#include "ZEBCompanyDialog.h"

#include "CompanyGroup.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBCompanyWidget.h"
#include "ZEBConfig.h"
#include "ZEBEmptyWidget.h"
#include "ZEBLayoutHelpers.h"
#include "ZEBPlaceDialog.h"
#include "ZEBCompanyList.h"
#include "ZEBWidgetHooks.h"

#include <QDebug>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The first row is one pixel higher (its separator); the frame adds its margins and the arrow.
constexpr int kFrameHeight = 23;
// The content height of 38 plus the 23 of the frame: the 7 px spacer and two 8 px gaps.
constexpr int kEmptyHeight = 61;
constexpr int kEmptyContentHeight = 38;
constexpr int kAttachedHeight = 63;
constexpr int kPlaceOffsetX = 268;
constexpr int kPlaceOffsetY = 7;

// The QPointer turns null by itself when the dialog is deleted, for instance along with its owner,
// so instance() then builds a new one instead of returning a dangling pointer.
QPointer<ZEBCompanyDialog>& current()
{
    static QPointer<ZEBCompanyDialog> dialog;
    return dialog;
}

// Returns -1 when there is no main window, which showAt() takes as no height limit.
int mainWindowHeight()
{
    QWidget* window = ZEBWidgetHooks::mainWindow();
    return window ? window->geometry().height() : -1;
}
} // namespace

ZEBCompanyDialog* ZEBCompanyDialog::instance()
{
    if (!current())
        current() = new ZEBCompanyDialog;
    return current();
}

ZEBCompanyDialog* ZEBCompanyDialog::existing()
{
    return current();
}

// Clears only the pointer; the widget is not deleted here.
void ZEBCompanyDialog::resetInstance()
{
    current() = nullptr;
}

ZEBCompanyDialog::ZEBCompanyDialog()
    : ZEBCompanyPopup(nullptr)
{
    setObjectName(QStringLiteral("ZEBCompanyDialog"));
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->setAlignment(Qt::AlignTop);
    m_content = new QWidget;
    m_content->setStyleSheet(QStringLiteral("background-color: #25272c;"));
    m_content->setLayout(m_rowsLayout);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_content);
    m_topSpacer = new QWidget(this);
    m_topSpacer->setFixedSize(kWidth, 7);
    m_topSpacer->setStyleSheet(QStringLiteral("background-color: transparent"));
    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->setSpacing(0);
    m_outerLayout->setAlignment(Qt::AlignTop);
    m_outerLayout->addWidget(m_topSpacer);
    m_outerLayout->addSpacing(8);
    m_outerLayout->addWidget(m_scroll);
    m_outerLayout->addSpacing(8);
    setStyleSheet(QStringLiteral("background-color: #25272c;"));
    setFixedSize(kWidth, kEmptyHeight);
    m_content->setFixedSize(kWidth, kEmptyContentHeight);
}

// Qt::Window keeps the pop-up a top-level window although the owner is its parent and deletes it.
// Qt hides a widget when its parent is set, so it has to be shown again afterwards.
void ZEBCompanyDialog::attachTo(QWidget* owner)
{
    m_owner = owner;
    setParent(owner, Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kAttachedHeight);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Sets size and position but does not show the pop-up. The coordinates are kept for
// selectCompanyByLicense().
void ZEBCompanyDialog::showAt(int x, int y)
{
    m_x = x;
    m_y = y;
    const int count = m_companies.size();
    int height = count == 0 ? kAttachedHeight : count * kRowHeight + kFrameHeight;
    const int windowHeight = mainWindowHeight();
    // Cuts the pop-up at the main window's height. Three companies need 3 * 40 + 23 = 143 px; at y
    // = 100 in a window 200 px high, 243 exceeds 200 and the height becomes 100. The scroll area
    // then takes up the hidden rows.
    if (count > 0 && windowHeight >= 0 && windowHeight < y + count * kRowHeight + kFrameHeight)
        height = windowHeight - y;
    setFixedSize(kWidth, height);
    move(x, y);
}

// The row and spinner pointers are dropped together with the layout's widgets, so later loops over
// m_rows find nothing and isLoading() turns false. The cached companies stay.
void ZEBCompanyDialog::emptyRows()
{
    clearLayout(m_rowsLayout, true);
    m_rows.clear();
    m_loadingLabel = nullptr;
}

void ZEBCompanyDialog::showEmptyRow()
{
    m_rowsLayout->addWidget(new ZEBEmptyWidget(m_content));
    setFixedSize(kWidth, kEmptyHeight);
    m_content->setFixedSize(kWidth, kEmptyContentHeight);
}

// Drops a pending request first, so an older reply cannot overwrite what is set up here. With a
// fresh cache the spinner is replaced within the same call.
void ZEBCompanyDialog::reload()
{
    m_request.drop();
    emptyRows();
    m_rowsLayout->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray());
    movie->setScaledSize(QSize(28, 28));
    m_loadingLabel = new QLabel(m_content);
    m_loadingLabel->setObjectName(QStringLiteral("loading"));
    // QLabel does not take ownership of its movie; as a child it is deleted with the label.
    movie->setParent(m_loadingLabel);
    m_loadingLabel->setMovie(movie);
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setStyleSheet(QStringLiteral("background-color:#25272c"));
    movie->start();
    m_rowsLayout->addWidget(m_loadingLabel);
    setFixedSize(kWidth, kEmptyHeight);
    m_content->setFixedSize(kWidth, kEmptyContentHeight);
    ZEBConfig* ui = ZEBConfig::instance();
    if (ui->isCompanyListStale()) {
        loadCompanyPlace();
        ui->setCompanyListStale(false);
    } else {
        setCompanies(m_companies);
    }
}

void ZEBCompanyDialog::loadCompanyPlace()
{
    ZEBRequest* request = m_request.replace(
        ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList()));
    // The pop-up is the context: a reply after it is gone, hidden or reloaded reaches nothing.
    connect(request, &ZEBRequest::sendSignal, this, &ZEBCompanyDialog::onCompanyList);
}

// A status other than 200 shows the empty row but leaves m_companies untouched, so the lookups
// still work from the previous list.
void ZEBCompanyDialog::onCompanyList(const QJsonObject& reply, int status)
{
    if (status != 200) {
        emptyRows();
        m_request.drop();
        m_rowsLayout->setAlignment(Qt::AlignCenter);
        showEmptyRow();
        return;
    }
    const QList<ZEBResCompany> companies = ZEBCompanyList::fromReply(reply);
    if (currentExists(companies))
        setCompanies(companies);
    else
        emit sn_reloadCompanyPlace(companies);
}

// The search ends at the first company with the session's licence, whether or not it holds the
// place: a second entry with the same licence is not looked at.
bool ZEBCompanyDialog::currentExists(const QList<ZEBResCompany>& companies) const
{
    const QString license = ZEBApiSession::instance()->license();
    const QString placeId = ZEBConfig::instance()->currentPlaceId();
    for (const ZEBResCompany& company : companies) {
        if (company.license() != license)
            continue;
        for (const ZEBResPlace* place : company.places()) {
            if (place->id() == placeId) {
                qDebug() << QString::fromUtf8("Tồn tại Company & Place");
                return true;
            }
        }
        break;
    }
    qDebug() << QString::fromUtf8("Không Tồn tại Company & Place");
    return false;
}

void ZEBCompanyDialog::setCompanies(const QList<ZEBResCompany>& companies)
{
    const QList<ZEBResCompany> copy = companies; // companies may be our own list
    rebuildRows(copy);
    m_companies = copy;
}

void ZEBCompanyDialog::rebuildRows(const QList<ZEBResCompany>& companies)
{
    emptyRows();
    m_rowsLayout->setAlignment(Qt::AlignTop);
    if (companies.isEmpty()) {
        showEmptyRow();
        return;
    }
    // Clears the shared choice before the new rows connect to it, so an index from the old list
    // does not count for a row of the new one.
    CompanyGroup::instance()->setIndexChoose(-1);
    const QString license = ZEBApiSession::instance()->license();
    for (int i = 0; i < companies.size(); ++i) {
        const ZEBResCompany& company = companies.at(i);
        auto* row = new ZEBCompanyWidget(company.name(), i, company.license() == license, m_content);
        connect(row, &ZEBCompanyWidget::clickZEBCompanyWidget, this, &ZEBCompanyDialog::clickItemManage);
        m_rows.append(row);
        m_rowsLayout->addWidget(row);
    }
    const int count = companies.size();
    // Two companies give a 103 px frame and 81 px of content; the extra content pixel belongs to
    // the first row's line.
    setFixedSize(kWidth, count * kRowHeight + kFrameHeight);
    m_content->setFixedSize(kWidth, count * kRowHeight + 1);
}

// A checked row other than the given one keeps its present look; unchecked ones go back to normal.
void ZEBCompanyDialog::highlightRow(int index)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == index)
            m_rows.at(i)->setHighlighted(true);
        else if (!m_rows.at(i)->isChecked())
            m_rows.at(i)->setHighlighted(false);
    }
}

// An index that matches no row, such as -1, unchecks them all. The index is stored even when no
// rows exist.
void ZEBCompanyDialog::selectIndex(int index)
{
    m_selectedIndex = index;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setChecked(i == index);
}

void ZEBCompanyDialog::clearMarks()
{
    selectIndex(-1);
}

// Prepares the place pop-up without showing it; index must be valid in m_companies. With x = 500,
// y = 100 and index 2, it moves to 500 - 268 = 232 and 100 + 80 + 7 = 187, beside the third row.
void ZEBCompanyDialog::openPlacesOf(int index, int x, int y)
{
    ZEBPlaceDialog* places = ZEBPlaceDialog::instance();
    const ZEBResCompany& company = m_companies.at(index);
    places->setPendingCompanyIndex(index);
    QList<ZEBResPlace> list;
    for (const ZEBResPlace* place : company.places()) {
        // The place is copied so that the company's licence type can be added without changing the
        // cached list.
        ZEBResPlace copy = *place;
        copy.setLicenseType(company.licenseType());
        list.append(copy);
    }
    places->moveTo(x - kPlaceOffsetX, y + index * kRowHeight + kPlaceOffsetY);
    places->setPlaces(list);
    places->setCompanyLicense(company.license());
}

// Checks the first company with this licence and loads its places, but leaves showing them to
// others. An unknown licence changes nothing.
void ZEBCompanyDialog::selectCompanyByLicense(const QString& license)
{
    int found = -1;
    for (int i = 0; i < m_companies.size() && found < 0; ++i) {
        if (m_companies.at(i).license() == license)
            found = i;
    }
    if (found < 0)
        return;
    selectIndex(found);
    openPlacesOf(found, m_x, m_y);
}

// Ignores a click on the company whose places are already pending, and any index outside the list.
// The comparison has to precede openPlacesOf(), which makes the clicked index the pending one.
void ZEBCompanyDialog::clickItemManage(int indexClick)
{
    ZEBPlaceDialog* places = ZEBPlaceDialog::instance();
    qDebug() << "company row" << indexClick << "pending" << places->pendingCompanyIndex();
    if (indexClick == places->pendingCompanyIndex() || indexClick < 0 || indexClick >= m_companies.size())
        return;
    if (places->isVisible())
        places->hide();
    highlightRow(indexClick);
    // Uses the pop-up's real screen position, which holds even if it is no longer where showAt()
    // put it.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    openPlacesOf(indexClick, origin.x(), origin.y());
    places->show();
}

// Gives the first match, or a null string when no company has the licence.
QString ZEBCompanyDialog::companyOfLicense(const QString& license) const
{
    for (const ZEBResCompany& company : m_companies) {
        if (company.license() == license)
            return company.name();
    }
    return QString();
}

void ZEBCompanyDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#25272c")));
    // The body starts 7 px down, leaving the strip under the transparent spacer for the arrow,
    // whose 14 px base sits on the body's top edge.
    painter.drawRoundedRect(QRectF(0, 7, width(), height() - 7), 3, 3);
    // The arrow points up at the company button.
    QPainterPath arrow;
    arrow.moveTo(169, 7);
    arrow.lineTo(176, 0);
    arrow.lineTo(183, 7);
    arrow.closeSubpath();
    painter.drawPath(arrow);
}

// Dropping the request keeps a late reply from filling a hidden pop-up. As the rows go too, it
// needs a reload() or setCompanies() before it is shown again.
void ZEBCompanyDialog::hideEvent(QHideEvent* event)
{
    emptyRows();
    m_request.drop();
    ZEBCompanyPopup::hideEvent(event);
}
