/*
 * Drives one moment card's picture area, where at most one of the thumbnail, local video, spinner
 * and two error pages is meant to be visible. An event clip goes from startMotion through
 * loginAndPlay and searchAndPlay to onSearchDone, with a detour through onLoginFinished when the
 * camera has no login yet. m_loading, m_waitingLogin and m_generation decide whether a late answer
 * still counts, so each step checks them before acting. The playing clip is registered in the
 * shared ZEBMotionList, and starting one stops whatever played before. Recordings skip all this
 * and are toggled by startRecord on a QMediaPlayer.
 */
#include "ZEBPlayerView.h"

#include "FramelessWindow.h"
#include "ZEBButton.h"
#include "ZEBButtonPlay.h"
#include "ZEBConfig.h"
#include "ZEBImageUrl.h"
#include "ZEBModelCameraDetails.h"
#include "ZEBMomentEntry.h"
#include "ZEBMotionList.h"
#include "ZEBPlayerBar.h"
#include "ZEBQVideoWidget.h"
#include "ZEBMomentsImage.h"
#include "ZEBSdkPlayback.h"
#include "ZEBTranslator.h"
#include "media/VideoFrameWidget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QMenu>
#include <QMovie>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The most records one search can bring back: it sizes the worker's buffer and caps the reported
// count.
constexpr int kFileCapacity = 100;
// Seconds, used by searchWindow when the event carries 0 for the matching value.
constexpr int kDefaultBefore = 600;
constexpr int kDefaultAfter = 600;
constexpr int kDefaultLength = 30;

QString moments(const QString& key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Moments, key);
}

QString overlayStyle()
{
    return QStringLiteral("background-color: #1a1b1d");
}
} // namespace

// Returned by reference so that a caller can change the limit. searchAndPlay reads it once per
// search, so a change applies from the next search on.
int& ZEBPlayerView::findWaitMs()
{
    static int wait = 4000;
    return wait;
}

int& ZEBPlayerView::fullScreenTickMs()
{
    static int step = 1000;
    return step;
}

// The end is counted from the begin, not from the event's start. An event at second 10000 with all
// three values 0 gives begin 10000 - 600 = 9400 and end 9400 + 30 + 600 = 10030.
ZEBPlayerView::SearchWindow ZEBPlayerView::searchWindow(const ZEBResMomentDataV2& event)
{
    const qint64 before = event.startSearchInterval ? event.startSearchInterval : kDefaultBefore;
    const qint64 after = event.endSearchInterval ? event.endSearchInterval : kDefaultAfter;
    const qint64 length = event.duration ? event.duration : kDefaultLength;
    SearchWindow window;
    window.begin = qint64(event.startTime) - before;
    window.end = qint64(event.startTime) - before + length + after;
    return window;
}

// Reads the fields as local time, the inverse of sdkTime. An impossible date gives an invalid
// result, while a bad time on a good date becomes midnight, so isValid() catches only the former.
QDateTime ZEBPlayerView::timeOf(const SdkTime& t)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

SdkTime ZEBPlayerView::sdkTime(qint64 secsSinceEpoch)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secsSinceEpoch);
    SdkTime t;
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    t.second = local.time().second();
    return t;
}

SdkFindCondition ZEBPlayerView::searchCondition(const SearchWindow& window)
{
    SdkFindCondition condition;
    condition.channel = 0;
    condition.fileType = 2;
    const SdkTime b = sdkTime(window.begin);
    const SdkTime e = sdkTime(window.end);
    // Both arrays must keep the order year, month, day, hour, minute, second, because the loop
    // copies them by position.
    const int from[6] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    const int to[6] = {e.year, e.month, e.day, e.hour, e.minute, e.second};
    for (int i = 0; i < 6; ++i) {
        condition.begin[i] = from[i];
        condition.end[i] = to[i];
    }
    return condition;
}

int ZEBPlayerView::selectFile(const QVector<H264_DVR_FILE_DATA>& files, qint64 t)
{
    for (int i = 0; i < files.size(); ++i) {
        const QDateTime fb = timeOf(files.at(i).begin);
        const QDateTime fe = timeOf(files.at(i).end);
        // Without a valid date the seconds below would mean nothing, so such a record can't be
        // chosen.
        if (!fb.isValid() || !fe.isValid())
            continue;
        // Both ends count. With records 1000-1060 and 1060-1120, a time of 1055 fits both, since
        // the second reaches back to 1050, and the earlier index wins.
        if (fb.toSecsSinceEpoch() - 10 <= t && t <= fe.toSecsSinceEpoch())
            return i;
    }
    return -1;
}

