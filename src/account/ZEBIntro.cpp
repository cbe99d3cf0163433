/*
 * Runs the start-up jobs behind a progress bar and then asks, through snchangePage, to leave for
 * the next page. The constructor starts a timer and three jobs: choosing the next page, asking for
 * a newer version and settling a stored login. Each job sets its own flag, and updateProgressbar
 * polls the flags on every tick. Their connections are collected in m_pending so that the last
 * tick can cut them. An offered update keeps m_versionAnswered false, which blocks the automatic
 * way out and leaves the decision to the skip button.
 */
#include "ZEBIntro.h"

#include "IntroThread.h"
#include "ZEBAccountTexts.h"
#include "ZEBAccountTimings.h"
#include "ZEBApiBodies.h"
#include "ZEBApiSession.h"
#include "ZEBApiUrls.h"
#include "ZEBButton.h"
#include "ZEBComVTabBar.h"
#include "ZEBLastView.h"
#include "ZEBLoginBase.h"
#include "ZEBPageView.h"
#include "ZEBPlainTextEdit.h"
#include "ZEBProgressbar.h"
#include "ZEBResLogin.h"
#include "ZEBResourcePaths.h"
#include "ZEBResponseData.h"
#include "ZEBSessionReset.h"
#include "ZEBSessionToken.h"
#include "ZEBSettingsStore.h"

#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char* const kNotesStyle =
    "QPlainTextEdit {color:rgba(255, 255, 255, 0.5);background:#202124;font-size: 16px;font-weight: normal;"
    "font-style: normal;border:0px;}QScrollBar:vertical {background: #1a1b1d;width: 6px;border: 2px solid #28292c;"
    "margin: 0px 0px 0px 0px;}QScrollBar::handle:vertical {background: rgba(255, 255, 255, 0.3);width:2px;"
    "border-radius: 0px;margin: 3px 0px 0px 0px;}QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
    "{background: #28292c;}";
} // namespace

ZEBIntro::ZEBIntro(ZEBPageView* owner)
    : ZEBScreenBase(nullptr)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("ZEBIntro"));
    // From here on every call carries the stored session.
    restoreSessionToken();
    // Before the timer starts and the requests go out, because their handlers use the widgets
    // created here.
    buildUi();

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ZEBIntro::updateProgressbar);
    m_timer->start(ZEBAccountTimings::progressTickMs());

    auto* thread = new IntroThread;
    // Freed whatever becomes of the intro.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The thread emits finished from its own side; with this object as receiver the slot is queued
    // to the GUI thread, the only one where the next page's widgets may be built.
    m_pending << connect(thread, &QThread::finished, this, &ZEBIntro::chooseNextPage);
    thread->start(QThread::InheritPriority);

    sendVersionCheck();
    checkSession();
}

