#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One problem of a support topic; its id is sent as "problem_id".
class ZEBResSupportProblem
{
public:
    ZEBResSupportProblem() = default;
    explicit ZEBResSupportProblem(const QJsonObject& json);
    QString title;
    QString brief;
    QString id;
    QString content;
};

// One topic of the support form.
class ZEBResSupportTopic
{
public:
    ZEBResSupportTopic() = default;
    explicit ZEBResSupportTopic(const QJsonObject& json);
    QString title;
    QString id;
    QString brief;
    QList<ZEBResSupportProblem> problems;
};
