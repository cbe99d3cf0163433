#pragma once

class QWidget;
class ZEBTabScreen;

// The one place that chooses the lost-access page of a service code for a tab screen.
class ZEBPermissionPages
{
public:
    // 1445: ZEBPermissionWM, whose company choice the screen relays as snChangeCompany; 1447:
    // ZEBPermissionWCP, whose way home it relays as snBackHome; null for any other code. The page has no
    // parent yet: the screen puts it in its layout.
    static QWidget* create(int code, ZEBTabScreen* screen);
};
