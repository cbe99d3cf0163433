/*
 * Stacks three panels in one grid cell of a status bar and lets the download task's signals choose
 * which one is visible. The task drives the bar through started, progress, succeeded and failed;
 * the bar's links and close button call back into the task's retry() and cancel(). The current bar
 * is held by a guarded pointer and built on demand, so a reset only has to drop it. The close
 * button's text doubles as state: it tells a close during a download from a close after the
 * outcome.
 */
#include "ZEBComFullRecordDownloadBar.h"

#include "ZEBComFullRecordCircleProgress.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBNotificationSystem.h"
#include "ZEBQLabel.h"
#include "ZEBResourcePaths.h"
#include "ZEBTranslator.h"
#include "media/VideoFrameWidget.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

namespace {
// The guarded pointer turns null when the bar is destroyed along with a parent widget, so
// instance() builds a new one instead of returning a dangling pointer.
QPointer<ZEBComFullRecordDownloadBar>& current()
{
    static QPointer<ZEBComFullRecordDownloadBar> bar;
    return bar;
}

QString translated(const char* key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::FullRecord, QLatin1String(key));
}

const QString kTextStyle = QStringLiteral("QLabel {font-size: 14px;padding-left:10px;color : rgba(255, 255, 255, 0.8);}");
const QString kLinkStyle = QStringLiteral("QLabel {font-size: 14px;color : #4099F9;}");

QLabel* image(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The resource carries its pixel ratio: shown as it is, it keeps its 20 px.
    label->setPixmap(QPixmap(imageHome(name)));
    return label;
}

QLabel* text(const QString& value, QWidget* parent)
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(kTextStyle);
    return label;
}

ZEBQLabel* link(const QString& value)
{
    // Made without a parent: adding it to a panel's layout hands it to that panel, which then owns
    // it.
    auto* label = new ZEBQLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(value);
    label->setStyleSheet(kLinkStyle);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

QHBoxLayout* panelLayout(QWidget* panel)
{
    auto* layout = new QHBoxLayout(panel);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(10);
    return layout;
}
} // namespace

ZEBComFullRecordDownloadBar* ZEBComFullRecordDownloadBar::instance()
{
    if (!current())
        current() = new ZEBComFullRecordDownloadBar;
    return current();
}

void ZEBComFullRecordDownloadBar::closeAndReset()
{
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    if (ZEBComFullRecordDownloadBar* bar = current().data()) {
        // Cleared before anything else, so a call to instance() from here on builds a new bar and
        // cannot return the one waiting for deletion.
        current() = nullptr;
        // The signed-out session's bar neither shows nor follows the task again: it goes, and the
        // page container's layout lets go of it with it.
        task->disconnect(bar);
        bar->hide();
        bar->deleteLater();
    }
    // Runs after the disconnect, so the signals sent by the cancel inside it no longer reach the
    // old bar. It also runs when no bar was ever built, because the task can hold a login or a
    // queue of its own.
    task->resetSession();
}

ZEBComFullRecordDownloadBar::ZEBComFullRecordDownloadBar()
{
    setMinimumHeight(48);
    setStyleSheet(QStringLiteral("QStatusBar{background: #33353a;}QStatusBar::item {border: none;}"));
    setSizeGripEnabled(false);
    if (layout())
        layout()->setContentsMargins(0, 0, 0, 0);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("downloadClose"));
    m_close->setStyleSheet(QStringLiteral("QToolButton {border: none;font-size: 14px;padding-right: 2px;color: rgba(255, "
                                          "255, 255, 0.5);background-color: rgba(0,0,0,0%);}"));

    auto* container = new QWidget(this);
    auto* stack = new QGridLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);

    m_inProgress = new QWidget(container);
    QHBoxLayout* progress = panelLayout(m_inProgress);
    auto* ringCell = new QWidget(m_inProgress);
    auto* ringLayout = new QGridLayout(ringCell);
    ringLayout->setSpacing(0);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    m_ring = new ZEBComFullRecordCircleProgress(ringCell);
    ringLayout->addWidget(m_ring, 0, 0, Qt::AlignCenter);
    // Same cell as the ring, and added after it, so the icon lies centred on top of the arc.
    ringLayout->addWidget(image(QStringLiteral("IMG_FullRecordDL"), ringCell), 0, 0, Qt::AlignCenter);
    progress->addWidget(ringCell);
    progress->addWidget(text(translated("download_inprogress"), m_inProgress));

    m_success = new QWidget(container);
    QHBoxLayout* success = panelLayout(m_success);
    success->addWidget(image(QStringLiteral("IMG_FullRecordDLSuccess"), m_success));
    success->addWidget(text(translated("download_successed"), m_success));
    m_open = link(translated("download_open"));
    success->addWidget(m_open);

    m_failed = new QWidget(container);
    QHBoxLayout* failed = panelLayout(m_failed);
    failed->addWidget(image(QStringLiteral("IMG_FullRecordDLFailed"), m_failed));
    failed->addWidget(text(translated("download_failed"), m_failed));
    m_retry = link(translated("download_retry"));
    failed->addWidget(m_retry);

    // All three share cell 0,0 and showPanel() hides two of them, so the text starts at the same
    // left edge in each state.
    for (QWidget* panel : {m_inProgress, m_success, m_failed})
        stack->addWidget(panel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    addWidget(container, 0);
    addPermanentWidget(m_close);
    showPanel(m_inProgress);

    connect(m_open, &ZEBQLabel::clicked, this, &ZEBComFullRecordDownloadBar::openFile);
    connect(m_retry, &ZEBQLabel::clicked, this, &ZEBComFullRecordDownloadBar::retryDownload);
    connect(m_close, &QToolButton::clicked, this, &ZEBComFullRecordDownloadBar::close);
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    connect(task, &ZEBComFullRecordDownloadTask::started, this, &ZEBComFullRecordDownloadBar::showInProgress);
    connect(task, &ZEBComFullRecordDownloadTask::progress, this, &ZEBComFullRecordDownloadBar::setProgress);
    connect(task, &ZEBComFullRecordDownloadTask::succeeded, this, &ZEBComFullRecordDownloadBar::showSuccess);
    connect(task, &ZEBComFullRecordDownloadTask::failed, this, &ZEBComFullRecordDownloadBar::showFailed);
    // Never shown: it only stands for the bar when the device SDK asks which window a login is for.
    m_loginWindow = new VideoFrameWidget(this);
    m_loginWindow->setFixedSize(1, 1);
    m_loginWindow->hide();
    hide();
}

