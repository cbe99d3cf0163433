/*
 * Declares stateless endpoint handlers that are reached through the table from routes(), which is
 * why they can stay private.
 */
#pragma once

#include "ZEBFakeRoute.h"

#include <QVector>

// Sign-in road, password recovery and change, version check, sign-out, companies and places, place
// switch and the WebSocket details.
class ZEBFakeAccountApi
{
public:
    static QVector<ZEBFakeRoute> routes();

    // Limits for a new password, both included, measured after it is opened; signIn() does not
    // apply them.
    static constexpr int kPasswordMin = 6;
    static constexpr int kPasswordMax = 30;

private:
    // Each handler reports a refusal in its reply and may change the world it is given, so the
    // caller must hold the lock.
    static ZEBFakeReply signIn(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply validate(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply signOut(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply forgot(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply changeAfterRecovery(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply updatePassword(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply versionCheck(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply socketInfo(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply companies(ZEBFakeWorld& world, ZEBFakeCall& call);
    static ZEBFakeReply placeSwitch(ZEBFakeWorld& world, ZEBFakeCall& call);
};
