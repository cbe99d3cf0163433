#pragma once

#include <QObject>

// Relay-stream player controller.
class ZEBDSSController : public QObject
{
    Q_OBJECT
public:
    static void initPlayerLibrary();
    static bool playerLibraryInitialised();
};
