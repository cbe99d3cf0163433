/*
 * Builds one card of the day list by stacking a player, a control bar for recordings and service
 * events, and a header inside a panel of fixed height. The player's state signals pass through the
 * card, which keeps its own playing flag and forwards the state with a computed length to the bar;
 * the bar's start signals go straight to the player. Going full screen moves the player out of the
 * panel into a window of its own with the bar as its child, and leaving it puts both back in their
 * old places. Captures have no bar, so their play action only announces the card's index.
 */
#include "ZEBMomentsViewItem.h"

#include "FramelessWindow.h"
#include "ZEBFolder.h"
#include "ZEBMomentEntry.h"
#include "ZEBPlayerBar.h"
#include "ZEBPlayerView.h"
#include "ZEBMomentsImage.h"
#include "ZEBTranslator.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The header takes 96 of these pixels and the player stretches over what the bar leaves. On a card
// without a bar the player gets 765 - 96 = 669.
constexpr int kPanelHeight = 765;
constexpr int kPanelMaxWidth = 1034;
// Left and right margins of the card around its panel.
constexpr int kSideMargin = 24;
constexpr int kHeaderHeight = 96;

QString moments(const QString& key)
{
    return ZEBTranslator::instance()->translate(ZEBTranslator::Moments, key);
}

QLabel* styledLabel(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    return label;
}
} // namespace

