#pragma once

#include "ZEBResCamera.h"
#include "ZEBManageScreen.h"
#include "ZEBResCompany.h"

#include <QList>
#include <QPointer>

class QLabel;
class QVBoxLayout;

// The camera management page of the current place.
class ZEBManageCamera : public ZEBManageScreen
{
    Q_OBJECT
public:
    ZEBManageCamera();

    // Resets the page, shows the loading animation and loads the place's cameras.
    void reload() override;
    // Clears the page and drops its pending requests.
    void reset() override;
    // As the home section's: the access page for 1445 or 1447 in place of the page.
    void showErrorPage(int code);
    void showAccessPage(int code) override { showErrorPage(code); }
    QWidget* errorPage() const { return m_errorPage; }
    bool isLoading() const;

    const QList<ZEBResCamera>& cameraList() const { return m_cameraList; }
    QStringList cameraSerials() const override;

private:

    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_loading = nullptr;
    QPointer<QWidget> m_errorPage;
    QList<ZEBResCamera> m_cameraList;
};
