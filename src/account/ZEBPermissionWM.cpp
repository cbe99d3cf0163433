/*
 * Shows a loading animation, asks the service for the user's companies and, on the first usable
 * answer, swaps the animation for the finished page. The number of companies decides its form:
 * none gives a way home, one gives a single switch button, and more add a list below the button.
 * An index into m_companies ties it together: the button stands for 0, the list rows for 1 and up,
 * and all clicks end in s_buttonClicked, which emits the chosen record. The page is built once, so
 * a later answer changes nothing.
 */
#include "ZEBPermissionWM.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBCompanyDialog.h"
#include "ZEBCompanyPermission.h"
#include "ZEBLayoutHelpers.h"
#include "ZEBPermissionPageFrame.h"
#include "ZEBCompanyList.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// More rows than this and the list's scroll bar shows while the mouse is over a row.
constexpr int kRowsWithoutScrollBar = 4;

// A one-pixel line; the divider row uses two of them, one on each side of its label.
QFrame* dividerLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;"));
    return line;
}
} // namespace

ZEBPermissionWM::ZEBPermissionWM(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZEBPermissionWM"));
    ZEBPermissionPageFrame::applyFrame(this);
    // The layout and the loading label have to exist before loadCompanies() runs at the end,
    // because the answer makes buildUi() empty this same layout.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The movie is a child of the page rather than of the label, so it does not depend on the
    // label that shows it.
    m_loadingMovie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), this);
    m_loadingMovie->setScaledSize(QSize(48, 48));
    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setMovie(m_loadingMovie);
    m_loadingMovie->start();
    m_layout->addWidget(m_loading, 0, Qt::AlignCenter);
    loadCompanies();
}

void ZEBPermissionWM::loadCompanies()
{
    ZEBRequest* request = m_request.replace(
        ZEBApiSession::instance()->postMap(urlCompanyPlaceList(), ZEBApiBodies::companyPlaceList()));
    // The page is the context: a reply after it is gone reaches nothing.
    connect(request, &ZEBRequest::sendSignal, this, &ZEBPermissionWM::onCompanies);
}

void ZEBPermissionWM::onCompanies(const QJsonObject& reply, int status)
{
    // Any other answer leaves the page loading; the tabs and title bar stay usable.
    if (status != 200 || m_built)
        return;
    // An empty list still builds the page, with the way home as its only choice. In that case
    // m_loaded stays false and the company pop-up is emptied at once, without waiting for a click.
    const QList<ZEBResCompany> companies = ZEBCompanyList::fromReply(reply);
    if (!companies.isEmpty()) {
        m_companies = companies;
        m_loaded = true;
    } else {
        ZEBCompanyDialog::instance()->setCompanies({});
    }
    buildUi();
}

void ZEBPermissionWM::buildUi()
{
    // The flag is set before any widget is made, so a second call returns here. Calling this
    // before the answer has come builds the page for no company, and onCompanies() then ignores
    // the answer.
    if (m_built)
        return;
    m_built = true;
    // The loading label leaves with the old contents of the layout, so its pointer is cleared and
    // must not be used from here on.
    clearLayout(m_layout, true);
    m_loading = nullptr;
    const int n = m_companies.size();

    m_icon = ZEBPermissionPageFrame::picture(QStringLiteral("IMG_Warning"), 72, this);
    m_title = ZEBPermissionPageFrame::centredLabel(QString::fromUtf8("Mất quyền truy cập"),
                                                   QStringLiteral("font-size: 32px;color: #CCffffff;font-weight: bold;"),
                                                   this);
    m_title->setObjectName(QStringLiteral("title"));
    const QString lost = QString::fromUtf8("Bạn không còn quyền truy cập vào công ty hiện tại.");
    // The second sentence suggests another company, so it appears only when there are at least two
    // to choose from.
    const QString message =
        n < 2 ? lost
              : QStringLiteral(" ") + lost + QLatin1Char('\n')
                    + QString::fromUtf8("Vui lòng chuyển sang chế độ Gia đình hoặc công ty khác.");
    m_message = ZEBPermissionPageFrame::centredLabel(message, QStringLiteral("font-size: 18px;color: #80ffffff;"), this);
    m_message->setObjectName(QStringLiteral("message"));

    // first() needs a list that is not empty, hence the test on n. The outlined look chosen below
    // goes with the form for two or more companies.
    const QString switchTo = n > 0 ? QString::fromUtf8("Chuyển sang chế độ ") + m_companies.first().name() : QString();
    if (n == 0) {
        m_button = new ZEBButton(QString::fromUtf8("Trở về trang chủ"), ZEBButton::primary, 0, this);
        m_button->setFixedWidth(216);
    } else if (n == 1) {
        m_button = new ZEBButton(switchTo, ZEBButton::primary, 0, this);
        m_button->setFixedWidth(332);
    } else {
        m_button = new ZEBButton(switchTo, ZEBButton::secondary, 64, this);
        m_button->setFixedWidth(410);
    }
    ZEBPermissionPageFrame::styleButton(m_button, n >= 2);

    // The list form starts higher, at 202 instead of 342 pixels, to make room for the divider and
    // the list. The trailing stretch takes up whatever height is left.
    const bool withList = m_loaded && n >= 2;
    m_layout->addSpacing(n < 2 ? 342 : 202);
    m_layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_layout->addSpacing(24);
    m_layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_layout->addSpacing(24);
    m_layout->addWidget(m_message, 0, Qt::AlignHCenter);
    m_layout->addSpacing(n < 2 ? 24 : 40);
    m_layout->addWidget(m_button, 0, Qt::AlignHCenter);
    if (withList) {
        buildCompanyList();
        m_layout->addSpacing(24);
        m_layout->addWidget(m_divider, 0, Qt::AlignHCenter);
        m_layout->addSpacing(24);
        m_layout->addWidget(m_list, 0, Qt::AlignHCenter);
    }
    m_layout->addStretch();
    // The main button has no index of its own, so the lambda supplies 0, the company named on it.
    // With no companies, s_buttonClicked() turns that 0 into the null choice.
    connect(m_button, &QPushButton::clicked, this, [this]() { s_buttonClicked(0); });
}

