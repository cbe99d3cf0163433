#pragma once

#include "ZEBFakeCall.h"
#include "ZEBFakeReply.h"

#include <QString>

class ZEBFakeWorld;

using ZEBFakeHandler = ZEBFakeReply (*)(ZEBFakeWorld& world, ZEBFakeCall& call);

// One endpoint: its family and enterprise paths after "api/v2/" (the same text when the endpoint has one
// form), the body keys it requires with their JSON kinds, its method and whether it needs the session token.
struct ZEBFakeRoute
{
    QString family;
    QString enterprise;
    ZEBFakeHandler handler = nullptr;
    ZEBFakeFields fields;
    bool needsToken = true;
    QString method = QStringLiteral("POST");
};

// Body keys from a list like "serial grid:number camera_list:list"; a key without a kind is text. Kinds:
// text, number, flag, list, text-or-null.
ZEBFakeFields fields(const char* list);
