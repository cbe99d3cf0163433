/*
 * Builds the main window with its title bar and routes its clicks, presses and window events to
 * helper objects: the frame control for resize bands and press state, the pop-ups, the session
 * layout, the session end and the service events. The constructor makes these in a fixed order,
 * since later steps use widgets and objects made earlier. The title-bar buttons reach their slots
 * by object name. A press goes through pressWindow(), which closes the pop-ups and marks the
 * window pressed; clicks tested by releasedOnBand() end that state and are dropped on a resize
 * band.
 */
#include "FramelessWindow.h"

#include "DbManager.h"
#include "MaskWidget.h"
#include "WindowDragger.h"
#include "WindowFrameControl.h"
#include "ZEBAccountMenuActions.h"
#include "WindowServiceEvents.h"
#include "WindowSessionLayout.h"
#include "ZEBApiHooks.h"
#include "ZEBApiUrls.h"
#include "ZEBConfig.h"
#include "ZEBConfigV2.h"
#include "ZEBImageUrl.h"
#include "ZEBNavigator.h"
#include "ZEBPageView.h"
#include "ZEBSessionEnd.h"
#include "ZEBShellHooks.h"
#include "ZEBTitlePopups.h"
#include "ZEBTitleWidgets.h"
#include "ZEBWidgetHooks.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QDragEnterEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A QPointer, so it turns null by itself when the window is destroyed and existing() never returns
// a dangling pointer.
QPointer<FramelessWindow>& windowPointer()
{
    static QPointer<FramelessWindow> window;
    return window;
}

// A file that cannot be opened gives an empty string, which the constructor takes as "leave the
// style sheet alone".
QString readLatin1(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromLatin1(file.readAll());
}

} // namespace

// The pointer is stored only after the constructor has returned. Until then existing() gives null
// and a nested instance() would build a second window, so code run from the constructor must be
// handed this instead.
FramelessWindow* FramelessWindow::instance()
{
    if (!windowPointer())
        windowPointer() = new FramelessWindow;
    return windowPointer();
}

FramelessWindow* FramelessWindow::existing()
{
    return windowPointer();
}