void ZEBPlayerView::trimToEvent(H264_DVR_FILE_DATA& file, qint64 startTime, int duration)
{
    const qint64 fb = timeOf(file.begin).toSecsSinceEpoch();
    const qint64 fe = timeOf(file.end).toSecsSinceEpoch();
    qint64 start = startTime;
    // Too little would be left to watch, so the last 15 seconds are taken, or the whole record if
    // it is no longer than that. For a record 1000-1060 and an event at 1058, the clip begins at
    // 1045.
    if (fe - start <= 5)
        start = fe - fb <= 15 ? fb : fe - 15;
    file.begin = sdkTime(start);
    // An event without a length keeps the file's end: cutting there would leave nothing to play.
    if (duration > 0 && fe - start > duration)
        file.end = sdkTime(start + duration);
}

// Builds only what the entry's kind needs: m_surface exists just for events, m_media and m_video
// just for recordings, and they stay null otherwise. Widgets made here without a parent get one
// when a layout takes them.
ZEBPlayerView::ZEBPlayerView(const ZEBMomentEntry* entry, int index, QWidget* card)
    : QWidget(card)
    , m_entry(entry)
    , m_index(index)
{
    // A QWidget subclass doesn't paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(overlayStyle());
    // The full-screen bar reacts to moves with no button held. Tracking is set per widget, so the
    // children covering this one turn it on too.
    setMouseTracking(true);
    // The player filters its own events: presses, moves and resizes are handled in eventFilter.
    installEventFilter(this);

    m_picture = new QLabel;
    m_picture->setScaledContents(true);
    // Keeps the pixmap's size from influencing the layout, so a large picture can't widen the
    // card.
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_picture->setMouseTracking(true);
    auto* pictureLayout = new QGridLayout(m_picture);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    m_playButton = new ZEBButtonPlay;
    // The press reaches the player, which runs the play action once.
    m_playButton->setAttribute(Qt::WA_TransparentForMouseEvents);

    const int kind = entry->kind;
    if (kind == ZEBMomentEntry::Event) {
        m_surface = new VideoFrameWidget;
        m_surface->setMouseTracking(true);
        m_surface->hide();
        // The surface shares one grid cell with the play button and lives inside m_picture. It can
        // therefore be seen only while m_picture is shown.
        pictureLayout->addWidget(m_surface, 0, 0);
    }
    pictureLayout->addWidget(m_playButton, 0, 0, Qt::AlignCenter);

    auto* retry = new ZEBButton(moments(QStringLiteral("btn_retry")), ZEBButton::primary);
    retry->setFixedWidth(152);
    retry->setObjectName(QStringLiteral("m_btnRetry"));
    retry->setStyleSheet(
        QStringLiteral("#%1 {font-size: 18px;font: Bold;border-radius:12px;color: #ffffff;background-color: "
                       "qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 #222225, stop:1 #47474c);}")
            .arg(retry->objectName())
        + QStringLiteral("#%1:hover:!pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 "
                         "#3f3f43, stop:1 #4c4c51);color: #ffffff;}")
              .arg(retry->objectName())
        + QStringLiteral("#%1:hover:pressed {background-color: qlineargradient(x1:0, y1:1, x2:0, y2:0, stop:0 "
                         "#47474c, stop:1 #222225);}")
              .arg(retry->objectName()));
    m_retry = retry;
    m_cameraError = makeOverlay(QStringLiteral("IMG_CAMError"), QStringLiteral("mse_camera-no-connect"),
                                QStringLiteral("mse_camera-no-play"), nullptr);
    m_connection = makeOverlay(QStringLiteral("IMG_CAMNetwork"), QStringLiteral("mse_connect"),
                               QStringLiteral("mse_retry-connect"), retry);

    m_loadingOverlay = new QWidget;
    m_loadingOverlay->setAttribute(Qt::WA_StyledBackground);
    m_loadingOverlay->setStyleSheet(overlayStyle());
    m_loadingOverlay->setMouseTracking(true);
    auto* spinner = new QLabel;
    spinner->setFixedSize(48, 48);
    spinner->setScaledContents(true);
    auto* movie = new QMovie(QStringLiteral(":/Resources/Gif/GIF_Refesh.gif"), QByteArray(), spinner);
    spinner->setMovie(movie);
    movie->start();
    auto* loadingLayout = new QVBoxLayout(m_loadingOverlay);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (kind == ZEBMomentEntry::Recording) {
        m_media = new QMediaPlayer(this, QMediaPlayer::VideoSurface);
        auto* video = new ZEBQVideoWidget;
        video->setStyleSheet(QStringLiteral("background: #1a1b1d;"));
        video->setAspectRatioMode(Qt::IgnoreAspectRatio);
        // An explicit hide keeps the video out of sight when the card itself is shown. startRecord
        // reveals it.
        video->hide();
        m_video = video;
        m_media->setVideoOutput(video);
        m_media->setPosition(0);
        m_media->setMedia(QUrl::fromLocalFile(recordingFile()));
        layout->addWidget(video);
    }
    layout->addWidget(m_picture);
    layout->addWidget(m_cameraError);
    layout->addWidget(m_loadingOverlay);
    layout->addWidget(m_connection);
    m_cameraError->hide();
    m_loadingOverlay->hide();
    m_connection->hide();

    if (kind == ZEBMomentEntry::Capture)
        m_playButton->hide();
    // onReplyFinished replaces this with a backup address when the picture can't be decoded.
    m_thumbnailUrl = entry->service.momentObj;
    // A local picture is shown at once; an event's is downloaded when the day list reaches the card.
    if (kind != ZEBMomentEntry::Event)
        loadThumbnail();

    connect(m_playButton, &ZEBButtonPlay::clicked, this, &ZEBPlayerView::pressPlay);
    connect(retry, &QPushButton::clicked, this, &ZEBPlayerView::pressPlay);

    m_loginTimer.setSingleShot(true);
    connect(&m_loginTimer, &QTimer::timeout, this, [this] {
        // The answer may have come first; then there is nothing left to cancel.
        if (!m_waitingLogin)
            return;
        m_waitingLogin = false;
        ZEBMotionList::getInstance()->cancelLogin(windowId());
        showCameraError();
    });
    connect(&m_countdownTimer, &QTimer::timeout, this, &ZEBPlayerView::countdownTick);

    if (kind == ZEBMomentEntry::Event) {
        // The list's signals reach each event player, so the slots compare the window id or the
        // serial to pick out their own.
        ZEBMotionList* list = ZEBMotionList::getInstance();
        connect(list, &ZEBMotionList::loginFinished, this, &ZEBPlayerView::onLoginFinished);
        connect(list, &ZEBMotionList::loginLost, this, &ZEBPlayerView::onLoginLost);
    }
}

