#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One saved custom view (grid layout) of a place.
class ZEBResCustomView
{
public:
    ZEBResCustomView() = default;
    explicit ZEBResCustomView(const QJsonObject& json);
    // A view not yet known to the service (local views, a new view): empty id and cameras.
    ZEBResCustomView(const QString& name, int grid);

    QString id;
    QString name;
    // Cells: 1, 4 or 16.
    int grid = 0;
    // Camera serial per cell; empty text for an empty cell.
    QStringList cameraList;
};

// Lists travel in signals as QList<ZEBResCustomView*>.
Q_DECLARE_METATYPE(ZEBResCustomView*)

// Details of one custom view.
class ZEBResCustomViewDetail
{
public:
    ZEBResCustomViewDetail() = default;
    explicit ZEBResCustomViewDetail(const QJsonObject& json);
    QStringList cameraList;
    int grid = 0;
    QString name;
};

// Reply of creating or updating a custom view.
class ZEBResViewModeAdded
{
public:
    ZEBResViewModeAdded() = default;
    explicit ZEBResViewModeAdded(const QJsonObject& json);
    QString customViewId;
};
