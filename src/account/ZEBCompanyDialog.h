#pragma once

#include "ZEBCompanyPopup.h"
#include "ZEBLatestRequest.h"

#include <QList>
#include <QPointer>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class ZEBCompanyWidget;

// The company pop-up under the title bar's company widget: the user's companies, the current one
// checked; a company row opens its places in the place pop-up. One per session; it caches the list
// (fetched again when marked stale) and answers lookups by licence and id.
class ZEBCompanyDialog : public ZEBCompanyPopup
{
    Q_OBJECT
public:
    static constexpr int kWidth = 354;
    static constexpr int kRowHeight = 40;

    static ZEBCompanyDialog* instance();
    // Null when the session has none yet.
    static ZEBCompanyDialog* existing();
    // Forgets the pop-up: the next instance() builds a new one.
    static void resetInstance();

    void attachTo(QWidget* owner) override;
    void showAt(int x, int y) override;
    void reload() override;
    void highlightRow(int index) override;
    void setCompanies(const QList<ZEBResCompany>& companies) override;
    QList<ZEBResCompany> companies() const override { return m_companies; }
    void selectCompanyByLicense(const QString& license) override;
    void setSelectedIndex(int index) override { m_selectedIndex = index; }
    QString companyOfLicense(const QString& license) const override;

    void loadCompanyPlace();
    void selectIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    // Whether the list holds the session licence's company with the current place.
    bool currentExists(const QList<ZEBResCompany>& companies) const;
    // No company marked (the saved login was cleared).
    void clearMarks();

    const QList<ZEBCompanyWidget*>& rows() const { return m_rows; }
    QWidget* contentWidget() const { return m_content; }
    bool isLoading() const { return m_loadingLabel != nullptr; }

public slots:
    void clickItemManage(int indexClick);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ZEBCompanyDialog();
    void onCompanyList(const QJsonObject& reply, int status);
    void rebuildRows(const QList<ZEBResCompany>& companies);
    void showEmptyRow();
    void emptyRows();
    void openPlacesOf(int index, int x, int y);

    int m_x = 0;
    int m_y = 0;
    int m_selectedIndex = -1;
    QPointer<QWidget> m_owner;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_topSpacer = nullptr;
    QList<ZEBResCompany> m_companies;
    QList<ZEBCompanyWidget*> m_rows;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_outerLayout = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_loadingLabel = nullptr;
    ZEBLatestRequest m_request;
};
