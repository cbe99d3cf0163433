#pragma once

#include "ZEBImageUrl.h"
#include "ZEBScreenBase.h"

class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QVBoxLayout;
class ZEBChangePassWord;
class ZEBOtp;
class ZEBPageView;
class ZEBRecoveryUser;
class ZEBUserLogin;

// The login screen (page type 1 of the page container): a picture on the left and, on the right, one
// of the four login pages at a time. The pages never call each other: each asks for the next by
// number, and this container builds it from the record of the page it leaves.
class ZEBLoginBase : public ZEBScreenBase
{
    Q_OBJECT
public:
    enum ePage { PageLogin = 0, PageOtp = 1, PageRecovery = 2, PageChangePassword = 3 };

    // The pages and the picture loader are children of this screen and go with it.
    explicit ZEBLoginBase(ZEBPageView* owner);

    QSize sizeHint() const override;
    int currentPage() const { return m_currentPage; }
    QWidget* currentPageWidget() const;

signals:
    void snchangePage();

public slots:
    void changePage(int page);
    void onReplyIconFinished(QByteArray data);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void removeCurrentPage();
    void addPage(QWidget* page);
    void openMainShell();

    ZEBImageUrl* m_pictureLoader = nullptr;
    ZEBPageView* m_owner = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_picture = nullptr;
    QWidget* m_pageColumn = nullptr;
    QLabel* m_editionLabel = nullptr;
    QVBoxLayout* m_pictureLayout = nullptr;
    QStackedLayout* m_stack = nullptr;
    ZEBUserLogin* m_loginPage = nullptr;
    ZEBOtp* m_otpPage = nullptr;
    ZEBRecoveryUser* m_recoveryPage = nullptr;
    ZEBChangePassWord* m_passwordPage = nullptr;
    int m_currentPage = PageLogin;
};