// Runs while the child widgets still exist, so windowId() is still usable and the clip is stopped
// before its surface goes. Another player's clip is left alone.
ZEBPlayerView::~ZEBPlayerView()
{
    ZEBMotionList* list = ZEBMotionList::getInstance();
    if (m_waitingLogin)
        list->cancelLogin(windowId());
    if (list->playingPlayer() == this) {
        list->stopPlayback();
        list->clearFlags();
    }
}

// The result has no parent until the constructor's layout takes it. The button may be null;
// otherwise it becomes the overlay's child.
QWidget* ZEBPlayerView::makeOverlay(const QString& icon, const QString& titleKey, const QString& subtitleKey,
                                    QWidget* button)
{
    auto* overlay = new QWidget;
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(overlayStyle());
    overlay->setMouseTracking(true);
    auto* picture = new QLabel;
    picture->setFixedSize(56, 56);
    picture->setScaledContents(true);
    picture->setPixmap(momentsPixmap(icon));
    auto* title = new QLabel(moments(titleKey));
    title->setStyleSheet(QStringLiteral("font-size: 20px;color: #CCffffff;"));
    auto* subtitle = new QLabel(moments(subtitleKey));
    subtitle->setStyleSheet(QStringLiteral("font-size: 16px;color: #80ffffff;"));
    for (QLabel* label : {title, subtitle}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    auto* layout = new QVBoxLayout(overlay);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(subtitle, 0, Qt::AlignHCenter);
    if (button) {
        layout->addSpacing(24);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
    layout->addStretch();
    return overlay;
}

long ZEBPlayerView::windowId() const
{
    // Players without a surface give 0. For events this id ties a login request to its answer and
    // tells the SDK where to draw.
    return m_surface ? long(m_surface->videoWindowId()) : 0;
}

QString ZEBPlayerView::recordingFile() const
{
    return momentPlayableFile(*m_entry);
}

// The five widgets sit side by side in one row layout, so two visible at once would split the
// width. m_surface isn't among them because it is inside m_picture, and callers hide or show it
// themselves. Null hides all five.
void ZEBPlayerView::showOnly(QWidget* widget)
{
    for (QWidget* each : {static_cast<QWidget*>(m_video), static_cast<QWidget*>(m_picture), m_cameraError,
                          m_loadingOverlay, m_connection}) {
        if (each && each != widget)
            each->hide();
    }
    if (widget)
        widget->show();
}

void ZEBPlayerView::showCameraError()
{
    // Allows startMotion to run again for a retry, and makes onSearchDone drop a result that still
    // arrives.
    m_loading = false;
    if (m_surface)
        m_surface->hide();
    showOnly(m_cameraError);
}

void ZEBPlayerView::pressPlay()
{
    // m_bar is a QPointer, so a bar deleted meanwhile reads as null and the press does nothing.
    if (m_bar)
        m_bar->play();
}

void ZEBPlayerView::loadThumbnail()
{
    // Set when loading begins, not when a picture arrives: onReplyFinished uses it to tell a
    // wanted reply from one dropped by clearThumbnail.
    m_hasThumbnail = true;
    if (m_entry->kind == ZEBMomentEntry::Capture) {
        showThumbnailImage(QImage(momentLocalPath(m_entry->local.path(), m_entry->local.file())));
    } else if (m_entry->kind == ZEBMomentEntry::Recording) {
        showThumbnailImage(QImage(m_entry->local.thumnails()));
    } else if (m_entry->kind == ZEBMomentEntry::Event) {
        const QUrl url(m_thumbnailUrl);
        if (!url.isValid() || url.isEmpty())
            return;
        // The one picture download: http and https only (never a local file), its size and time bounded.
        // Not deleted at once: this may run inside the older download's own answer.
        if (m_imageFetch) {
            m_imageFetch->disconnect(this);
            m_imageFetch->deleteLater();
        }
        m_imageFetch = new ZEBImageUrl(this);
        connect(m_imageFetch, &ZEBImageUrl::onReplyGetImage, this, &ZEBPlayerView::onReplyFinished);
        m_imageFetch->get(m_thumbnailUrl, false, QString());
    }
}

void ZEBPlayerView::onReplyFinished(const QByteArray& data)
{
    // A reply of a thumbnail dropped meanwhile is not shown.
    if (!m_hasThumbnail)
        return;
    const QImage picture = ZEBImageUrl::decode(data, "JPG");
    if (picture.isNull()) {
        const QStringList& backups = m_entry->service.momentObjBackup;
        // The index only moves forward, so each backup is tried at most once: with two backups
        // there are at most three downloads. When they run out, the picture stays as it was.
        if (m_backupIndex < backups.size()) {
            m_thumbnailUrl = backups.at(m_backupIndex);
            ++m_backupIndex;
            loadThumbnail();
        }
        return;
    }
    showThumbnailImage(picture);
}

void ZEBPlayerView::showThumbnailImage(const QImage& image)
{
    if (image.isNull())
        return;
    // The target is at least 1 by 1, even for a widget with no size yet. A 1600x900 picture in an
    // 800x600 card is kept as 800x450, and the label then stretches it to fill.
    m_image = image.scaled(size().expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_picture->setScaledContents(true);
    m_picture->setPixmap(QPixmap::fromImage(m_image));
    m_playButton->raise();
}

// Frees the picture but keeps m_thumbnailUrl and m_backupIndex, so a later loadThumbnail starts
// from the address last used.
void ZEBPlayerView::clearThumbnail()
{
    m_hasThumbnail = false;
    m_image = QImage();
    m_picture->clear();
    m_playButton->raise();
}

void ZEBPlayerView::showPictureOnly()
{
    showOnly(m_picture);
    if (m_entry->kind != ZEBMomentEntry::Capture)
        m_playButton->show();
}

void ZEBPlayerView::startMotion()
{
    // m_loading stays set until the clip starts, fails or loses its login, so repeated presses
    // don't begin a second search.
    if (m_loading || m_entry->kind != ZEBMomentEntry::Event)
        return;
    m_loading = true;
    m_playButton->hide();
    m_surface->hide();
    showOnly(m_loadingOverlay);
    loginAndPlay();
    ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
}

void ZEBPlayerView::loginAndPlay()
{
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // Only one clip plays across the cards, so the previous one ends before this login or search
    // begins.
    list->stopPlayback();
    list->clearFlags();
    const QString serial = m_entry->service.serial;
    if (ZEBModelCameraDetails* login = list->findLogin(serial)) {
        searchAndPlay(login->loginHandle());
        return;
    }
    // Set before the request, so an answer delivered during the call itself is not ignored by
    // onLoginFinished.
    m_waitingLogin = true;
    list->login(new ZEBModelCameraDetails, serial, windowId());
    m_loginTimer.start(ZEBMotionList::loginTimeLimitMs());
}

void ZEBPlayerView::onLoginFinished(long winId, bool ok)
{
    if (winId != windowId() || !m_waitingLogin)
        return;
    m_waitingLogin = false;
    m_loginTimer.stop();
    // A reported success still needs a login found under the serial; without one it is handled as
    // a failure.
    ZEBModelCameraDetails* login = ok ? ZEBMotionList::getInstance()->findLogin(m_entry->service.serial) : nullptr;
    if (!login) {
        showCameraError();
        return;
    }
    searchAndPlay(login->loginHandle());
}

void ZEBPlayerView::searchAndPlay(long loginHandle)
{
    const SdkFindCondition condition = searchCondition(searchWindow(m_entry->service));
    const int waitMs = findWaitMs();
    // Each search gets a new number, which makes the results of earlier ones stale in
    // onSearchDone.
    const quint64 generation = ++m_generation;
    QPointer<ZEBPlayerView> self(this);
    // The camera may take seconds to answer: the search runs on a worker with its own copies.
    QThreadPool::globalInstance()->start([self, generation, loginHandle, condition, waitMs] {
        QVector<H264_DVR_FILE_DATA> buffer(kFileCapacity);
        int count = 0;
        const long result =
            ZEBSdkPlayback::instance()->findFiles(loginHandle, condition, buffer.data(), kFileCapacity, &count, waitMs);
        // The reported count isn't taken as it is: -1 becomes 0 and 130 becomes 100, so the list
        // never exceeds the buffer.
        buffer.resize(qBound(0, count, kFileCapacity));
        // Posted to the application object because the player may be deleted while the worker
        // runs. The worker only carries self along; it is tested and used on the application's
        // thread, where widgets live.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, loginHandle, result, buffer] {
                if (self)
                    self->onSearchDone(generation, loginHandle, result, buffer);
            },
            Qt::QueuedConnection);
    });
}

void ZEBPlayerView::onSearchDone(quint64 generation, long loginHandle, long result,
                                 const QVector<H264_DVR_FILE_DATA>& files)
{
    if (generation != m_generation || !m_loading)
        return;
    if (result < 1 || files.isEmpty()) {
        showCameraError();
        return;
    }
    // Results of repeated searches pile up in m_found, so an index into the new files needs this
    // offset: with 3 older records, new file 1 is record 4.
    const int firstNew = m_found.size();
    m_found += files;
    const int chosen = selectFile(files, m_entry->time);
    if (chosen >= 0) {
        m_selected = firstNew + chosen;
        trimToEvent(m_found[m_selected], m_entry->service.startTime, m_entry->service.duration);
    }
    // Without a match the earlier selection stands, which after a first search is record 0,
    // untrimmed.
    m_selected = qBound(0, m_selected, m_found.size() - 1);
    H264_DVR_FILE_DATA& file = m_found[m_selected];
    // Must be filled in before playFile, which receives the record with the window to draw in.
    file.window = static_cast<uint32_t>(windowId());

    ZEBMotionList* list = ZEBMotionList::getInstance();
    // Whatever played meanwhile gives way to this clip.
    list->stopPlayback();
    const long handle = ZEBSdkPlayback::instance()->playFile(loginHandle, file, m_index);
    if (handle < 1) {
        showCameraError();
        return;
    }
    // From here playingPlayer() can name this player, which the destructor and onLoginLost rely
    // on.
    list->setPlayback(handle, m_bar, this);
    m_loading = false;
    list->setPlaying(true);
    // The surface is a child of m_picture, so the picture has to be shown first; raising the
    // surface then covers the thumbnail.
    showOnly(m_picture);
    m_playButton->hide();
    m_surface->show();
    m_surface->raise();
    const FramelessWindow* window = FramelessWindow::existing();
    const int speed = window ? int(window->playerSpeed()) : 0;
    // The sign picks the direction and the SDK gets a positive step: 2 means Fast 2, -2 means Slow
    // 2, and 0 sends nothing.
    if (speed >= 1)
        ZEBSdkPlayback::instance()->playControl(handle, ZEBSdkPlayback::Fast, speed);
    else if (speed < 0)
        ZEBSdkPlayback::instance()->playControl(handle, ZEBSdkPlayback::Slow, -speed);
    // The pointer leads into m_found, whose storage can move when a later search appends.
    // Receivers must not keep it.
    emit stateChange(true, &file, handle);
}

void ZEBPlayerView::onLoginLost(const QString& serial)
{
    ZEBMotionList* list = ZEBMotionList::getInstance();
    // Several cards may share one camera; only the one whose clip was running shows the connection
    // page.
    if (serial != m_entry->service.serial || list->playingPlayer() != this)
        return;
    list->stopPlayback();
    list->clearFlags();
    m_loading = false;
    m_surface->hide();
    showOnly(m_connection);
}

// Works as a toggle: a playing recording is paused, otherwise it starts or resumes.
void ZEBPlayerView::startRecord()
{
    if (!m_media)
        return;
    ZEBConfig::instance()->stopRecordingCountdown(ZEBConfig::StopByPageChange);
    const QString path = recordingFile();
    if (!QFileInfo(path).isFile()) {
        if (m_cameraError->isHidden())
            showOnly(m_cameraError);
        return;
    }
    // The file may have been converted since the card was made.
    if (m_media->media().request().url() != QUrl::fromLocalFile(path))
        m_media->setMedia(QUrl::fromLocalFile(path));
    if (m_video->isHidden()) {
        m_playButton->hide();
        showOnly(m_video);
    }
    if (m_media->state() == QMediaPlayer::PlayingState) {
        emit sn_isPlay(false);
        m_media->pause();
        return;
    }
    const FramelessWindow* window = FramelessWindow::existing();
    const int speed = window ? int(window->playerSpeed()) : 0;
    // Only the sign matters here: -3 plays at 0.5, 3 at 2.0 and 0 at 1.0. m_lastSpeed starts at 0,
    // which matches the media player's default rate.
    if (speed != m_lastSpeed) {
        m_media->setPlaybackRate(speed < 0 ? 0.5 : speed > 0 ? 2.0 : 1.0);
        m_lastSpeed = speed;
    }
    emit sn_isPlay(true);
    m_media->play();
}

void ZEBPlayerView::placeFullScreenBar()
{
    if (!m_bar || m_bar->parentWidget() != this)
        return;
    m_bar->setFixedWidth(width());
    // In a window 1080 high, a bar 60 high is placed at y = 1020.
    m_bar->move(0, height() - m_bar->height());
    m_bar->raise();
}

bool ZEBPlayerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this) {
        // The window manager gives the full-screen window its size after it is shown: the bar follows.
        if (event->type() == QEvent::Resize)
            placeFullScreenBar();
        if (event->type() == QEvent::MouseButtonPress && m_entry->kind != ZEBMomentEntry::Capture) {
            pressPlay();
        } else if (event->type() == QEvent::MouseMove && m_fullScreen && m_bar) {
            // Zero means the countdown isn't running, so the bar is shown and the timer started.
            // Later moves only refill the count without restarting the timer, so at 1000 ms a step
            // the bar hides between 2 and 3 seconds after the last move.
            if (m_countdown == 0) {
                m_countdown = 3;
                m_bar->show();
                m_bar->raise();
                m_countdownTimer.start(fullScreenTickMs());
            } else {
                m_countdown = 3;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ZEBPlayerView::countdownTick()
{
    if (m_countdown > 0)
        --m_countdown;
    if (m_countdown > 0)
        return;
    // Stopped even if full screen was left meanwhile; in that case the bar is not hidden.
    m_countdownTimer.stop();
    if (m_fullScreen && m_bar) {
        m_bar->hide();
        if (m_bar->speedMenu())
            m_bar->speedMenu()->hide();
    }
}

void ZEBPlayerView::closeEvent(QCloseEvent* event)
{
    if (m_fullScreen) {
        // Closing the full-screen window must not close the player, so the request is refused and
        // the signal's receiver is left to end full screen.
        event->ignore();
        emit snFullScreenClose();
        return;
    }
    QWidget::closeEvent(event);
}
