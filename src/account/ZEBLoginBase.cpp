/*
 * Lays out a picture beside a fixed-width column and swaps the widget shown in that column as the
 * login steps proceed. The pages' signals carry a page number into changePage, which builds the
 * new page, wires its signals back and retires the old one through removeCurrentPage.
 * m_currentPage and the page pointers must agree, because the number decides which pointer is
 * cleared and which flow the code page follows. A finished login leaves through openMainShell.
 */
#include "ZEBLoginBase.h"

#include "ZEBAccountTexts.h"
#include "ZEBApiUrls.h"
#include "ZEBChangePassWord.h"
#include "ZEBComVTabBar.h"
#include "ZEBOtp.h"
#include "ZEBPageView.h"
#include "ZEBRecoveryUser.h"
#include "ZEBUserLogin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 924;
constexpr int kHeight = 488;
constexpr int kPictureWidth = 540;
constexpr int kColumnWidth = 384;
}

ZEBLoginBase::ZEBLoginBase(ZEBPageView* owner)
    : ZEBScreenBase(nullptr)
    , m_pictureLoader(new ZEBImageUrl(this))
    , m_owner(owner)
{
    setObjectName(QStringLiteral("ZEBLoginBase"));
    m_layout = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("loginPicture"));
    m_pageColumn = new QWidget(this);
    m_pageColumn->setObjectName(QStringLiteral("loginPageColumn"));
    m_editionLabel = ZEBAccountTexts::makeEditionLabel(m_picture);
    m_pictureLayout = new QVBoxLayout;
    m_stack = new QStackedLayout;
    if (m_owner)
        connect(this, &ZEBScreenBase::snSetConfigFrameless, m_owner, &ZEBPageView::setConfig);

    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_picture->setFixedWidth(kPictureWidth);
    m_picture->setScaledContents(true);
    connect(m_pictureLoader, &ZEBImageUrl::onReplyGetImage, this, &ZEBLoginBase::onReplyIconFinished);
    m_pictureLoader->get(remoteImageUrl(QStringLiteral("icon_login")), true, QStringLiteral("WDLCamera"));
    m_pictureLayout->setContentsMargins(22, 0, 0, 16);
    m_pictureLayout->addWidget(m_editionLabel, 0, Qt::AlignBottom);
    m_picture->setLayout(m_pictureLayout);

    m_pageColumn->setFixedWidth(kColumnWidth);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_pageColumn->setLayout(m_stack);

    // The stack is still empty here, so removeCurrentPage inside this call returns at once and the
    // login page is simply added.
    changePage(PageLogin);

    m_layout->addWidget(m_picture);
    m_layout->addWidget(m_pageColumn);
    setLayout(m_layout);
}

// The width is the sum of the two columns, 540 + 384 = 924, so the three constants have to change
// together.
QSize ZEBLoginBase::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

void ZEBLoginBase::showEvent(QShowEvent* event)
{
    ZEBScreenBase::showEvent(event);
    setFixedSize(sizeHint());
}

QWidget* ZEBLoginBase::currentPageWidget() const
{
    return m_stack->currentWidget();
}

// An empty or undecodable reply leaves the label as it is.
void ZEBLoginBase::onReplyIconFinished(QByteArray data)
{
    if (data.isEmpty())
        return;
    const QImage picture = ZEBImageUrl::decode(data);
    if (!picture.isNull())
        m_picture->setPixmap(QPixmap::fromImage(picture));
}

