/*
 * Declares a class that is used through its route table alone. It holds no state of its own: each
 * handler gets the world and the call, and whatever it changes is kept in the world.
 */
#pragma once

#include "ZEBFakeRoute.h"

#include <QVector>

// Bell notifications, letters of the inbox, support topics and requests, and the about page.
class ZEBFakeInboxApi
{
public:
    // Being a member, this can put the private handlers into the table, which is how the outside
    // reaches them.
    static QVector<ZEBFakeRoute> routes();

private:
    static ZEBFakeReply notificationUnread(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply notificationList(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply notificationUpdate(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply letterList(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply letterUnread(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply letterDetails(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply letterStatus(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply supportTopics(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply supportCreate(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply aboutPage(ZEBFakeWorld& world, ZEBFakeCall& call);
};