// The order matters: buildHeader creates the folder icon, and the connections below need the
// player, bar and folder to exist. The entry is kept as a pointer and read again later for the
// file path.
ZEBMomentsViewItem::ZEBMomentsViewItem(const ZEBMomentEntry* entry, int index, QWidget* parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_index(index)
    , m_kind(entry->kind)
{
    // A plain QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color: #111113"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    installEventFilter(this);

    m_panel = new QWidget;
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setFixedHeight(kPanelHeight);
    m_panel->setMaximumWidth(kPanelMaxWidth);
    m_panel->setStyleSheet(QStringLiteral("background-color: #202124;border-radius: 3px;"));
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(0, 0, 0, 0);
    m_panelLayout->setSpacing(0);

    m_player = new ZEBPlayerView(entry, index, this);
    m_panelLayout->addWidget(m_player, 1);
    const bool hasBar = m_kind == ZEBMomentEntry::Recording || m_kind == ZEBMomentEntry::Event;
    if (hasBar) {
        m_bar = new ZEBPlayerBar(this);
        m_panelLayout->addWidget(m_bar);
    }
    buildHeader();
    m_panelLayout->addWidget(m_header);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(m_panel, 0, Qt::AlignHCenter);
    layout->addSpacing(16);

    connect(m_player, &ZEBPlayerView::stateChange, this, &ZEBMomentsViewItem::s_changeState);
    connect(m_player, &ZEBPlayerView::sn_isPlay, this, &ZEBMomentsViewItem::s_isPlay);
    // Only captures and recordings get a folder icon from buildHeader; for the other kinds the
    // pointer stays null.
    if (m_folder)
        connect(m_folder, &ZEBFolder::clicked, this, &ZEBMomentsViewItem::s_showExplorer);
    // The connections that follow all involve the bar, so a card without one is complete here.
    if (!hasBar)
        return;
    // The bar has a separate start signal for each kind, and only the one that fits this card is
    // connected.
    if (m_kind == ZEBMomentEntry::Recording)
        connect(m_bar, &ZEBPlayerBar::sn_startRecord, m_player, &ZEBPlayerView::startRecord);
    else
        connect(m_bar, &ZEBPlayerBar::sn_startMotion, m_player, &ZEBPlayerView::startMotion);
    // Player state reaches the bar in two steps: stateChange runs s_changeState, which works out
    // the length and emits sn_changeState.
    connect(this, &ZEBMomentsViewItem::sn_changeState, m_bar, &ZEBPlayerBar::motionStateChanged);
    connect(m_bar, &ZEBPlayerBar::sn_isPlay, this, &ZEBMomentsViewItem::s_isPlay);
    if (QMediaPlayer* media = m_player->mediaPlayer()) {
        connect(media, &QMediaPlayer::stateChanged, m_bar, &ZEBPlayerBar::mediaStateChanged);
        connect(media, &QMediaPlayer::durationChanged, m_bar, &ZEBPlayerBar::durationChanged);
        connect(media, &QMediaPlayer::positionChanged, m_bar, &ZEBPlayerBar::positionChanged);
        connect(media, &QMediaPlayer::mediaStatusChanged, this, &ZEBMomentsViewItem::onMediaStatusChanged);
    }
    m_player->setBar(m_bar);
    // The popups are closed here for both directions, since switchFullScreen closes them itself
    // only when entering.
    connect(m_bar->fullScreenButton(), &QToolButton::clicked, this,
            [this] {
                FramelessWindow::closeTitlePopups();
                switchFullScreen();
            },
            Qt::DirectConnection);
    connect(m_player, &ZEBPlayerView::snFullScreenClose, this, &ZEBMomentsViewItem::switchFullScreen,
            Qt::DirectConnection);
}

ZEBMomentsViewItem::~ZEBMomentsViewItem()
{
    // The player and its bar stop as they go and say so; by then this card is half-destroyed.
    if (QMediaPlayer* media = m_player->mediaPlayer())
        disconnect(media, nullptr, this, nullptr);
    // The base class deletes the child widgets after this body has run and the card's own members
    // are gone. A slot of the card called at that point would work on destroyed state, so the
    // links to it are cut while the player pointer is still usable.
    disconnect(m_player, nullptr, this, nullptr);
    if (m_bar)
        disconnect(m_bar, nullptr, this, nullptr);
}

void ZEBMomentsViewItem::buildHeader()
{
    m_header = new QWidget;
    m_header->setFixedHeight(kHeaderHeight);
    auto* row = new QHBoxLayout(m_header);
    m_headerLayout = row;
    row->setContentsMargins(24, 24, 16, 24);
    row->setSpacing(0);

    QString icon;
    QString kindText;
    QString timeCaption = moments(QStringLiteral("lbl_camera-time"));
    // Captures and recordings are told apart by kind, service events by their type text. Each type
    // other than HumanDetect is shown as motion, so a new type needs its own branch before the
    // last one.
    if (m_kind == ZEBMomentEntry::Capture) {
        icon = QStringLiteral("IMG_LabelCapture");
        kindText = moments(QStringLiteral("lbl_capture"));
        timeCaption = QStringLiteral("Thời gian chụp:");
    } else if (m_kind == ZEBMomentEntry::Recording) {
        icon = QStringLiteral("IMG_LabelRecord");
        kindText = moments(QStringLiteral("lbl_record"));
    } else if (m_entry->service.momentType == QLatin1String("HumanDetect")) {
        icon = QStringLiteral("IMG_LabelHuman");
        kindText = moments(QStringLiteral("lbl_human"));
    } else {
        icon = QStringLiteral("IMG_LabelMotion");
        kindText = moments(QStringLiteral("lbl_motion"));
    }
    m_kindIcon = new QLabel;
    m_kindIcon->setFixedSize(48, 48);
    m_kindIcon->setScaledContents(true);
    m_kindIcon->setPixmap(momentsPixmap(icon));
    m_kindIcon->setObjectName(icon);

    // The entry's time is in seconds and is shown in local time. Without an AM/PM mark hh also
    // counts from 0 to 23, so both labels agree: 1700000000 at UTC+7 gives 05:13:20 and 05:13:20 -
    // 15/11/2023.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(m_entry->time);
    const QString dim = QStringLiteral("font-size: 14px;color: #80ffffff;");
    const QString bright = QStringLiteral("font-size: 14px;color: #CCffffff;");
    m_timeLabel = styledLabel(when.toString(QStringLiteral("hh:mm:ss")),
                              QStringLiteral("font-size: 20px;color: #CCffffff;font-weight: bold;"));
    m_kindLabel = styledLabel(kindText, dim);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedSize(1, 48);
    divider->setStyleSheet(QStringLiteral("background-color: #1Affffff;"));
    auto* nameCaption = styledLabel(moments(QStringLiteral("lbl_camera-name")), dim);
    auto* timeCaptionLabel = styledLabel(timeCaption, dim);
    auto* nameValue = styledLabel(QStringLiteral("#") + m_entry->cameraName(), bright);
    // The camera's name from the service: shown as written, never as markup.
    nameValue->setTextFormat(Qt::PlainText);
    auto* timeValue = styledLabel(when.toString(QStringLiteral("HH:mm:ss - dd/MM/yyyy")), bright);

    // The layout is made without a parent; addLayout below takes ownership of it and puts its
    // labels into the header.
    auto column = [](QWidget* top, QWidget* bottom) {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(top);
        layout->addWidget(bottom);
        return layout;
    };
    row->addWidget(m_kindIcon);
    row->addSpacing(16);
    row->addLayout(column(m_timeLabel, m_kindLabel));
    row->addSpacing(10);
    row->addWidget(divider);
    row->addSpacing(23);
    row->addLayout(column(nameCaption, timeCaptionLabel));
    row->addSpacing(16);
    row->addLayout(column(nameValue, timeValue));
    row->addStretch();
    // The folder icon stands after the stretch, at the right edge, where s_filter moves it by
    // changing the margin.
    if (m_kind == ZEBMomentEntry::Capture || m_kind == ZEBMomentEntry::Recording) {
        m_folder = new ZEBFolder;
        row->addWidget(m_folder);
    }
}

// The player holds its own copy of the index, so both must change together when rows shift.
void ZEBMomentsViewItem::setIndex(int index)
{
    m_index = index;
    m_player->setIndex(index);
}

// Only reports the row; the playing flag is left to s_changeState and s_isPlay.
void ZEBMomentsViewItem::announcePlay()
{
    emit sn_index_play(m_index);
}

// With a bar, its play action decides what happens. Without one there is nothing to start, so the
// card closes the popups and announces itself.
void ZEBMomentsViewItem::togglePlay()
{
    if (m_bar) {
        m_bar->play();
        return;
    }
    FramelessWindow::closeTitlePopups();
    announcePlay();
}

void ZEBMomentsViewItem::s_changeState(bool playing, H264_DVR_FILE_DATA* file, long playHandle)
{
    // The flag is set before the signal goes out, so a receiver that asks isPlaying already gets
    // the new value.
    m_isPlaying = playing;
    // The length is in milliseconds and stays 0 without a file or with an invalid time. A file
    // from 10:00:00 to 10:00:30 gives 30000; an end before the begin gives 0, and a span too long
    // for an int is cut to its maximum.
    int length = 0;
    if (file) {
        const QDateTime begin = ZEBPlayerView::timeOf(file->begin);
        const QDateTime end = ZEBPlayerView::timeOf(file->end);
        if (begin.isValid() && end.isValid())
            length = int(qBound<qint64>(0, begin.msecsTo(end), std::numeric_limits<int>::max()));
    }
    emit sn_changeState(playing, length, playHandle);
}

void ZEBMomentsViewItem::s_isPlay(bool value)
{
    m_isPlaying = value;
}

// Only the natural end of the media is handled: the card stops counting as playing and the player
// goes back to its picture.
void ZEBMomentsViewItem::onMediaStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status != QMediaPlayer::EndOfMedia)
        return;
    m_isPlaying = false;
    m_player->showPictureOnly();
}