// Builds both forms at once: the plain intro in the left column and, hidden until showUpdatePanel,
// the update texts, buttons and release notes.
void ZEBIntro::buildUi()
{
    m_leftColumn = new QWidget(this);
    m_leftColumn->setObjectName(QStringLiteral("introLeftColumn"));
    m_leftLayout = new QVBoxLayout(m_leftColumn);
    m_leftLayout->setContentsMargins(0, 0, 0, 0);
    m_leftLayout->setSpacing(0);

    m_progress = new ZEBProgressbar(m_leftColumn);
    m_progress->setObjectName(QStringLiteral("introProgress"));
    // The bar's maximum is also the tick at which updateProgressbar stops waiting.
    m_progress->setRange(0, ZEBAccountTimings::kProgressTicks);
    m_logo = new QLabel(m_leftColumn);
    m_logo->setObjectName(QStringLiteral("introLogo"));
    m_logo->setFixedSize(128, 165);
    m_logo->setScaledContents(true);
    m_logo->setPixmap(QPixmap(imageUser(QStringLiteral("IMG_Logo"))));
    m_updateTitle = new QLabel(m_leftColumn);
    m_updateTitle->setObjectName(QStringLiteral("updateTitle"));
    m_updateTitle->setStyleSheet(QStringLiteral("font-size: 18px;font-weight: 500;color: #CCffffff"));
    m_updateTitle->hide();
    m_updateVersion = new QLabel(m_leftColumn);
    m_updateVersion->setObjectName(QStringLiteral("updateVersionText"));
    m_updateVersion->setTextFormat(Qt::PlainText);
    m_updateVersion->setStyleSheet(QStringLiteral("font-size: 16px;font-weight: normal;color: #80ffffff;"));
    m_updateVersion->hide();
    m_editionLabel = ZEBAccountTexts::makeEditionLabel(m_leftColumn);
    m_editionLabel->setContentsMargins(22, 0, 0, 16);

    m_skipButton = new ZEBButton(ZEBAccountTexts::user(QStringLiteral("btn_skip")), ZEBButton::secondary, 0, m_leftColumn);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setFixedSize(120, 48);
    m_skipButton->setStyleSheet(QStringLiteral(
        "QPushButton:!enabled{border:1px solid rgba(255, 255, 255, 0.1);background:#202124;};font-size: 18px;"
        "font-weight: 500;"));
    m_skipButton->hide();
    m_downloadButton = new ZEBButton(QString::fromUtf8("Tải xuống"), ZEBButton::primary, 0, m_leftColumn);
    m_downloadButton->setObjectName(QStringLiteral("downloadButton"));
    m_downloadButton->setFixedSize(120, 48);
    m_downloadButton->setStyleSheet(QStringLiteral("font-size: 18px;font-weight: 500;"));
    m_downloadButton->hide();
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(m_downloadButton);
    m_buttonRow->addSpacing(15);
    m_buttonRow->addWidget(m_skipButton, 0, Qt::AlignHCenter);

    m_leftLayout->addWidget(m_progress, 0, Qt::AlignTop);
    // Must stay the second item of this layout: switchToUpdateForm looks for it at index 1 to move
    // the content to the top.
    m_leftLayout->addStretch();
    m_leftLayout->addWidget(m_logo, 0, Qt::AlignHCenter);
    m_leftLayout->addSpacing(32);
    m_leftLayout->addWidget(m_updateTitle, 0, Qt::AlignHCenter);
    m_leftLayout->addSpacing(12);
    m_leftLayout->addWidget(m_updateVersion, 0, Qt::AlignHCenter);
    m_leftLayout->addSpacing(34);
    m_leftLayout->addLayout(m_buttonRow);
    m_leftLayout->addStretch();
    m_leftLayout->addWidget(m_editionLabel, 0, Qt::AlignBottom | Qt::AlignLeft);

    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("introSeparator"));
    m_separator->setFrameShape(QFrame::HLine);
    // One pixel wide and much taller, so this frame appears as a vertical line in spite of its
    // HLine shape.
    m_separator->setFixedWidth(1);
    m_separator->setFixedHeight(height() + 50);
    m_separator->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0.05);color: #0Dffffff;"));
    m_separator->hide();

    m_rightPanel = new QWidget(this);
    m_rightPanel->setObjectName(QStringLiteral("introRightPanel"));
    m_rightPanel->setContentsMargins(30, 28, 0, 32);
    m_rightLayout = new QVBoxLayout(m_rightPanel);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_releaseTitle = new QLabel(m_rightPanel);
    m_releaseTitle->setObjectName(QStringLiteral("releaseTitle"));
    // The title comes from the service's reply; plain text keeps any markup in it from being
    // rendered.
    m_releaseTitle->setTextFormat(Qt::PlainText);
    m_releaseTitle->setStyleSheet(QStringLiteral("color:rgba(255, 255, 255, 0.8);font-size: 18px;"));
    m_releaseNotes = new ZEBPlainTextEdit(m_rightPanel);
    m_releaseNotes->setObjectName(QStringLiteral("releaseNotes"));
    m_releaseNotes->setReadOnly(true);
    m_releaseNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_releaseNotes->viewport()->setCursor(Qt::ArrowCursor);
    m_releaseNotes->document()->setDocumentMargin(0);
    m_releaseNotes->setViewMargins(0, 0, 30, -10);
    m_releaseNotes->setStyleSheet(QLatin1String(kNotesStyle));
    m_rightLayout->addWidget(m_releaseTitle);
    m_rightLayout->addWidget(m_releaseNotes);
    m_rightPanel->hide();

    m_layout = new QHBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    // While the right panel is hidden the left column takes the full width. With both shown, the
    // factors 71 and 100 give the left about 71/171, or 42 percent.
    m_layout->addWidget(m_leftColumn, 71);
    m_layout->addWidget(m_separator);
    m_layout->addWidget(m_rightPanel, 100);
    setLayout(m_layout);
}

