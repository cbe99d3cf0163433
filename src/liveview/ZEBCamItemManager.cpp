/*
 * Hands out one shared relay, made anew if it was deleted.
 */
#include "ZEBCamItemManager.h"

QPointer<ZEBCamItemManager> ZEBCamItemManager::instance()
{
    static QPointer<ZEBCamItemManager> manager;
    if (!manager)
        manager = new ZEBCamItemManager;
    return manager;
}
