#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;
class ZEBComCamItem;

// The home section's side bar with its camera list. The one bar alive is reachable statically,
// so that lost camera permissions can take entries out of it.
class ZEBComCustomBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBComCustomBar(QWidget* parent = nullptr);

    ZEBComCamItem* addCameraItem(const QString& serial, const QString& name);
    QStringList cameraSerials() const;

    // Removes that camera's entry from the bar alive; nothing when there is no bar.
    static void removeCameraItem(QString serial);

private:
    void removeItem(const QString& serial);

    QVBoxLayout* m_cameraLayout = nullptr;
    QList<ZEBComCamItem*> m_items;
};
