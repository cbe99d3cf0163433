/*
 * Reads support topics with their problems nested by value, so copying a topic copies its problems
 * too.
 */
#include "ZEBResSupportTopic.h"

#include "ZEBJsonRead.h"

using namespace ZEBJsonRead;

ZEBResSupportProblem::ZEBResSupportProblem(const QJsonObject& json)
{
    text(json, "title", title);
    text(json, "id", id);
    text(json, "brief", brief);
    text(json, "content", content);
}

ZEBResSupportTopic::ZEBResSupportTopic(const QJsonObject& json)
{
    text(json, "title", title);
    text(json, "id", id);
    text(json, "brief", brief);
    // Each problem has an id of its own, separate from the topic's.
    recordList(json, "problems", problems);
}
