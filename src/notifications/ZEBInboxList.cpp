#include "ZEBInboxList.h"

#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBInboxWidget.h"
#include "ZEBLazyRows.h"
#include "ZEBNotificationGroups.h"
#include "ZEBNotificationTimings.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBRowPacer.h"
#include "ZEBSpinner.h"
#include "ZEBTranslator.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

ZEBInboxList::ZEBInboxList(const ZEBResInboxList& page, const QList<ZEBResInbox>& letters, int unread, int selected,
                           QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_unread(qMax(0, unread))
    , m_selected(selected)
    , m_licence(ZEBApiSession::instance()->license())
{
    setObjectName(QStringLiteral("ZEBInboxList"));
    setFixedWidth(kWidth);
    for (const ZEBResInbox& letter : letters) {
        if (isNotificationTypeGroup2(letter.letterType))
            m_letters.append(letter);
    }
    const QString qss = loadQss(QStringLiteral("Setting"), QStringLiteral("Inbox"));
    if (!qss.isEmpty())
        setStyleSheet(qss);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft);
    auto* title = new QWidget(this);
    title->setFixedSize(kWidth, 48);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("inboxTitle"));
    m_title->setStyleSheet(QStringLiteral(
        "color: #CCffffff; font-size: 20px;font-weight: bold; background-color:#181819; padding-left: 24px;"));
    titleLayout->addWidget(m_title);
    layout->addWidget(title);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color: #1a1b1d;color: #0Dffffff;margin-bottom: 1px;"));
    layout->addWidget(line);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("inboxList"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    m_list->verticalScrollBar()->setSingleStep(20);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ZEBInboxList::valueScrollChange);
    connect(m_list, &QListWidget::itemClicked, this, &ZEBInboxList::clickInbox);
    layout->addWidget(m_list);
    showTitle();

    m_rows = new ZEBLazyRows(
        m_list, ZEBInboxWidget::kWidth, [this](int i) { return makeRow(i); }, [this](int) { return makePlaceholder(); },
        this);
    m_pacer = new ZEBRowPacer(this);
    connect(m_pacer, &ZEBRowPacer::tick, this, &ZEBInboxList::onValueCreated);
    connect(m_pacer, &ZEBRowPacer::finished, this, &ZEBInboxList::onBuilt);
    m_pacer->start(m_letters.size());
}

bool ZEBInboxList::isBuilding() const
{
    return m_pacer && m_pacer->isActive();
}

void ZEBInboxList::showTitle()
{
    m_title->setText(ZEBTranslator::instance()
                         ->translate(ZEBTranslator::Setting, QStringLiteral("lbl_number-inbox"))
                         .arg(m_unread));
}

QString ZEBInboxList::titleText() const
{
    return m_title->text();
}

QWidget* ZEBInboxList::makeRow(int index)
{
    auto* row = new ZEBInboxWidget(m_letters.at(index), index);
    if (index == m_selected)
        row->setSelected(true);
    return row;
}

QWidget* ZEBInboxList::makePlaceholder() const
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("rowPlaceholder"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    auto* inner = new QWidget(holder);
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setAutoFillBackground(true);
    inner->setStyleSheet(QStringLiteral("background-color: #18181A;border-radius: 3px;"));
    inner->setMaximumWidth(ZEBInboxWidget::kWidth);
    inner->setFixedHeight(kRowHeight);
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(inner);
    return holder;
}

void ZEBInboxList::onValueCreated(int index)
{
    if (index < m_letters.size())
        m_rows->append(kRowHeight);
}

bool ZEBInboxList::hasMorePages() const
{
    return m_page.currentPage > 0 && m_page.currentPage < m_page.pageTotal;
}

void ZEBInboxList::addFiller()
{
    int h = m_list->height() - (m_rows->rowsHeight() + 49);
    if (h <= 0)
        return;
    if (hasMorePages())
        h += 50;
    m_rows->addFiller(kWidth, h, false);
}

void ZEBInboxList::onBuilt()
{
    addFiller();
    if (m_pacer)
        m_pacer->deleteLater();
    if (m_selected != -1)
        selectRow(m_selected);
}

void ZEBInboxList::selectRow(int index)
{
    QListWidgetItem* item = m_rows->item(index);
    if (!item)
        return;
    // The row gets its widget now, so that it shows selected.
    m_rows->showAround(index);
    m_list->scrollToItem(item, QAbstractItemView::EnsureVisible);
    clickInbox(item);
}

