#pragma once

#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"

#include <QPointer>

class QBoxLayout;

// The lost-permission page for a service code, its clicks relayed as the screen's own
// snChangeCompany / snBackHome signals. Null for any other code.
class ZEBAccessPages
{
public:
    static constexpr int kLostCompany = 1445;
    static constexpr int kLostAction = 1447;

    template <class Screen>
    static QWidget* create(int code, Screen* screen)
    {
        if (code == kLostCompany) {
            auto* page = new ZEBPermissionWM(nullptr);
            QObject::connect(page, &ZEBPermissionWM::sn_clicked, screen, &Screen::snChangeCompany);
            return page;
        }
        if (code == kLostAction) {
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
