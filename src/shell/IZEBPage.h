#pragma once

#include <QObject>
#include <QString>

// One destination of the back/forward history. Pages with the same name are the same destination.
class IZEBPage : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    // Goes to the destination without recording it again.
    virtual void go() = 0;
    virtual QString name() const = 0;
};
