#include "ZEBManageCamera.h"

#include "ZEBAccessPages.h"
#include "ZEBPermissionPages.h"

#include <QLabel>
#include <QVBoxLayout>

ZEBManageCamera::ZEBManageCamera()
    : ZEBManageScreen(nullptr)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->hide();
    m_mainLayout->addWidget(m_loading, 0, Qt::AlignCenter);
    m_content = new QWidget(this);
    m_mainLayout->addWidget(m_content, 1);
}

void ZEBManageCamera::reload()
{
    reset();
    m_loading->show();
    // The camera-list request of the current place is posted here once the REST client exists;
    // its reply fills cameraList and hides the loading animation.
}

void ZEBManageCamera::reset()
{
    ZEBAccessPages::remove(m_mainLayout, m_errorPage);
    m_loading->hide();
    m_content->show();
    m_cameraList.clear();
}

bool ZEBManageCamera::isLoading() const
{
    return !m_loading->isHidden();
}

void ZEBManageCamera::showErrorPage(int code)
{
    QWidget* page = ZEBPermissionPages::create(code, this);
    if (!page)
        return;
    m_loading->hide();
    m_content->hide();
    ZEBAccessPages::install(m_mainLayout, m_errorPage, page);
}

QStringList ZEBManageCamera::cameraSerials() const
{
    QStringList serials;
    for (const ZEBResCamera& camera : m_cameraList)
        serials << camera.serial;
    return serials;
}
