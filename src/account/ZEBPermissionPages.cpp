/*
 * Compares the code with two constants and, on a match, links the new page's click signal directly
 * to a member of the tab screen, so the caller only has to place the page. The connection ends by
 * itself when either object is deleted.
 */
#include "ZEBPermissionPages.h"

#include "ZEBApiCodes.h"
#include "ZEBPermissionWCP.h"
#include "ZEBPermissionWM.h"
#include "ZEBTabScreen.h"

QWidget* ZEBPermissionPages::create(int code, ZEBTabScreen* screen)
{
    if (code == ZEBApiCodes::kCompanyLost) {
        auto* page = new ZEBPermissionWM(nullptr);
        QObject::connect(page, &ZEBPermissionWM::sn_clicked, screen, &ZEBTabScreen::snChangeCompany);
        return page;
    }
    if (code == ZEBApiCodes::kPermissionLost) {
        auto* page = new ZEBPermissionWCP(nullptr);
        QObject::connect(page, &ZEBPermissionWCP::sn_clicked, screen, &ZEBTabScreen::snBackHome);
        return page;
    }
    return nullptr;
}
