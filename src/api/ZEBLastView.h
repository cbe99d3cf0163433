#pragma once

#include <QJsonObject>
#include <QString>

// The signed-in user's last company, place and view mode, protected in the settings store under
// "LSTV_<phone without +>". Nothing is stored when protecting fails.
void lastViewSave(const QString& license, const QString& placeId, const QString& viewMode);
// {"license", "place_id", "viewMode", "status"}; status false and empty texts when nothing usable is
// stored. A usable record also sets the family mode when its licence is empty.
QJsonObject lastViewGet();
// The settings key of the signed-in user's last view.
QString lastViewKey();