void ZEBIntro::showEvent(QShowEvent* event)
{
    ZEBScreenBase::showEvent(event);
    // Clicks and the Tab key cannot give this button the focus, which switchToUpdateForm puts on
    // the download button.
    m_skipButton->setFocusPolicy(Qt::NoFocus);
}

void ZEBIntro::chooseNextPage()
{
    // A second call would build another page and hand it to the owner.
    if (m_nextPageReady)
        return;
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    const QString token = store->stringValue(store->keyToken(), QString());
    const bool remember = store->boolValue(store->keyRememberMe(), true);
    if (m_owner) {
        // Home needs both a stored token and the wish to be remembered; if either is missing, the
        // login page is next.
        if (!token.isEmpty() && remember)
            m_owner->setNextPage(new ZEBComVTabBar(nullptr), ZEBPageView::PageHome);
        else
            m_owner->setNextPage(new ZEBLoginBase(m_owner), ZEBPageView::PageLogin);
    }
    // Set last, once the page has been handed over, because this flag lets a tick or the skip
    // button switch pages. It is set without an owner too.
    m_nextPageReady = true;
}

void ZEBIntro::sendVersionCheck()
{
    ZEBRequest* request = ZEBApiSession::instance()->postMap(urlVersionCheck(), ZEBApiBodies::versionCheck());
    m_pending << connect(request, &ZEBRequest::sendSignal, this,
                         [this](const QJsonObject& obj, int status) { onVersionReply(obj, status); });
}

// Handles the answer to the version check. The offer is considered only when the status is good
// and the result is true. It points into the envelope's records, so deleteRecords has to wait
// until the last use of it.
void ZEBIntro::onVersionReply(const QJsonObject& obj, int status)
{
    ZEBResponseData<ZEBResAppVersion> envelope(obj);
    const ZEBResAppVersion* offer = isStatusOk(status) && envelope.result ? envelope.first() : nullptr;
    if (offer) {
        if (offer->newVersion)
            showUpdatePanel(*offer);
        if (!offer->newLicense.isEmpty())
            lastViewSave(offer->newLicense, QStringLiteral("1"), QStringLiteral("1"));
    }
    envelope.deleteRecords();
    // With the panel up the flag stays false, so no tick can leave the page while the user is
    // deciding.
    if (!m_updatePanelShown && isStatusOk(status))
        m_versionAnswered = true;
}

// The link comes from the service, and openUrl would start whatever program the system has
// registered for its scheme. A file path or mail address is therefore refused, as is a web scheme
// without a host; strict parsing rejects a malformed link instead of repairing it.
bool ZEBIntro::openWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

void ZEBIntro::showUpdatePanel(const ZEBResAppVersion& offer)
{
    // Read by onVersionReply as soon as this method returns.
    m_updatePanelShown = true;
    m_separator->show();
    m_rightPanel->show();
    m_editionLabel->show();
    // Only the bar is hidden: the timer goes on counting, so the wait for the other replies still
    // ends at the last tick.
    m_progress->hide();
    m_updateTitle->show();
    m_updateVersion->show();

    m_updateTitle->setText(QString::fromUtf8("Đã có bản cập nhật"));
    m_releaseTitle->setText(offer.releaseTitle);
    m_updateVersion->setText(QString::fromUtf8("Phiên bản %1 đã sẵn sàng để tải\nxuống.").arg(offer.lastVersion));
    m_releaseNotes->setPlainText(offer.releaseBody);
    switchToUpdateForm();

    // The buttons are the user's way on: they keep working after the wait for replies has ended.
    const QString link = offer.appLink;
    m_skipButton->show();
    m_downloadButton->show();
    // The lambda holds its own copy of the link, because the offer is deleted soon after this
    // method returns, long before a click.
    connect(m_downloadButton, &QPushButton::clicked, this, [link]() { openWebLink(link); });
    if (offer.updateRequired) {
        // A required update leaves the skip button disabled and unconnected, so downloading is the
        // only action offered.
        m_skipButton->setEnabled(false);
    } else {
        connect(m_skipButton, &QPushButton::clicked, this, [this]() {
            // A click that comes before both flags are set does nothing and is not remembered; the
            // user has to click again.
            if (m_loginSettled && m_nextPageReady)
                switchPage();
        });
    }
}

