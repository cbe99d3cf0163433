/*
 * Holds one shared row index and signals only real changes.
 */
#include "CompanyGroup.h"

#include <QPointer>

CompanyGroup* CompanyGroup::instance()
{
    // Null again after a deletion, so the next call makes another.
    static QPointer<CompanyGroup> group;
    if (!group)
        group = new CompanyGroup;
    return group;
}

void CompanyGroup::setIndexChoose(int indexChoose)
{
    if (indexChoose == m_indexChoose)
        return;
    m_indexChoose = indexChoose;
    emit indexChooseChanged(indexChoose);
}
