#pragma once

#include <QObject>
#include <QPointer>

// Relays the grid cells' requests to the side bar's camera rows: a camera shown in a cell is listed
// disabled, and normal again once its cell lets it go.
class ZEBCamItemManager : public QObject
{
    Q_OBJECT
public:
    // Made at the first use.
    static QPointer<ZEBCamItemManager> instance();

public slots:
    void slSetNormal(QString serial) { emit snNormal(serial); }
    void slSetDisable(QString serial) { emit snDisable(serial); }

signals:
    void snNormal(QString serial);
    void snDisable(QString serial);

private:
    ZEBCamItemManager() = default;
};
