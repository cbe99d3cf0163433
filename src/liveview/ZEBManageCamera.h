#pragma once

#include "ZEBManageScreen.h"
#include "ZEBResCameraInfo.h"
#include "ZEBResCompany.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ZEBCameraIDetail;
class ZEBCameraNo;
class ZEBCameraWidget;
class ZEBHeaderCamera;
class ZEBManageCameraPacer;

// The camera management page of the current place: a read-only list of camera cards in two columns,
// built one card per tick, and the info panel of the card clicked.
class ZEBManageCamera : public ZEBManageScreen
{
    Q_OBJECT
public:
    ZEBManageCamera();
    ~ZEBManageCamera() override;

    void buildUi() override;
    // Asks for the cameras of the current place.
    void resetScreen() override;

    // Resets the page, shows the loading animation and loads the place's cameras.
    void reload() override;
    // Clears the page and drops its pending requests.
    void reset() override;
    // As the home section's: the access page for 1445 or 1447 in place of the page.
    void showErrorPage(int code);
    void showAccessPage(int code) override { showErrorPage(code); }
    QWidget* errorPage() const { return m_errorPage; }
    bool isLoading() const;

    const QList<ZEBResCameraInfo>& cameraList() const { return m_cameras; }
    QStringList cameraSerials() const override;

    // What the page shows, for its owner and tests.
    const QList<ZEBCameraIDetail*>& cards() const { return m_cards; }
    QGridLayout* grid() const { return m_grid; }
    QScrollArea* scrollArea() const;
    ZEBCameraNo* emptyView() const;
    ZEBCameraWidget* infoPanel() const;
    ZEBHeaderCamera* infoHeader() const { return m_header; }
    QWidget* headerBar() const { return m_headerBar; }
    bool isPanelOpen() const { return m_panelOpen; }
    int selectedIndex() const { return m_selectedIndex; }
    bool isBuildingCards() const;

public slots:
    void clickCamera(ZEBResCameraInfo camera, int index);
    // Closes the info panel.
    void filterIconClicked();
    void onValueCreated(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void onCameras(const QMap<QString, QString>& headers, const QJsonObject& reply, int status);
    void onCardsBuilt();
    void showLoaded(QWidget* content);
    void showEmpty();
    void clearBody();
    void placePanel();
    void dropConnections();

    bool m_pageActive = false;
    bool m_panelOpen = false;
    int m_selectedIndex = -1;
    QString m_requestPlaceId;
    QString m_requestLicense;
    QList<ZEBResCameraInfo> m_cameras;
    QList<ZEBCameraIDetail*> m_cards;
    QList<QMetaObject::Connection> m_connections;

    QVBoxLayout* m_mainLayout = nullptr;
    QWidget* m_headerBar = nullptr;
    ZEBHeaderCamera* m_header = nullptr;
    QWidget* m_separator = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QPointer<QLabel> m_loading;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_container;
    QGridLayout* m_grid = nullptr;
    QPointer<ZEBCameraNo> m_empty;
    QPointer<ZEBManageCameraPacer> m_pacer;
    QPointer<ZEBCameraWidget> m_panel;
    QPointer<QWidget> m_errorPage;
};
