#pragma once

#include "ZEBMomentEntry.h"
#include "ZEBResMomentList.h"

#include <QList>
#include <QWidget>

class ZEBMoments;

// The moments of one day, newest first: the service's events page by page with the user's own
// captures and recordings of the day placed among them.
class ZEBViewWidget : public QWidget
{
    Q_OBJECT
public:
    // items: the day's first page (copied); fromNotification: open at the notification's event.
    ZEBViewWidget(const QList<ZEBResMomentDataV2*>& items, bool fromNotification, ZEBMoments* owner);

    QList<ZEBMomentEntry> entries() const { return m_entries; }

signals:
    void loadMore();
    void loadNoti();

public slots:
    void s_addMoreMotionV2(QList<ZEBResMomentDataV2*> items, bool isFullData);
    void s_addMoreNotiV2(QList<ZEBResMomentDataV2*> items, bool isFullData);

private:
    ZEBMoments* m_owner = nullptr;
    QList<ZEBMomentEntry> m_entries;
};
