#pragma once

#include "ZEBLatestRequest.h"
#include "ZEBResCompany.h"

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;
class QVBoxLayout;
class ZEBButton;

// Full-screen page shown when the user has lost access to the current company: it asks for the user's
// companies and offers the ways out left (the first company, another from a list, or home when none
// is left). The request dies with the page.
class ZEBPermissionWM : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBPermissionWM(QWidget* parent = nullptr);

    void loadCompanies();
    // Builds the page for the companies received (once).
    void buildUi();

    bool isLoaded() const { return m_loaded; }
    bool isBuilt() const { return m_built; }
    const QList<ZEBResCompany>& companies() const { return m_companies; }
    QLabel* messageLabel() const { return m_message; }
    ZEBButton* button() const { return m_button; }
    QWidget* dividerRow() const { return m_divider; }
    QListWidget* companyList() const { return m_list; }

signals:
    // The company chosen (owned by the page: read it at once) and its index; (null, -1) when the user
    // has no company left.
    void sn_clicked(ZEBResCompany* company = nullptr, int index = -1);

private slots:
    void s_buttonClicked(int index);

private:
    void onCompanies(const QJsonObject& reply, int status);
    void buildCompanyList();

    QVBoxLayout* m_layout = nullptr;
    QLabel* m_loading = nullptr;
    QMovie* m_loadingMovie = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    ZEBButton* m_button = nullptr;
    QWidget* m_divider = nullptr;
    QListWidget* m_list = nullptr;
    QList<ZEBResCompany> m_companies;
    QList<QListWidgetItem*> m_items;
    bool m_loaded = false;
    bool m_built = false;
    ZEBLatestRequest m_request;
};
