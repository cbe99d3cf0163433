#pragma once

#include <QJsonArray>
#include <QJsonObject>

// The least the local service needs to serve one camera's relay: one user, one company with one place
// ("place-1"), and the camera.
inline QJsonObject oneCameraScenario(const QJsonObject& camera)
{
    return QJsonObject{
        {"users", QJsonArray{QJsonObject{{"id", "u1"}, {"phone", "987654321"}, {"password", "p"}, {"otp", "1"}}}},
        {"companies",
         QJsonArray{QJsonObject{{"id", "c1"},
                                {"name", "Home"},
                                {"license", ""},
                                {"places", QJsonArray{QJsonObject{{"id", "place-1"}, {"name", "House"}}}}}}},
        {"cameras", QJsonArray{camera}}};
}