void ZEBMomentsViewItem::s_filter(bool shown)
{
    if (m_kind == ZEBMomentEntry::Event)
        return;
    // The right margin grows from 16 to 32 while the filter is shown, which moves the folder icon
    // 16 pixels inwards. Event cards have no such icon and return earlier.
    m_headerLayout->setContentsMargins(24, 24, shown ? 32 : 16, 24);
}

QString ZEBMomentsViewItem::explorerPath() const
{
    return momentPlayableFile(*m_entry);
}

void ZEBMomentsViewItem::s_showExplorer()
{
    // The desktop's file manager opens the folder that holds the moment's file.
    const QString path = explorerPath();
    if (path.isEmpty())
        return;
    // The file name is cut off before opening: /a/b/c.mp4 opens /a/b.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

// The player's flag, read at the start and flipped at the end, picks the direction. Card and
// player therefore cannot disagree about the mode, and each call toggles it.
void ZEBMomentsViewItem::switchFullScreen()
{
    if (!m_bar)
        return;
    const QString icons[2] = {QStringLiteral("IMG_FullRecordPlayer_FullScreenOn"),
                              QStringLiteral("IMG_FullRecordPlayer_ExitFullScreenOn")};
    if (!m_player->isFullScreenMode()) {
        FramelessWindow::closeTitlePopups();
        // The player leaves the layout first and then loses its parent, which makes it a window
        // that can cover the screen. Changing the parent hides a widget, so it has to be shown
        // again.
        m_panelLayout->removeWidget(m_player);
        m_player->setParent(nullptr);
        m_player->setWindowFlag(Qt::Window, true);
        m_player->setWindowState(m_player->windowState() | Qt::WindowFullScreen);
        m_player->showFullScreen();
        m_panelLayout->removeWidget(m_bar);
        // As a child of the player the bar moves with it into the full-screen window. It is shown
        // before the player places it, and the player's full-screen flag is still off during that
        // call.
        m_bar->setParent(m_player);
        m_bar->show();
        m_player->placeFullScreenBar();
        m_bar->fullScreenButton()->setIcon(QIcon(imageHome(icons[1])));
    } else {
        m_player->setParent(m_panel);
        m_player->setWindowFlag(Qt::Window, false);
        m_player->setWindowState(Qt::WindowNoState);
        // Only the header is left in the layout now. Inserting the player at 0 and then the bar at
        // 1 restores the order player, bar, header, and the stretch of 1 lets the player fill the
        // height again.
        m_panelLayout->insertWidget(0, m_player, 1);
        m_player->showNormal();
        m_player->show();
        m_bar->setParent(m_panel);
        // Back in the panel the layout gives it the header's width, also when the card is resized later;
        // a fixed width would keep the full-screen size or cut the bar when the window narrows.
        m_bar->setMinimumWidth(0);
        m_bar->setMaximumWidth(QWIDGETSIZE_MAX);
        m_bar->resize(m_header->width(), m_bar->height());
        m_panelLayout->insertWidget(1, m_bar);
        m_bar->show();
        m_bar->fullScreenButton()->setIcon(QIcon(imageHome(icons[0])));
    }
    // The flag changes last, after the widgets have been moved, and the next call relies on it to
    // undo exactly this step.
    m_player->setFullScreenMode(!m_player->isFullScreenMode());
}

// A centred widget gets only its own preferred width from the layout: the panel takes the card's
// width up to its maximum instead.
void ZEBMomentsViewItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A card 1200 wide leaves 1152 and is capped at 1034; one 900 wide gives 852. Below 48 the
    // difference is negative, and the lower bound turns it into 0.
    m_panel->setFixedWidth(qBound(0, width() - 2 * kSideMargin, kPanelMaxWidth));
}

bool ZEBMomentsViewItem::eventFilter(QObject* watched, QEvent* event)
{
    // The card filters its own events, as installed in the constructor. The press is not consumed:
    // the base class's answer is returned, so normal handling goes on after the popups close.
    if (watched == this && event->type() == QEvent::MouseButtonPress)
        FramelessWindow::closeTitlePopups();
    return QWidget::eventFilter(watched, event);
}
