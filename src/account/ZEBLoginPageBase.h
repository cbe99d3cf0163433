#pragma once

#include "ZEBScreenBase.h"

#include <QPointer>

class QLabel;
class QVBoxLayout;
class ZEBBanner;
class ZEBButton;
class ZEBLoginRequestCycle;
class ZEBProgressbar;

// What the four login pages share: the banner and progress bar above a column that starts with a title
// and a subtitle, the request cycle that drives them, the field focused on the first show and the way
// back to a usable page when a request times out.
class ZEBLoginPageBase : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBLoginPageBase(QWidget* parent = nullptr);

protected:
    // Banner, progress bar, then the content column (title, 8 px, subtitle, 32 px; the page adds the
    // rest to m_contentLayout). kStretch above the column centres it; a number puts it that far down.
    static constexpr int kStretch = -1;
    void buildFrame(const QString& title, const QString& subtitle, int spaceAbove);
    // A text link of the login pages ("buttontextLogin").
    ZEBButton* makeTextLink(const QString& text, const QString& objectName, QWidget* parent);
    // The widget with the keyboard focus in the application loses it.
    static void dropFocus();
    // The field that takes the keyboard focus the first time the page is shown; a page shown again
    // keeps the focus where the user left it.
    void setFirstFocus(QWidget* field);
    // Enables or disables the page's fields around a request.
    virtual void setBusy(bool busy) = 0;
    // The request cycle gave the running request up: the page becomes usable again.
    virtual void onRequestTimedOut();
    void showEvent(QShowEvent* event) override;

    QVBoxLayout* m_layout = nullptr;
    ZEBBanner* m_banner = nullptr;
    ZEBProgressbar* m_progress = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    ZEBLoginRequestCycle* m_cycle = nullptr;

private:
    QPointer<QWidget> m_firstFocus;
    bool m_focusedOnce = false;
};