FramelessWindow::FramelessWindow()
    : QWidget(nullptr)
{
    setAcceptDrops(true);

    // Owned by this window but a top-level window of its own, so it can lie over everything here
    // and is placed in screen coordinates. The outer widget is transparent; the inner one paints
    // the shade, whose alpha b3 is 179 of 255, about 70 percent.
    m_blockMask = new QWidget(this, Qt::Window | Qt::FramelessWindowHint);
    m_blockMask->setAttribute(Qt::WA_TranslucentBackground);
    m_blockMask->setStyleSheet(QStringLiteral("background-color: transparent;"));
    auto* maskLayout = new QHBoxLayout(m_blockMask);
    maskLayout->setSpacing(0);
    maskLayout->setContentsMargins(0, 0, 0, 0);
    auto* maskInner = new QWidget(m_blockMask);
    maskInner->setStyleSheet(QStringLiteral("background-color: #b31a1b1d;"));
    maskLayout->addWidget(maskInner);
    m_blockMask->hide();

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    // Transparent until shown for real, so the frame is never seen half set up.
    setWindowOpacity(0.0);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_StyledBackground);

    // The order matters: setupForm() makes the widgets that the title parts below are put into,
    // and m_sessionLayout must exist before setConfigFrameless() is called further down.
    m_frameControl = new WindowFrameControl(this);
    setupForm();
    m_sessionLayout = new WindowSessionLayout(this);
    // Replaces the smaller minimum of 924 by 520 that setupForm() has just set.
    setMinimumHeight(576);
    setMinimumWidth(1024);

    const QString titleQss = readLatin1(QStringLiteral(":/Resources/Qss/TitleBar/titlebar.qss"));
    if (!titleQss.isEmpty())
        setStyleSheet(titleQss);

    m_manageUser = new ZEBManageUser(this);
    m_logo = new ZEBLogoTittle(this);
    m_company = new ZEBCompany(this);
    connect(m_manageUser, &ZEBManageUser::clickManageUser, this, &FramelessWindow::onManageUser_Click);
    connect(m_company, &ZEBCompany::clickCompany, this, &FramelessWindow::onCompany_Click);
    // The pop-ups work on widgets owned by this window, so the account and company widgets and the
    // form's buttons must all exist by now.
    ZEBTitlePopups::Parts parts;
    parts.frame = m_windowFrame;
    parts.company = m_company;
    parts.user = m_manageUser;
    parts.bell = m_notificationButton;
    parts.setting = m_settingButton;
    parts.back = m_back;
    parts.forward = m_forward;
    m_popups = new ZEBTitlePopups(parts, this);
    connect(m_popups, &ZEBTitlePopups::clickSettingInTitle, this, &FramelessWindow::clickSettingInTitle);

    m_managerUserLayout->setSpacing(0);
    m_managerUserLayout->setContentsMargins(0, 0, 0, 0);
    m_managerUserLayout->setAlignment(Qt::AlignRight);
    // The stretch takes up the free width, which pushes the company and account widgets to the
    // right, next to the bell.
    m_managerUserLayout->addStretch();
    m_managerUserLayout->addSpacing(0);
    m_managerUserLayout->addWidget(m_company);
    m_managerUserLayout->addWidget(m_manageUser);

    m_lineStart->setFrameShape(QFrame::VLine);
    m_lineStart->setFrameShadow(QFrame::Sunken);
    m_lineStart->setFixedWidth(1);
    m_lineStart->setStyleSheet(QStringLiteral(
        "background-color: #0Dffffff;margin-top: 12px;margin-left: 15px;margin-right: 12px;margin-bottom: 12px;"));
    m_line->setFrameShape(QFrame::VLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedWidth(1);
    m_line->setStyleSheet(QStringLiteral("background-color: #0Dffffff;margin-top: 12px;padding: 10;margin-bottom: 12px;"));
    m_iconLayout->setContentsMargins(0, 0, 0, 0);
    m_iconLayout->addWidget(m_logo);

    // Starts in the login layout; the page view switches it later through its signal of the same
    // name, connected in setPageView().
    setConfigFrameless(false);

    setAttribute(Qt::WA_MouseTracking);
    for (QToolButton* b : {m_closeButton, m_minimizeButton, m_maximizeButton, m_settingButton, m_restoreButton,
                           m_notificationButton})
        b->setFocusPolicy(Qt::NoFocus);

    MaskWidget::instance()->attachTo(m_windowFrame);
    MaskWidget::instance()->setNames({QStringLiteral("ZEBDialog"), QStringLiteral("ZEBDlgChangePassword")});

    ZEBWidgetHooks::setCloseTitlePopups(&FramelessWindow::closeTitlePopups);
    ZEBWidgetHooks::setMainWindow(this);
    // The speed travels as an int, cast back to SpeedRate on the way in. Both lambdas capture
    // this, so they must not stay registered after the window is gone; the destructor replaces
    // them with empty ones.
    ZEBWidgetHooks::setFullRecordSpeedStore(
        [this]() { return static_cast<int>(m_fullRecordSpeed); },
        [this](int rate) { m_fullRecordSpeed = static_cast<ZEBPlayerControl::SpeedRate>(rate); });
    m_sessionEnd = new ZEBSessionEnd(this);
    m_serviceEvents = new WindowServiceEvents(this);
    m_accountMenu = new ZEBAccountMenuActions(this);
    connect(m_popups, &ZEBTitlePopups::accountMenuItem, m_accountMenu, &ZEBAccountMenuActions::onItem);

    // The service's title icon is fetched (and cached) but not shown anywhere.
    m_iconLoader = new ZEBImageUrl(this);
    connect(m_iconLoader, &ZEBImageUrl::onReplyGetImage, this, &FramelessWindow::onReplyIconFinished);
    m_iconLoader->get(remoteImageUrl(QStringLiteral("icon_title_%1").arg(QStringLiteral(EKLV_VERSION))), true,
                      QStringLiteral("WDLCamera"));

    // The hooks are optional: an empty one just leaves its feature out.
    ZEBShellHooks& hooks = ZEBShellHooks::instance();
    if (hooks.createPictureInPicture)
        ZEBConfig::instance()->setPipWindow(hooks.createPictureInPicture(this));

    ZEBConfigV2::instance();
    if (hooks.initDeviceServices)
        hooks.initDeviceServices();

    // Interval 0 makes the first search run as soon as the event loop is reached. Each timeout
    // then sets the configured pause anew, so with 5000 ms the searches come at once, after 5 s,
    // after 10 s, and a changed setting counts from the next timeout.
    m_lanSearchTimer.setInterval(0);
    connect(&m_lanSearchTimer, &QTimer::timeout, this, [this]() {
        if (auto config = ZEBConfigV2::instance())
            m_lanSearchTimer.setInterval(config->researchTimeMs());
        if (!ZEBShellHooks::instance().searchDevices)
            return;
        // Searching runs on a thread of its own so that the window stays responsive. The thread
        // object has no parent; the finished signal is what frees it.
        QThread* worker = QThread::create(ZEBShellHooks::instance().searchDevices);
        connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start();
    });
    // Without local use the timer is set up but not started; lanSearchTimer() lets other code
    // start or stop it.
    if (ZEBConfigV2::instance()->useLocal() == 1)
        m_lanSearchTimer.start();

    // Last: opens or creates the local database, so it exists from the first start on.
    DbManager::instance();
}