// Finds the page by m_currentPage and clears its pointer, so no later step reads a record from a
// page about to be deleted. The caller must set m_currentPage afterwards.
void ZEBLoginBase::removeCurrentPage()
{
    if (m_stack->count() == 0)
        return;
    QWidget* page = nullptr;
    switch (m_currentPage) {
    case PageLogin: page = m_loginPage; m_loginPage = nullptr; break;
    case PageOtp: page = m_otpPage; m_otpPage = nullptr; break;
    case PageRecovery: page = m_recoveryPage; m_recoveryPage = nullptr; break;
    case PageChangePassword: page = m_passwordPage; m_passwordPage = nullptr; break;
    default: break;
    }
    if (!page)
        return;
    m_stack->removeWidget(page);
    // The page is usually inside the handler that asked for this change: it goes once that handler
    // has returned, and can no longer ask for anything meanwhile.
    page->disconnect(this);
    page->hide();
    page->deleteLater();
}

void ZEBLoginBase::addPage(QWidget* page)
{
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

// The login and recovery pages take no record, so the old page can go first. The code and password
// pages are built from the page being left and must be constructed before it is removed. An
// unknown number changes nothing.
void ZEBLoginBase::changePage(int page)
{
    switch (page) {
    case PageLogin: {
        removeCurrentPage();
        m_currentPage = PageLogin;
        m_loginPage = new ZEBUserLogin(nullptr);
        connect(m_loginPage, &ZEBUserLogin::changeOTPPage, this, &ZEBLoginBase::changePage);
        connect(m_loginPage, qOverload<int>(&ZEBUserLogin::changeToRecoveryUserPage), this, &ZEBLoginBase::changePage);
        addPage(m_loginPage);
        break;
    }
    case PageOtp: {
        // The page being left decides the flow: from the login page (0) this is false and a valid
        // code opens the main shell, from the recovery page (2) it is true and the code leads to
        // the password page. ZEBOtp chooses by the record's password instead, so both must agree
        // or its final signal finds no receiver.
        const bool recovery = m_currentPage != PageLogin;
        ZEBLoginInfo info;
        if (recovery && m_recoveryPage)
            info = m_recoveryPage->loginInfo();
        else if (!recovery && m_loginPage)
            info = m_loginPage->loginInfo();
        auto* otp = new ZEBOtp(info, nullptr);
        if (recovery) {
            connect(otp, &ZEBOtp::snBackToLogin, this, &ZEBLoginBase::changePage);
            connect(otp, &ZEBOtp::snloginChangePW, this, &ZEBLoginBase::changePage);
        } else {
            connect(otp, &ZEBOtp::snloginHome, this, &ZEBLoginBase::openMainShell);
        }
        // Runs before the two assignments below, since it looks the old page up by the old number.
        removeCurrentPage();
        m_otpPage = otp;
        m_currentPage = PageOtp;
        addPage(otp);
        break;
    }
    case PageRecovery: {
        removeCurrentPage();
        m_currentPage = PageRecovery;
        m_recoveryPage = new ZEBRecoveryUser(nullptr);
        connect(m_recoveryPage, qOverload<int>(&ZEBRecoveryUser::changeToUserLoginByPW), this,
                &ZEBLoginBase::changePage);
        connect(m_recoveryPage, &ZEBRecoveryUser::changeToOTPPage, this, &ZEBLoginBase::changePage);
        addPage(m_recoveryPage);
        break;
    }
    case PageChangePassword: {
        ZEBLoginInfo info;
        if (m_otpPage)
            info = m_otpPage->loginInfo();
        auto* change = new ZEBChangePassWord(info, nullptr);
        connect(change, &ZEBChangePassWord::snBackToLogin, this, &ZEBLoginBase::changePage);
        connect(change, &ZEBChangePassWord::snloginHome, this, &ZEBLoginBase::openMainShell);
        removeCurrentPage();
        m_passwordPage = change;
        m_currentPage = PageChangePassword;
        addPage(change);
        break;
    }
    default:
        break;
    }
}

void ZEBLoginBase::openMainShell()
{
    // The owner gets its next page before the signal goes out, so a receiver of snchangePage finds
    // it already set.
    if (m_owner) {
        auto* home = new ZEBComVTabBar(nullptr);
        m_owner->setNextPage(home, ZEBPageView::PageHome);
    }
    emit snchangePage();
}
