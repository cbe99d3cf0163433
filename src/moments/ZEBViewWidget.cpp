#include "ZEBViewWidget.h"

#include "ZEBFilterWidget.h"
#include "ZEBMoments.h"

ZEBViewWidget::ZEBViewWidget(const QList<ZEBResMomentDataV2*>& items, bool, ZEBMoments* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    for (const ZEBResMomentDataV2* item : items)
        m_entries.append(ZEBMomentEntry(*item));
    std::stable_sort(m_entries.begin(), m_entries.end(), &ZEBMomentEntry::newerFirst);
    owner->setHasMomentView(true);
}

void ZEBViewWidget::s_addMoreMotionV2(QList<ZEBResMomentDataV2*> items, bool)
{
    for (const ZEBResMomentDataV2* item : items)
        m_entries.append(ZEBMomentEntry(*item));
}

void ZEBViewWidget::s_addMoreNotiV2(QList<ZEBResMomentDataV2*> items, bool)
{
    for (const ZEBResMomentDataV2* item : items)
        m_entries.prepend(ZEBMomentEntry(*item));
}