// These hooks live in objects that outlast the window, so they are emptied before its members and
// children go.
FramelessWindow::~FramelessWindow()
{
    ZEBWidgetHooks::setCloseTitlePopups({});
    ZEBWidgetHooks::setFullRecordSpeedStore({}, {});
    ZEBApiHooks::instance().apiError = {};
    if (ZEBConfig* ui = ZEBConfig::instance())
        ui->setPipWindow(nullptr);
}

// Only the code is passed on; the reply's body is dropped.
void FramelessWindow::relayApiError(int code, const QJsonObject& json)
{
    Q_UNUSED(json)
    emit sn_apiError(code);
}

// The name is more than a label: connectSlotsByName() uses it to find the button's slots. The
// button becomes a child of the title bar, which must therefore exist first.
QToolButton* FramelessWindow::toolButton(const QString& name)
{
    auto* button = new QToolButton(m_titleBar);
    button->setObjectName(name);
    button->setText(QString());
    return button;
}

// Builds the widget tree: window, frame, then title bar above content. Object names are part of
// the wiring here: "closeButton" with its clicked signal finds on_closeButton_clicked(), and
// selectors such as #windowTitlebar match by name too. Renaming one side alone breaks the link
// without a compile error. Widgets appear in the bar from left to right in the order they are
// added.
void FramelessWindow::setupForm()
{
    setObjectName(QStringLiteral("FramelessWindow"));
    resize(924, 540);
    setMinimumSize(924, 520);
    setWindowTitle(QString());

    m_windowLayout = new QVBoxLayout(this);
    m_windowLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_windowLayout->setSpacing(0);
    m_windowLayout->setContentsMargins(0, 0, 0, 0);

    m_windowFrame = new QWidget(this);
    m_windowFrame->setObjectName(QStringLiteral("windowFrame"));
    m_windowFrame->setMinimumSize(924, 520);
    auto* frameLayout = new QVBoxLayout(m_windowFrame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    m_titleBar = new WindowDragger(m_windowFrame);
    m_titleBar->setObjectName(QStringLiteral("windowTitlebar"));
    m_titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleBar->setMinimumSize(0, 0);
    // 16777215 is Qt's largest widget size, so the width is unlimited while the height stops at
    // 32. That cap also holds against the 48 pixel spacers below.
    m_titleBar->setMaximumSize(16777215, 32);
    m_titleBar->setFocusPolicy(Qt::ClickFocus);
    m_titleBar->setStyleSheet(QStringLiteral("#windowTitlebar{border: none; background-color: #33353a; height:20px;}"));

    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    m_iconLayout = new QHBoxLayout;
    m_iconLayout->setObjectName(QStringLiteral("iconLayout"));
    m_iconLayout->setSpacing(6);
    bar->addLayout(m_iconLayout);
    bar->addSpacerItem(new QSpacerItem(15, 48, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_lineStart = new QFrame(m_titleBar);
    m_lineStart->setObjectName(QStringLiteral("line_start"));
    bar->addWidget(m_lineStart);
    bar->addSpacerItem(new QSpacerItem(12, 48, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_back = toolButton(QStringLiteral("back"));
    bar->addWidget(m_back);
    bar->addSpacerItem(new QSpacerItem(12, 48, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_forward = toolButton(QStringLiteral("forward"));
    bar->addWidget(m_forward);
    m_managerUserLayout = new QHBoxLayout;
    m_managerUserLayout->setObjectName(QStringLiteral("lManagerUser"));
    m_managerUserLayout->setSpacing(6);
    bar->addLayout(m_managerUserLayout);
    m_notificationButton = toolButton(QStringLiteral("notificationButton"));
    bar->addWidget(m_notificationButton);
    m_settingButton = toolButton(QStringLiteral("settingButton"));
    bar->addWidget(m_settingButton);
    m_line = new QFrame(m_titleBar);
    m_line->setObjectName(QStringLiteral("line"));
    bar->addWidget(m_line);
    m_minimizeButton = toolButton(QStringLiteral("minimizeButton"));
    m_restoreButton = toolButton(QStringLiteral("restoreButton"));
    m_maximizeButton = toolButton(QStringLiteral("maximizeButton"));
    m_closeButton = toolButton(QStringLiteral("closeButton"));
    QFont bold = m_minimizeButton->font();
    bold.setWeight(75);
    m_minimizeButton->setFont(bold);
    m_closeButton->setFont(bold);
    bar->addWidget(m_minimizeButton);
    bar->addWidget(m_restoreButton);
    bar->addWidget(m_maximizeButton);
    bar->addWidget(m_closeButton);
    frameLayout->addWidget(m_titleBar);

    m_windowContent = new QWidget(m_windowFrame);
    m_windowContent->setObjectName(QStringLiteral("windowContent"));
    m_windowContent->setMinimumSize(0, 0);
    m_windowContent->setStyleSheet(QStringLiteral("#windowContent{\n  border: none;\n}"));
    // Stays empty until setPageView() adds the page.
    m_contentLayout = new QVBoxLayout(m_windowContent);
    m_contentLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_windowContent);

    m_windowLayout->addWidget(m_windowFrame);
    // By name only: a second explicit connection would run each slot twice.
    QMetaObject::connectSlotsByName(this);
}

// The page becomes a child of the content area through the layout. The signal is connected before
// it is emitted at the end, and emitted after show(), so the page's first layout happens with the
// window already shown.
void FramelessWindow::setPageView(ZEBPageView* pageView)
{
    m_pageView = pageView;
    connect(pageView, &ZEBPageView::setConfigFrameless, this, &FramelessWindow::setConfigFrameless);
    connect(this, &FramelessWindow::layoutChildWidget, pageView, &ZEBPageView::layoutWidget);
    m_contentLayout->addWidget(pageView);
    show();
    emit layoutChildWidget();
}

// The password dialog is raised last so that it ends up above the pop-ups.
void FramelessWindow::dlgRaiseOnTop()
{
    m_popups->raiseOpen();
    m_accountMenu->raisePasswordDialog();
}

// Static so that it can be registered as a plain callback. It asks existing() rather than
// instance(), because closing pop-ups must not create a window.
void FramelessWindow::closeTitlePopups()
{
    if (FramelessWindow* window = existing())
        window->m_popups->closeAll();
}

// Despite the parameter's name this does not concern full screen: true selects the signed-in
// layout, false the login layout.
void FramelessWindow::setConfigFrameless(bool isFullScreen)
{
    if (isFullScreen)
        m_sessionLayout->applySignedIn();
    else
        m_sessionLayout->applyLogin();
}

// Reads m_loggedInLayout, so the flag must be set before the call. A fixed height sets both
// minimum and maximum: after login 520 to 520 has to be opened again to 0 to 16777215, or the
// frame could not grow with the window.
void FramelessWindow::applyContentFrame()
{
    m_windowFrame->setContentsMargins(0, 0, 0, 0);
    if (m_loggedInLayout) {
        m_windowFrame->setMinimumHeight(0);
        m_windowFrame->setMaximumHeight(16777215);
    } else {
        m_windowFrame->setFixedHeight(520);
    }
    // Done once, as these settings are the same for both layouts. The title bar's style replaces
    // the one from setupForm().
    if (!m_contentFrameDone) {
        m_contentFrameDone = true;
        m_windowLayout->setContentsMargins(0, 0, 0, 0);
        m_titleBar->setStyleSheet(QStringLiteral("#windowTitlebar{border: none; background-color: palette(dark); height:32px;}"));
        m_windowFrame->setStyleSheet(QStringLiteral("#windowFrame{border:none; background-color:palette(Window);}"));
        m_windowFrame->setGraphicsEffect(nullptr);
    }
}

// Size and place are taken from the window at this moment; the mask does not follow a later move
// or resize until it is shown again.
void FramelessWindow::slShowBlockMask()
{
    m_blockMask->setFixedSize(size());
    m_blockMask->move(mapToGlobal(QPoint(0, 0)));
    m_blockMask->show();
    m_blockMask->raise();
}

void FramelessWindow::slHideBlockMask()
{
    m_blockMask->hide();
}

// Data that does not decode leaves the icon as it was, a null pixmap at first.
void FramelessWindow::onReplyIconFinished(QByteArray data)
{
    const QImage icon = ZEBImageUrl::decode(data);
    if (!icon.isNull())
        m_titleIcon = QPixmap::fromImage(icon);
}

// Tests where the cursor is now, not where the button was pressed. The press state is ended in
// either case, so callers need not clear it when they return early.
bool FramelessWindow::releasedOnBand()
{
    m_frameControl->setPressed(false);
    return m_frameControl->isOnBand(QCursor::pos());
}

// This button has no pressed slot, unlike the settings button, so pressWindow() does not close the
// pop-ups before toggleBell() gets to see them.
void FramelessWindow::on_notificationButton_clicked()
{
    if (!releasedOnBand())
        m_popups->toggleBell();
}

void FramelessWindow::on_settingButton_clicked()
{
    if (!releasedOnBand())
        m_popups->selectSettings();
}

void FramelessWindow::onManageUser_Click()
{
    if (releasedOnBand()) {
        // The press showed the widget active; its menu did not open.
        m_manageUser->setActive(m_popups->isAccountMenuOpen());
        return;
    }
    m_popups->toggleAccountMenu();
}

void FramelessWindow::onCompany_Click()
{
    m_frameControl->setPressed(false);
    m_popups->toggleCompany();
}

void FramelessWindow::on_closeButton_clicked()
{
    if (releasedOnBand())
        return;
    // Only a signed-in session has a view to ask about; false from the question keeps the window
    // open.
    if (m_loggedInLayout && !ZEBConfig::instance()->askSaveViewMode(false))
        return;
    // This is still only a request: closeEvent() can refuse it.
    close();
    m_frameControl->setPressed(false);
}

// Off the bands pressWindow() runs twice: first with a made-up press that goes all the way, then
// with null, which repeats just the closing and the press state. On a band, or when
// callMousePress() returns early, only the null call takes effect.
void FramelessWindow::pressFromButton()
{
    if (!m_frameControl->isOnBand(QCursor::pos()))
        callMousePress();
    pressWindow(nullptr);
}

// Makes a left press at the cursor, in window and screen coordinates, because the button has
// consumed the real one. The event may live on the stack since pressWindow() uses it before
// returning.
void FramelessWindow::callMousePress()
{
    if (!m_loggedInLayout && isMinimized())
        return;
    const QPoint global = QCursor::pos();
    QMouseEvent press(QEvent::MouseButtonPress, mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    pressWindow(&press);
}

// Accepting lets the window close; ignoring keeps it open with its session.
void FramelessWindow::closeEvent(QCloseEvent* event)
{
    if (m_sessionEnd->allowClose())
        event->accept();
    else
        event->ignore();
}

void FramelessWindow::logout()
{
    m_sessionEnd->logout();
}

// Must not create a window merely to restart, hence the direct relaunch when there is none.
void FramelessWindow::restartProgram()
{
    if (FramelessWindow* window = existing())
        window->m_sessionEnd->restartProgram();
    else
        ZEBSessionEnd::relaunch();
}

void FramelessWindow::onPushNotification(const ZEBResPayLoad& payload)
{
    m_serviceEvents->onPushNotification(payload);
}

// On a band the press belongs to resizing, so the pop-ups stay open and no press on the window
// begins.
void FramelessWindow::on_windowTitlebar_clicked(QMouseEvent* event)
{
    if (m_frameControl->isOnBand(QCursor::pos())) {
        m_frameControl->setPressed(false);
        return;
    }
    qCDebug(lcWindowFrame) << "title bar pressed";
    pressWindow(event);
}

void FramelessWindow::on_windowTitlebar_doubleClicked()
{
    if (m_frameControl->isOnBand(QCursor::pos())) {
        m_frameControl->setPressed(false);
        return;
    }
    // The window state stays as it is: only the cells follow the title bar.
    if (m_loggedInLayout)
        emit m_titleBar->snEMove();
}

// The steps up to the null test serve every press. Passing the event to QWidget and finishing the
// active edit need a real or made-up press event.
void FramelessWindow::pressWindow(QMouseEvent* event)
{
    m_popups->closeAll();
    m_frameControl->setPressed(true);
    if (!event)
        return;
    QWidget::mousePressEvent(event);
    ZEBConfig::instance()->finishActiveEdit();
}

void FramelessWindow::mousePressEvent(QMouseEvent* event)
{
    pressWindow(event);
}

void FramelessWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_frameControl->setPressed(false);
    QWidget::mouseReleaseEvent(event);
}

void FramelessWindow::changeEvent(QEvent* event)
{
    // The constructor sets flags and opacity before the frame's controller exists.
    if (m_frameControl)
        m_frameControl->windowChanged(event);
    QWidget::changeEvent(event);
}

// Keeps the window transparent while hidden and opaque once shown. Activation and hiding end here
// without QWidget::event(), so hideEvent() is not called for this window.
bool FramelessWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The zero timer waits until the event loop has control again, after the current event is
        // done. With this as its context, it is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this]() { setWindowOpacity(1.0); });
        return true;
    case QEvent::Show:
        // Without a window manager no activation ever arrives: become visible anyway.
        QTimer::singleShot(0, this, [this]() { setWindowOpacity(1.0); });
        return QWidget::event(event);
    case QEvent::Hide:
        // The next show then starts transparent, just like the first one.
        setWindowOpacity(0.0);
        return true;
    default:
        return QWidget::event(event);
    }
}

void FramelessWindow::resizeEvent(QResizeEvent* event)
{
    MaskWidget::instance()->attachTo(m_windowFrame);
    QWidget::resizeEvent(event);
}

void FramelessWindow::moveEvent(QMoveEvent* event)
{
    qCDebug(lcWindowFrame) << "window moved to" << pos();
    QWidget::moveEvent(event);
}

// Qt sends drag-move events only after the enter has been accepted. What is being dragged is not
// looked at.
void FramelessWindow::dragEnterEvent(QDragEnterEvent* event)
{
    event->accept();
}

void FramelessWindow::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void FramelessWindow::backToLogin()
{
    m_sessionLayout->backToLogin();
}

// Called by name from the button "back"; whether that button can be clicked is set through
// on_Enable_Item().
void FramelessWindow::on_back_clicked()
{
    qDebug() << "Back clicked";
    ZEBNavigator::instance()->back();
}

void FramelessWindow::on_forward_clicked()
{
    qDebug() << "forward clicked";
    ZEBNavigator::instance()->forward();
}
