/*
 * Draws one row of the recordings timeline and starts the downloads asked from it. The constructor
 * builds either a spinner or a full row; the owner then fills a full row through setTimeText() and
 * setLinePosition(). Mouse events pass through the row's own event filter, which turns the
 * highlight on and off with the help of two pointers shared by all rows: the row pressed last and
 * the current one. The icon handlers check the device login and the download task, then start a
 * download or open a dialog, and tell the owner by signal which row was used.
 */
#include "ZEBComFullRecordItem.h"

#include "FramelessWindow.h"
#include "ZEBComFullRecordDownloadTask.h"
#include "ZEBComSDKPlayer.h"
#include "ZEBFullRecord.h"
#include "ZEBFullRecordDialogs.h"
#include "ZEBConfig.h"
#include "ZEBResourcePaths.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Both record times are parsed with this format. A string that does not match gives an invalid
// time, which prints as empty text.
const QString kDayTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kBright = QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.8); background-color: rgba(0,0,0,0%);"
                                       "margin-left: 0px;margin-right: 80px;font-size: 16px;}");
const QString kDim = QStringLiteral("QLabel {color : rgba(255, 255, 255, 0.5); background-color: rgba(0,0,0,0%);"
                                    "margin-left: 0px;margin-right: 80px;font-size: 16px;}");

// One pointer for the whole process, handed out by reference so that callers can set it. QPointer
// turns null when the row is destroyed, so a rebuilt list leaves no dangling row behind.
QPointer<ZEBComFullRecordItem>& pressed()
{
    static QPointer<ZEBComFullRecordItem> row;
    return row;
}

// Works like pressed(), but is set only by makeCurrent().
QPointer<ZEBComFullRecordItem>& current()
{
    static QPointer<ZEBComFullRecordItem> row;
    return row;
}

QToolButton* downloadButton(const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background-color: rgba(0,0,0,0%);}"));
    button->setIconSize(QSize(20, 20));
    button->setIcon(QIcon(imageHome(icon)));
    button->setFocusPolicy(Qt::NoFocus);
    QSizePolicy policy = button->sizePolicy();
    // A hidden button keeps its place, so the row does not shift when the highlight shows or hides
    // it.
    policy.setRetainSizeWhenHidden(true);
    button->setSizePolicy(policy);
    button->hide();
    return button;
}
} // namespace

ZEBComFullRecordItem* ZEBComFullRecordItem::pressedRow() { return pressed(); }
ZEBComFullRecordItem* ZEBComFullRecordItem::currentRow() { return current(); }

// A loading row leaves the labels and buttons null. The setters and highlight methods test for
// that, so they can be called on either kind of row.
ZEBComFullRecordItem::ZEBComFullRecordItem(QWidget* parent, bool loading, bool downloadAllowed, bool onCamera)
    : QWidget(parent)
    , m_loading(loading)
    , m_downloadAllowed(downloadAllowed)
    , m_onCamera(onCamera)
{
    if (loading)
        buildLoading();
    else
        buildNormal();
}

void ZEBComFullRecordItem::buildLoading()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(this);
    // The label owns the movie, so the animation ends with the row.
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), label);
    movie->setScaledSize(QSize(28, 28));
    label->setMovie(movie);
    label->setAlignment(Qt::AlignCenter);
    movie->start();
    layout->addWidget(label, 0, Qt::AlignCenter);
}