void ZEBIntro::switchToUpdateForm()
{
    m_leftLayout->setContentsMargins(65, 40, 0, 26);
    // The stretch under the progress bar centred the logo; the update form starts at the top.
    QLayoutItem* stretch = m_leftLayout->itemAt(1);
    // The type check matters because, once the stretch is gone, index 1 is the logo, which must
    // not be removed.
    if (stretch && stretch->spacerItem()) {
        m_leftLayout->removeItem(stretch);
        // removeItem only takes the item out of the layout; freeing it is up to the caller.
        delete stretch;
    }
    m_editionLabel->setContentsMargins(0, 0, 0, 16);
    m_logo->setPixmap(QPixmap(imageUser(QStringLiteral("IMG_Logo_Mini"))));
    // The label scales its contents, so with the old 128 x 165 size the small logo would be
    // stretched.
    m_logo->setFixedSize(88, 88);
    m_leftLayout->setAlignment(m_logo, Qt::AlignTop | Qt::AlignLeft);
    m_leftLayout->setAlignment(m_updateTitle, Qt::AlignTop | Qt::AlignLeft);
    m_leftLayout->setAlignment(m_updateVersion, Qt::AlignTop | Qt::AlignLeft);
    m_leftLayout->setAlignment(m_buttonRow, Qt::AlignTop | Qt::AlignLeft);
    // Undoes the centring given in buildUi, so the skip button sits beside the download button.
    m_buttonRow->setAlignment(m_skipButton, Qt::Alignment());
    m_leftLayout->setAlignment(m_editionLabel, Qt::AlignBottom | Qt::AlignLeft);
    m_downloadButton->setFocus();
}

// Settles the stored login. With a remembered login or no token there is nothing to end, and the
// flag is set at once. Otherwise the session is signed out at the service, using the token
// restored in the constructor, and onSignOutReply sets the flag.
void ZEBIntro::checkSession()
{
    ZEBSettingsStore* store = ZEBSettingsStore::instance();
    const bool remember = store->boolValue(store->keyRememberMe(), false);
    const QString token = store->stringValue(store->keyToken(), QString());
    if (remember || token.isEmpty()) {
        m_loginSettled = true;
        return;
    }
    ZEBRequest* request = ZEBApiSession::instance()->postMap(urlSignOut(), ZEBApiBodies::signOut());
    m_pending << connect(request, &ZEBRequest::sendSignal, this,
                         [this](const QJsonObject& obj, int status) { onSignOutReply(obj, status); });
}

void ZEBIntro::onSignOutReply(const QJsonObject& obj, int status)
{
    // Only a JSON true counts: a missing key or the string "true" does not compare equal. The
    // saved login is cleared only after this confirmation, and any other answer changes nothing.
    if (isStatusOk(status) && obj.value(QStringLiteral("result")) == QJsonValue(true)) {
        clearSavedLogin();
        m_loginSettled = true;
    }
}

// Fills the bar even when the page leaves early. repaint draws at once, where a normal update
// would wait for the event loop and the full bar would be hidden before it was seen.
void ZEBIntro::finishBar()
{
    if (m_progress->value() != m_progress->maximum())
        m_progress->setValue(m_progress->maximum());
    m_progress->repaint();
    m_timer->stop();
    m_progress->hide();
}

void ZEBIntro::switchPage()
{
    // Both a tick and a click on skip can get here; the flag makes sure the signal is emitted
    // once.
    if (m_switched)
        return;
    m_switched = true;
    emit snchangePage();
}

void ZEBIntro::updateProgressbar()
{
    ++m_ticks;
    if (!m_progress)
        return;
    m_progress->setValue(m_ticks);
    // The comparison is strict, so the earliest tick that can leave is kIntroMinimumTicks + 1,
    // however fast the answers were. This test precedes the one for the last tick, so if
    // everything is ready on that tick the page still switches.
    if (m_nextPageReady && m_versionAnswered && m_loginSettled && m_ticks > ZEBAccountTimings::kIntroMinimumTicks) {
        finishBar();
        switchPage();
        return;
    }
    if (m_ticks >= m_progress->maximum()) {
        // Replies still to come are dropped; the update panel's buttons stay usable.
        for (const QMetaObject::Connection& connection : qAsConst(m_pending))
            disconnect(connection);
        // Also stops the timer, so this branch runs once. No page switch follows here.
        finishBar();
    }
}
