#pragma once

#include "ZEBScreenBase.h"

class ZEBResCompany;

// What the main tab screen needs of each of its four screens (built in modules above the shell, which
// derive from these classes). Without a builder the base class itself stands in: an empty page.
class ZEBTabScreen : public ZEBScreenBase
{
    Q_OBJECT
public:
    using ZEBScreenBase::ZEBScreenBase;

    // Replaces the screen's content by the lost-access (1445) or lost-permission (1447) page.
    virtual void showAccessPage(int code) {}

signals:
    // The relayed choices of a lost-access page: a company (null and -1: none left) ...
    void snChangeCompany(ZEBResCompany* company, int index);
    // ... or back to Home from a lost-permission page.
    void snBackHome();
};
