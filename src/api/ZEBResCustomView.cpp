/*
 * Reads saved views and the replies about them, and builds views that exist only on the client.
 */
#include "ZEBResCustomView.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResCustomView::ZEBResCustomView(const QJsonObject& json)
{
    text(json, "id", id);
    text(json, "name", name);
    integer(json, "grid", grid);
    // The index is the cell: in a grid of 4, index 2 is the third cell, so empty texts must keep
    // their position.
    textList(json, "camera_list", cameraList);
}

ZEBResCustomView::ZEBResCustomView(const QString& viewName, int viewGrid)
    : name(viewName)
    , grid(viewGrid)
{
}

ZEBResCustomViewDetail::ZEBResCustomViewDetail(const QJsonObject& json)
{
    textList(json, "camera_list", cameraList);
    integer(json, "grid", grid);
    text(json, "name", name);
}

ZEBResViewModeAdded::ZEBResViewModeAdded(const QJsonObject& json)
{
    text(json, "custom_view_id", customViewId);
}
