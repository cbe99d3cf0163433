#pragma once

#include "ZEBApiCodes.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"

#include <QPointer>

class QBoxLayout;

// The lost-permission page for a service code, its clicks relayed as the screen's own
// snChangeCompany / snBackHome signals. Null for any other code.
class ZEBAccessPages
{
public:
    template <class Screen>
    static QWidget* create(int code, Screen* screen)
    {
        if (code == ZEBApiCodes::kCompanyLost) {
            auto* page = new ZEBPermissionWM(nullptr);
            QObject::connect(page, &ZEBPermissionWM::sn_clicked, screen, &Screen::snChangeCompany);
            return page;
        }
        if (code == ZEBApiCodes::kPermissionLost) {
            auto* page = new ZEBPermissionWCP(nullptr);
            QObject::connect(page, &ZEBPermissionWCP::sn_clicked, screen, &Screen::snBackHome);
            return page;
        }
        return nullptr;
    }

    // Puts the page into the screen's layout in place of the one held before.
    static void install(QBoxLayout* layout, QPointer<QWidget>& holder, QWidget* page);
    static void remove(QBoxLayout* layout, QPointer<QWidget>& holder);
};