void ZEBComFullRecordItem::buildNormal()
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(7, 0, 10, 0);

    auto* lineCell = new QWidget(this);
    auto* lineLayout = new QGridLayout(lineCell);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    m_base = new QLabel(lineCell);
    m_base->setStyleSheet(QStringLiteral("margin-left:15px;border: none;background-color: rgba(0,0,0,0%);"));
    m_indicator = new QLabel(lineCell);
    m_indicator->setStyleSheet(QStringLiteral("border: none; margin-left:15px;background-color: rgba(0,0,0,0%);"));
    m_indicator->hide();
    // Both pictures share one grid cell. The indicator was created later and so lies on top,
    // covering the base line when shown.
    lineLayout->addWidget(m_base, 0, 0);
    lineLayout->addWidget(m_indicator, 0, 0);
    layout->addWidget(lineCell);

    m_time = new QLabel(this);
    m_time->setTextFormat(Qt::PlainText);
    m_time->setContentsMargins(5, 0, 0, 0);
    m_time->setStyleSheet(kDim);
    layout->addWidget(m_time);

    m_cloudButton = downloadButton(QStringLiteral("IMG_FullRecordDownload"), this);
    m_anrButton = downloadButton(QStringLiteral("IMG_FullRecordANR"), this);
    layout->addWidget(m_cloudButton);
    layout->addSpacing(20);
    layout->addWidget(m_anrButton);
    layout->addStretch();
    layout->addSpacing(5);
    // For a record on the camera this button is visible from the start, not only with the
    // highlight. In a cloud row it stays hidden.
    if (m_onCamera)
        m_anrButton->setVisible(m_downloadAllowed);
    connect(m_cloudButton, &QToolButton::clicked, this, &ZEBComFullRecordItem::cloudIconClicked);
    connect(m_anrButton, &QToolButton::clicked, this, &ZEBComFullRecordItem::anrIconClicked);
    // The row filters its own events, seeing them before its normal handling does. Only full rows
    // get here, so a loading row does not react to the mouse.
    installEventFilter(this);
}

// With the tag " Gate " and a start at 14:07:09, the name begins with "Gate-" and ends in
// "-140709". A tag that is empty or only blanks gives the stamp alone, without a leading dash.
QString ZEBComFullRecordItem::baseNameFor(const QString& nameTag, const QDateTime& start)
{
    const QString stamp = start.toString(QStringLiteral("ddMMyyyy-hhmmss"));
    const QString tag = nameTag.trimmed();
    return tag.isEmpty() ? stamp : tag + QLatin1Char('-') + stamp;
}

// Keeps what the download handlers need later, so it must run before a click can fetch the right
// record. The label drops the seconds: 08:05:30 to 08:10:00 reads "08:05 - 08:10", while the base
// name keeps them.
void ZEBComFullRecordItem::setTimeText(const QString& serial, const ZEBResRecord& record, int position)
{
    m_serial = serial;
    m_record = record;
    m_position = position;
    const QDateTime start = QDateTime::fromString(record.recordTimestamp, kDayTime);
    const QDateTime end = QDateTime::fromString(record.endTime, kDayTime);
    ZEBConfig* config = ZEBConfig::instance();
    m_baseName = baseNameFor(config ? config->cameraNameTag(serial) : QString(), start);
    if (m_time)
        m_time->setText(start.toString(QStringLiteral("hh:mm")) + QStringLiteral(" - ")
                        + end.toString(QStringLiteral("hh:mm")));
}

QString ZEBComFullRecordItem::timeText() const
{
    return m_time ? m_time->text() : QString();
}

// Loads the off and on pictures as a pair: LineCenter gives IMG_FullRecordLineCenterOff and
// IMG_FullRecordLineCenterOn. A kind that is neither start nor center counts as finish. The
// indicator ends up hidden, so a highlight has to be applied after this call.
void ZEBComFullRecordItem::setLinePosition(int kind)
{
    if (!m_base)
        return;
    const QString name = kind == LineStart ? QStringLiteral("Start") : kind == LineCenter ? QStringLiteral("Center")
                                                                                       : QStringLiteral("Finish");
    m_base->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_FullRecordLine%1Off").arg(name))));
    m_indicator->setPixmap(QPixmap(imageHome(QStringLiteral("IMG_FullRecordLine%1On").arg(name))));
    m_indicator->hide();
}