void ZEBInboxList::valueScrollChange(int value)
{
    if (!m_windowQueued) {
        m_windowQueued = true;
        QTimer::singleShot(0, this, [this]() {
            m_windowQueued = false;
            m_rows->showAround(m_list->verticalScrollBar()->value() / kRowHeight);
        });
    }
    const int maximum = m_list->verticalScrollBar()->maximum();
    if (value == maximum && m_nextLoading && !m_loadingRowShown && !m_nextArrived && hasMorePages()) {
        m_rows->addLoadingRow(m_list->width(),
                              QLatin1String(kSpinnerMargins) + QStringLiteral("; background-color:transparent"));
        m_loadingRowShown = true;
    }
    if (value >= 0.7 * maximum && !m_nextLoading && hasMorePages()) {
        m_nextLoading = true;
        ZEBRequest* request = m_nextRequest.replace(ZEBApiSession::instance()->postJson(
            urlInboxLetterList(), ZEBApiBodies::letterList(m_page.currentPage + 1)));
        connect(request, &ZEBRequest::sendSignal, this, &ZEBInboxList::onNextPage);
    }
}

void ZEBInboxList::onNextPage(const QJsonObject& obj, int status)
{
    if (status != 200) {
        // This list asks for no further page: next page loading stays set.
        m_rows->removeLoadingRow();
        m_loadingRowShown = false;
        return;
    }
    m_nextArrived = true;
    m_rows->removeFiller();
    m_rows->removeLoadingRow();
    ZEBResponseData<ZEBResInboxList> envelope(obj);
    const ZEBResInboxList* page = envelope.first();
    // Pages only go forward: a reply that is not past the page shown ends the paging.
    const bool forward = page && page->currentPage > m_page.currentPage;
    m_nextLetters.clear();
    if (forward) {
        m_page = *page;
        for (const ZEBResInbox& letter : page->letters) {
            if (isNotificationTypeGroup2(letter.letterType))
                m_nextLetters.append(letter);
        }
    } else {
        m_page.pageTotal = m_page.currentPage;
    }
    envelope.deleteRecords();
    if (m_nextLetters.isEmpty()) {
        m_nextLoading = false;
        m_loadingRowShown = false;
        m_nextArrived = false;
        addFiller();
        return;
    }
    m_pacer = new ZEBRowPacer(this);
    connect(m_pacer, &ZEBRowPacer::tick, this, &ZEBInboxList::onValueCreatedLoadMore);
    connect(m_pacer, &ZEBRowPacer::finished, this, &ZEBInboxList::onNextPageBuilt);
    m_pacer->start(m_nextLetters.size());
}

void ZEBInboxList::onValueCreatedLoadMore(int index)
{
    if (index >= m_nextLetters.size())
        return;
    m_letters.append(m_nextLetters.at(index));
    onValueCreated(m_letters.size() - 1);
}

void ZEBInboxList::onNextPageBuilt()
{
    m_nextLoading = false;
    m_loadingRowShown = false;
    m_nextArrived = false;
    addFiller();
    m_nextLetters.clear();
    if (m_pacer)
        m_pacer->deleteLater();
}

void ZEBInboxList::clickInbox(QListWidgetItem* item)
{
    const int k = m_rows->indexOf(item);
    const int p = m_selected;
    m_clicked = k;
    if (k == p)
        m_selected = -1;
    else if (p >= 0 && m_letters.at(p).status == 0)
        m_letters[p].setStatus(101);
    if (k < 0 || k >= m_letters.size())
        return;
    emit clickedInbox(m_letters.at(k));
    if (m_selected >= 0) {
        if (auto* previous = qobject_cast<ZEBInboxWidget*>(m_rows->rowWidget(m_selected))) {
            previous->setSelected(false);
            previous->setRead(true);
        }
        if (m_letters.at(m_selected).status == 101) {
            // Never below 0: the service's count may lag behind the list.
            m_unread = qMax(0, m_unread - 1);
            showTitle();
            m_letters[m_selected].setStatus(1);
        }
    }
    if (auto* row = qobject_cast<ZEBInboxWidget*>(m_rows->rowWidget(k))) {
        m_selected = k;
        row->setSelected(true);
    }
    // Every click is reported; the reply tells nothing the list needs.
    ZEBApiSession::instance()->postJson(urlInboxStatusUpdate(), ZEBApiBodies::letterStatusUpdate({m_letters.at(k).id}));
}
