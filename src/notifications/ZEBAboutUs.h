#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBSettingPage.h"

#include <QTextBrowser>

class QVBoxLayout;

// A read-only browser for the service's page: it never follows a link itself and loads nothing the
// page refers to (pictures, style sheets, other pages); a clicked link goes to the desktop's browser.
class SelfTextBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit SelfTextBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

// The about page: the service's own page of the product (Vietnamese whatever the interface
// language), shown read-only. A failed reply leaves the page blank.
class ZEBAboutUs : public ZEBSettingPage
{
    Q_OBJECT
public:
    explicit ZEBAboutUs(QWidget* parent = nullptr);

    void resetScreen() override;
    void reload() override;
    void cancelRequests() override;
    void showAccessState(QWidget* page) override;

    SelfTextBrowser* browser() const { return m_browser; }
    bool isTitleShown() const;
    bool isLoading() const { return m_loading; }

private:
    void onPage(const QMap<QString, QString>& headers, const QJsonObject& obj, int status);
    void clearContent();

    QWidget* m_title = nullptr;
    QWidget* m_separator = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    QPointer<SelfTextBrowser> m_browser;
    bool m_loading = false;
    bool m_inFlight = false;
    ZEBLatestRequest m_request;
};
