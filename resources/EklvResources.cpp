/*
 * Registers both resource sets on the first call; later calls do nothing.
 */
#include "EklvResources.h"

#include <QtGlobal>

static void initAll()
{
    Q_INIT_RESOURCE(eklv_images);
    Q_INIT_RESOURCE(eklv_static);
}

void eklvInitResources()
{
    static bool done = false;
    if (!done) {
        done = true;
        initAll();
    }
}
