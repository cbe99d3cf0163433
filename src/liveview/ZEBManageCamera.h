#pragma once

#include "ZEBResCamera.h"
#include "ZEBResCompany.h"
#include "ZEBScreenBase.h"

#include <QList>
#include <QPointer>

class QLabel;
class QVBoxLayout;

// The camera management page of the current place.
class ZEBManageCamera : public ZEBScreenBase
{
    Q_OBJECT
public:
    ZEBManageCamera();

    // Resets the page, shows the loading animation and loads the place's cameras.
    void reload();
    // Clears the page and drops its pending requests.
    void reset();
    // As the home section's: the access page for 1445 or 1447 in place of the page.
    void showErrorPage(int code);
    QWidget* errorPage() const { return m_errorPage; }
    bool isLoading() const;

    const QList<ZEBResCamera>& cameraList() const { return m_cameraList; }

signals:
    void snChangeCompany(ZEBResCompany* company, int index);
    void snBackHome();

private:

    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_loading = nullptr;
    QPointer<QWidget> m_errorPage;
    QList<ZEBResCamera> m_cameraList;
};
