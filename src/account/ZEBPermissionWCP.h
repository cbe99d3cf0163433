#pragma once

#include <QPointer>
#include <QWidget>

// Full-screen page shown when the user may no longer perform an action; leads back home.
class ZEBPermissionWCP : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBPermissionWCP(QWidget* parent = nullptr);
    // The page constructed last; never creates one.
    static QPointer<ZEBPermissionWCP> currentInstance();

signals:
    void sn_clicked();

private slots:
    void s_BacktoHome();
};
