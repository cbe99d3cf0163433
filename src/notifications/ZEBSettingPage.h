#pragma once

#include "ZEBScreenBase.h"

#include <QPointer>

class QVBoxLayout;

// What the settings screen drives of each of its pages: show afresh, drop pending work, or give way
// to a lost-access page.
class ZEBSettingPage : public ZEBScreenBase
{
    Q_OBJECT
public:
    using ZEBScreenBase::ZEBScreenBase;

    virtual void reload() = 0;
    virtual void cancelRequests() = 0;
    // Leaving the page: by default its pending work stops too.
    virtual void leave() { cancelRequests(); }
    // Replaces the content by page (a lost-access page), which the content then owns.
    virtual void showAccessState(QWidget* page) = 0;
    QWidget* accessPage() const { return m_accessPage; }

protected:
    QPointer<QWidget> m_accessPage;
};
