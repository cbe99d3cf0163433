#include "ZEBComVTabBar.h"

#include "ZEBSessionToken.h"

ZEBComVTabBar::ZEBComVTabBar(QWidget* parent)
    : ZEBScreenBase(parent)
{
    setObjectName(QStringLiteral("ZEBComVTabBar"));
    // The signed-in user's calls carry the stored token.
    restoreSessionToken();
}
