/*
 * Builds the frame a login page fills in and looks after its keyboard focus. A derived page calls
 * buildFrame first, since that creates the content layout and the request cycle the page then
 * uses. When the cycle gives a request up, its timedOut signal comes back here and ends the page's
 * busy state.
 */
#include "ZEBLoginPageBase.h"

#include "ZEBBanner.h"
#include "ZEBButton.h"
#include "ZEBLoginRequestCycle.h"
#include "ZEBProgressbar.h"
#include "ZEBResourcePaths.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

ZEBLoginPageBase::ZEBLoginPageBase(QWidget* parent)
    : ZEBScreenBase(parent)
{
}

void ZEBLoginPageBase::buildFrame(const QString& title, const QString& subtitle, int spaceAbove)
{
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_banner = new ZEBBanner(this);
    // Banner and progress bar start hidden and take no room in the layout until they are shown.
    m_banner->setObjectName(QStringLiteral("banner"));
    m_banner->hide();
    m_progress = new ZEBProgressbar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->hide();
    m_cycle = new ZEBLoginRequestCycle(m_banner, m_progress, this);
    connect(m_cycle, &ZEBLoginRequestCycle::timedOut, this, &ZEBLoginPageBase::onRequestTimedOut);

    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(32, 0, 32, 0);
    m_contentLayout->setSpacing(0);
    m_title = new QLabel(title, m_content);
    m_title->setObjectName(QStringLiteral("title"));
    addWidgetClass(m_title, QStringLiteral("titleLogin"));
    m_subtitle = new QLabel(subtitle, m_content);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    addWidgetClass(m_subtitle, QStringLiteral("subTitleLogin"));
    m_contentLayout->addWidget(m_title);
    m_contentLayout->addSpacing(8);
    m_contentLayout->addWidget(m_subtitle);
    m_contentLayout->addSpacing(32);

    m_layout->addWidget(m_banner, 0, Qt::AlignTop);
    m_layout->addWidget(m_progress);
    // The stretch added after the content balances this one, which centres the column; with a
    // number such as 64 the content starts 64 px below the bar.
    if (spaceAbove == kStretch)
        m_layout->addStretch();
    else
        m_layout->addSpacing(spaceAbove);
    m_layout->addWidget(m_content);
    m_layout->addStretch();
    setLayout(m_layout);
}

ZEBButton* ZEBLoginPageBase::makeTextLink(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* link = new ZEBButton(text, ZEBButton::text_blue, 0, parent);
    link->setObjectName(objectName);
    addWidgetClass(link, QStringLiteral("buttontextLogin"));
    return link;
}

void ZEBLoginPageBase::dropFocus()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

void ZEBLoginPageBase::setFirstFocus(QWidget* field)
{
    m_firstFocus = field;
}

void ZEBLoginPageBase::onRequestTimedOut()
{
    setBusy(false);
}

void ZEBLoginPageBase::showEvent(QShowEvent* event)
{
    ZEBScreenBase::showEvent(event);
    // The flag is set even when no field was registered, so a field set after the first show is
    // not focused by a later one. The guarded pointer turns null if the field is destroyed
    // earlier.
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        if (m_firstFocus)
            m_firstFocus->setFocus();
    }
}
