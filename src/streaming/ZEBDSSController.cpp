#include "ZEBDSSController.h"

namespace {
bool g_playerInitialised = false;
}

void ZEBDSSController::initPlayerLibrary()
{
    if (g_playerInitialised)
        return;
    g_playerInitialised = true;
}

bool ZEBDSSController::playerLibraryInitialised()
{
    return g_playerInitialised;
}