// Makes the divider row and the list but leaves both out of the layout; buildUi() adds them right
// after this call, so it must run before those lines.
void ZEBPermissionWM::buildCompanyList()
{
    m_divider = new QWidget(this);
    m_divider->setObjectName(QStringLiteral("divider"));
    m_divider->setFixedSize(410, 22);
    m_divider->setAutoFillBackground(true);
    m_divider->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_divider);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* orLabel = new QLabel(QString::fromUtf8("Hoặc"), m_divider);
    orLabel->setStyleSheet(QStringLiteral("font-size: 16px;color: #80ffffff;"));
    orLabel->setAlignment(Qt::AlignCenter);
    orLabel->setMaximumWidth(76);
    row->addWidget(dividerLine(m_divider));
    row->addWidget(orLabel);
    row->addWidget(dividerLine(m_divider));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("companyList"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(20);
    m_list->setMouseTracking(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    // At 64 pixels a row, four rows take 256 of the 290 pixels and fit, while five need 320 and
    // have to scroll. This matches kRowsWithoutScrollBar, so row height, list height and that
    // constant should change together.
    m_list->setFixedSize(410, 290);
    // Both bars are always on but squeezed to nothing by their style sheets. The hover handlers
    // can then reveal the vertical one by changing its width alone, without touching the policy.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->horizontalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar {height:0px;}"));
    m_list->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar {width:0px;}"));
    // Company 0 is on the main button, so the list starts at 1 and holds one row fewer than there
    // are companies. Six companies give five rows, which is more than four, so the hover handlers
    // are connected; five companies give four rows and no handlers.
    const int rows = m_companies.size() - 1;
    for (int i = 1; i < m_companies.size(); ++i) {
        // The row carries its index in m_companies, not its position in the list, so its signal
        // can go straight to s_buttonClicked().
        auto* company = new ZEBCompanyPermission(m_companies.at(i).name(), i);
        connect(company, &ZEBCompanyPermission::sn_clicked, this, &ZEBPermissionWM::s_buttonClicked);
        if (rows > kRowsWithoutScrollBar) {
            QScrollBar* bar = m_list->verticalScrollBar();
            connect(company, &ZEBCompanyPermission::sn_Hover, bar,
                    [bar]() { bar->setStyleSheet(QStringLiteral("QScrollBar {width:6px;}")); });
            connect(company, &ZEBCompanyPermission::sn_leaveHover, bar,
                    [bar]() { bar->setStyleSheet(QStringLiteral("QScrollBar {width:0px;}")); });
        }
        // The item must be in the list before a widget can be set on it. The list then owns both
        // the item and the row widget, which is why the row is created without a parent.
        auto* item = new QListWidgetItem;
        m_items.append(item);
        m_list->addItem(item);
        item->setSizeHint(QSize(m_list->sizeHint().width(), 64));
        m_list->setItemWidget(item, company);
    }
}

void ZEBPermissionWM::s_buttonClicked(int index)
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The pop-up receives the full list before the signal goes out. Taking the record with the
    // non-const [] below detaches the page's list if it is shared, so the pointer refers to the
    // page's own copy.
    ZEBCompanyDialog::instance()->setCompanies(m_companies);
    // An index outside the list is reported like an empty list, as (null, -1), so receivers must
    // test the pointer before reading it.
    if (m_companies.isEmpty() || index < 0 || index >= m_companies.size()) {
        emit sn_clicked(nullptr, -1);
        return;
    }
    // The record in the page's own list: the receivers read it while they handle the signal, and a
    // page taken away meanwhile is deleted later, so it stays valid until then.
    emit sn_clicked(&m_companies[index], index);
}