// Changes the text colour and the bright flag only; showHighlight() and hideHighlight() add the
// indicator and the cloud button.
void ZEBComFullRecordItem::setSelectedStyle(bool selected)
{
    if (!m_time)
        return;
    m_bright = selected;
    m_time->setStyleSheet(selected ? kBright : kDim);
}

void ZEBComFullRecordItem::showHighlight()
{
    if (!m_time)
        return;
    if (m_downloadAllowed)
        m_cloudButton->show();
    m_indicator->show();
    setSelectedStyle(true);
}

void ZEBComFullRecordItem::hideHighlight()
{
    if (!m_time)
        return;
    m_indicator->hide();
    m_cloudButton->hide();
    setSelectedStyle(false);
}

// Only moves the pointers and leaves the look of both rows alone. With no row pressed any more,
// the Leave event clears the hover highlight again, except on the current row.
void ZEBComFullRecordItem::makeCurrent()
{
    pressed() = nullptr;
    current() = this;
}

bool ZEBComFullRecordItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && m_time) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            FramelessWindow::closeTitlePopups();
            // Set before the pointer can leave: from here on, Leave keeps this row highlighted
            // until another row is pressed or one is made current.
            pressed() = this;
            showHighlight();
            break;
        case QEvent::Enter:
            if (pressed() != this)
                showHighlight();
            break;
        case QEvent::Leave:
            if (pressed() != this) {
                hideHighlight();
                // The current row gets its highlight back at once, so hovering over it and leaving
                // changes nothing.
                if (current() == this)
                    showHighlight();
            }
            break;
        default:
            break;
        }
    }
    // The event is not swallowed, so presses and hover still get their normal handling.
    return QWidget::eventFilter(watched, event);
}

// A login below 1 counts as none. If the screen has 0 and the task has 5 for this serial, the
// result is 5.
long ZEBComFullRecordItem::downloadLogin() const
{
    const long login = ZEBFullRecord::deviceLoginId();
    if (login >= 1)
        return login;
    return ZEBComFullRecordDownloadTask::instance()->loginIdFor(m_serial);
}

void ZEBComFullRecordItem::cloudIconClicked()
{
    const long login = downloadLogin();
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    if (task->isDownloading()) {
        // Returns before the signal, so a refused click does not select the row.
        ZEBFullRecordDialogs::busy(this);
        return;
    }
    if (m_onCamera) {
        // Without a device login the camera's record cannot be fetched at all.
        if (login < 1 || !m_record.deviceFile) {
            ZEBFullRecordDialogs::cameraOff(this);
            return;
        }
        task->startAnrDownload(login, *m_record.deviceFile, m_baseName, m_serial, 0);
    } else {
        task->startCloudDownload({m_record.file}, m_baseName);
    }
    emit onClickedItem(m_position);
}

void ZEBComFullRecordItem::anrIconClicked()
{
    const long login = downloadLogin();
    // The screen selects the row first, and its player starts the record.
    emit onClickedItem(m_position);
    // Checked after the signal, because the handle looked for is the one the player gets when it
    // starts this row. A position with no entry reads as 0 and is treated like a record that did
    // not play.
    if (login < 1 || !m_record.deviceFile || ZEBComSDKPlayer::playHandles().value(m_position, 0) < 1) {
        ZEBFullRecordDialogs::cameraOff(this);
        return;
    }
    ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
    const bool wasBusy = task->isDownloading();
    // The shared pointer is copied into the callback, so the file data outlives a change of the
    // row's record while the dialog is open.
    const std::shared_ptr<const H264_DVR_FILE_DATA> file = m_record.deviceFile;
    ZEBFullRecordDialogs::anrConfirm(this, [this, wasBusy, login, file] {
        ZEBComFullRecordDownloadTask* task = ZEBComFullRecordDownloadTask::instance();
        if (wasBusy) {
            ZEBFullRecordDialogs::busy(this);
            return;
        }
        task->cancel();
        task->startAnrDownload(login, *file, m_baseName, m_serial, 0);
    });
}
