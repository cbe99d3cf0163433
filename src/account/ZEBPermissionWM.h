#pragma once

#include "ZEBResCompany.h"
#include <QWidget>


// Full-screen page shown when the user has lost access to the current company; offers the
// companies the user still has.
class ZEBPermissionWM : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBPermissionWM(QWidget* parent = nullptr);

signals:
    // (null, -1) when the user has no company left.
    void sn_clicked(ZEBResCompany* company = nullptr, int index = -1);
};