long ZEBComFullRecordDownloadBar::loginWindowId() const
{
    return long(m_loginWindow->videoWindowId());
}

void ZEBComFullRecordDownloadBar::showPanel(QWidget* panel)
{
    for (QWidget* each : {m_inProgress, m_success, m_failed})
        each->setVisible(each == panel);
}

// These three read the panel's own hidden flag, not isVisible(), which would be false for each
// panel while the bar itself is hidden.
bool ZEBComFullRecordDownloadBar::isInProgressShown() const { return !m_inProgress->isHidden(); }
bool ZEBComFullRecordDownloadBar::isSuccessShown() const { return !m_success->isHidden(); }
bool ZEBComFullRecordDownloadBar::isFailedShown() const { return !m_failed->isHidden(); }

// The only handler of a task signal that shows the bar. The others just swap panels, so a bar the
// user has closed stays closed when a late outcome arrives.
void ZEBComFullRecordDownloadBar::showInProgress()
{
    show();
    showPanel(m_inProgress);
    m_close->setText(QStringLiteral("Hủy"));
    m_close->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_close->setIconSize(QSize(0, 0));
}

void ZEBComFullRecordDownloadBar::setCloseIconLook()
{
    // The empty text matters beyond the look: close() reads it to know that no cancel notice is
    // due.
    m_close->setText(QString());
    m_close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_close->setIcon(QIcon(imageHome(QStringLiteral("IMG_DeleteSmall"))));
    m_close->setIconSize(QSize(32, 32));
}

void ZEBComFullRecordDownloadBar::showSuccess()
{
    showPanel(m_success);
    setCloseIconLook();
}

void ZEBComFullRecordDownloadBar::showFailed()
{
    showPanel(m_failed);
    setCloseIconLook();
}

void ZEBComFullRecordDownloadBar::setProgress(int percent)
{
    m_ring->setProgress(percent);
}

void ZEBComFullRecordDownloadBar::openFile()
{
    // Opens the folder, not the recording itself. downloadsFolder() creates the folder again if it
    // was removed since the download.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ZEBComFullRecordDownloadTask::downloadsFolder()));
}

// Hides QWidget::close(), which is not virtual: a call through a QWidget pointer does not come
// here and cancels nothing.
void ZEBComFullRecordDownloadBar::close()
{
    // The label set by showInProgress() has three characters, so the notice appears; after success
    // or failure the text is empty and the bar closes silently. A cloud retry does not emit
    // started(), so its text stays empty too.
    if (m_close->text().size() > 1) {
        ZEBNotificationSystem::instance()->showNotificationSystem(translated("download_noti_title"),
                                                                  translated("download_noti_content"), 1, 5);
    }
    // Hidden before the cancel: cancelling a running cloud download emits failed(), and
    // showFailed() then changes the panel of a bar that is already out of sight.
    hide();
    ZEBComFullRecordDownloadTask::instance()->cancel();
}

void ZEBComFullRecordDownloadBar::retryDownload()
{
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    // Can fail before it returns, for example when the output file cannot be created; showFailed()
    // has then already run, which is why the state is tested afterwards. With nothing to retry,
    // both tests are false and the panel stays as it is.
    task->retry();
    // The close button keeps the look it had; a retry that failed at once keeps its failure look.
    if (task->isDownloading() || task->isLoggingIn())
        showPanel(m_inProgress);
}
