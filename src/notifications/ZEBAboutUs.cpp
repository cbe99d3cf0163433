/*
 * Fills a settings page with HTML fetched from the service. reload() swaps the content for a
 * spinner and hides the heading, then resetScreen() sends the request; onPage() clears the content
 * and, given usable HTML, builds the browser and brings the heading back. What changes with a load
 * sits in one content layout below the heading, so clearContent() can empty it without touching
 * the frame built by the constructor.
 */
#include "ZEBAboutUs.h"

#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBPageParts.h"
#include "ZEBSpinner.h"
#include "ZEBWebLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SelfTextBrowser::SelfTextBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // With openLinks off a click still emits anchorClicked but the browser keeps its document,
    // which leaves the click to openWebLink().
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openWebLink(url.toString()); });
}

// Replaces QTextBrowser's own lookup, which can read local files; an invalid QVariant means the
// resource has no data.
QVariant SelfTextBrowser::loadResource(int, const QUrl&)
{
    return QVariant();
}

ZEBAboutUs::ZEBAboutUs(QWidget* parent)
    : ZEBSettingPage(parent)
{
    setObjectName(QStringLiteral("ZEBAboutUs"));
    auto* page = new QHBoxLayout(this);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 0);
    page->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* body = new QWidget(this);
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("background-color: #111113; border:none;"));
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    page->addWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title = makePageTitle(QStringLiteral("KLV Camera"), body);
    layout->addWidget(m_title);
    m_separator = makePageSeparator(body);
    layout->addWidget(m_separator);
    layout->addSpacing(10);
    auto* content = new QWidget(body);
    content->setObjectName(QStringLiteral("aboutContent"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    layout->addWidget(content);
}

bool ZEBAboutUs::isTitleShown() const
{
    return !m_title->isHidden();
}

void ZEBAboutUs::clearContent()
{
    m_accessPage = nullptr;
    clearLayout(m_contentLayout);
    m_browser = nullptr;
}

void ZEBAboutUs::reload()
{
    m_loading = true;
    clearContent();
    m_contentLayout->addWidget(makeSpinner(kLargeSpinner, QLatin1String(kSpinnerMargins)), 0, Qt::AlignCenter);
    m_title->hide();
    m_separator->hide();
    resetScreen();
}

// Called without reload(), this leaves the present content up until the reply comes.
void ZEBAboutUs::resetScreen()
{
    m_inFlight = true;
    ZEBRequest* request = m_request.replace(ZEBApiSession::instance()->get(urlIntroductionPage()));
    connect(request, &ZEBRequest::sendSignalHeader, this, &ZEBAboutUs::onPage);
}

void ZEBAboutUs::cancelRequests()
{
    m_request.drop();
    clearContent();
    m_loading = false;
    m_inFlight = false;
}

void ZEBAboutUs::showAccessState(QWidget* page)
{
    // Must come first: it runs clearContent(), which resets m_accessPage and empties the layout
    // the new page is about to join.
    cancelRequests();
    m_accessPage = page;
    m_contentLayout->addWidget(page);
    page->show();
}

void ZEBAboutUs::onPage(const QMap<QString, QString>&, const QJsonObject& obj, int status)
{
    clearContent();
    m_loading = false;
    const QString html = obj.value(QLatin1String("response")).toString();
    // After reload() the heading is still hidden at this point, and returning here keeps it so.
    if (status != 200 || html.isEmpty())
        return;
    auto* scroll = new QScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(0);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setAlignment(Qt::AlignTop);
    m_browser = new SelfTextBrowser(inner);
    m_browser->setObjectName(QStringLiteral("aboutBrowser"));
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The size is taken from the page as the reply arrives and stays fixed afterwards. A page 700
    // high gives 620, and one under 80 gives 0, not a negative height.
    m_browser->setFixedSize(width(), qMax(0, height() - 80));
    m_browser->setStyleSheet(
        QStringLiteral("color: #80ffffff;padding-left: 20px;padding-top: 0px;padding-right: 370px;"));
    m_browser->setHtml(html);
    m_browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    innerLayout->addWidget(m_browser);
    // The scroll area now owns inner and the browser in it; when they are destroyed, m_browser, a
    // QPointer, turns null by itself.
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    m_contentLayout->addWidget(scroll);
    m_title->show();
    m_separator->show();
    m_inFlight = false;
}
