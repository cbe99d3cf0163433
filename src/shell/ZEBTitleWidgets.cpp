/*
 * Builds the title bar's company, account and logo widgets. The first two share a base that paints
 * the background from a stored active state, with a hover colour while inactive. A left press
 * paints the active look at once without storing it; the owner of the pop-ups later calls
 * setActive() with the real state. The company widget reports its click on release, the account
 * widget on press.
 */
#include "ZEBTitleWidgets.h"

#include "FramelessWindow.h"
#include "WindowFrameControl.h"
#include "ZEBConfig.h"
#include "ZEBResourcePaths.h"
#include "ZEBSettingsStore.h"
#include "ZEBTranslator.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// Scaled contents fit an image of any resolution into the fixed 24 by 24 box.
QLabel* iconLabel(const QString& image, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(24, 24);
    label->setScaledContents(true);
    label->setPixmap(QPixmap(imageTitleBar(image)));
    return label;
}

// The owner sets its .TitleBarWidget rules on itself and they reach this inner child, which
// therefore carries that class. Content goes into the layout handed back through innerLayout, not
// into the owner's own layout.
QWidget* innerWidget(QWidget* owner, QHBoxLayout** innerLayout)
{
    auto* outer = new QHBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget(owner);
    addWidgetClass(inner, QStringLiteral("TitleBarWidget"));
    outer->addWidget(inner);
    *innerLayout = new QHBoxLayout(inner);
    (*innerLayout)->setSpacing(0);
    (*innerLayout)->setContentsMargins(0, 0, 0, 0);
    (*innerLayout)->setAlignment(Qt::AlignCenter);
    return inner;
}

const char* kTitleTextStyle = "font-size: 14px; font-weight: normal; font-style: normal;line-height: 1.43;"
                              "text-align: right;color: %1";

} // namespace

void ZEBTitleBarWidget::setActive(bool active)
{
    m_active = active;
    if (active)
        showActiveLook();
    else
        setStyleSheet(QStringLiteral(".TitleBarWidget{background-color:none;}"));
}

// Changes the look only. m_active stays as it was, so the next setActive(m_active) undoes it.
void ZEBTitleBarWidget::showActiveLook()
{
    setStyleSheet(QStringLiteral(".TitleBarWidget{background-color:palette(alternate-base);}"));
}

void ZEBTitleBarWidget::enterEvent(QEvent* event)
{
    // An active widget keeps its background; the hover colour would hide that its pop-up is open.
    if (!m_active)
        setStyleSheet(QStringLiteral(".TitleBarWidget{background-color:#161618;}"));
    QWidget::enterEvent(event);
}

void ZEBTitleBarWidget::leaveEvent(QEvent* event)
{
    // Repaints from the stored state, which removes a hover colour or a press that led to nothing.
    setActive(m_active);
    QWidget::leaveEvent(event);
}

ZEBCompany::ZEBCompany(QWidget* parent)
    : ZEBTitleBarWidget(parent)
{
    QHBoxLayout* layout = nullptr;
    QWidget* inner = innerWidget(this, &layout);
    m_icon = iconLabel(QStringLiteral("IMG_Company"), inner);
    m_name = new QLabel(inner);
    // The company's name comes from the service: shown as written, never as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setStyleSheet(QString::fromLatin1(kTitleTextStyle).arg(QStringLiteral("rgba(255, 255, 255, 0.8)")));
    m_name->setText(ZEBTranslator::instance()->translate(ZEBTranslator::Title, QStringLiteral("lbl_company")));
    // Spacings and the two icons take 16 + 24 + 8 + 6 + 24 + 16 = 94 pixels; the name's width
    // comes on top.
    layout->addSpacing(16);
    layout->addWidget(m_icon);
    layout->addSpacing(8);
    layout->addWidget(m_name);
    layout->addSpacing(6);
    layout->addWidget(iconLabel(QStringLiteral("IMG_ShowSmall"), inner));
    layout->addSpacing(16);
}

void ZEBCompany::setName(const QString& name)
{
    // Up to 35 characters stay whole. A name of 36 is cut to 32 plus three dots, so the result is
    // never longer than 35.
    m_name->setText(name.size() > 35 ? name.left(32) + QStringLiteral("...") : name);
}

void ZEBCompany::setFamilyMode(bool family)
{
    m_icon->setPixmap(QPixmap(imageTitleBar(family ? QStringLiteral("IMG_Family") : QStringLiteral("IMG_Company"))));
}

void ZEBCompany::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        showActiveLook();
        // The frame control is told of the press, and the release below must take it back.
        if (FramelessWindow* window = FramelessWindow::existing())
            window->frameControl()->setPressed(true);
    }
    QWidget::mousePressEvent(event);
}

void ZEBCompany::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FramelessWindow* window = FramelessWindow::existing();
    if (window) {
        window->frameControl()->setPressed(false);
        qCDebug(lcWindowFrame) << "company released";
        // Meant for resizing: the pop-up stays as it was.
        if (window->frameControl()->isOnBand(QCursor::pos())) {
            // The press painted the active look, so it is set back to match the pop-up's actual
            // state.
            setActive(window->titlePopups()->isCompanyOpen());
            return;
        }
        // Set before the signal, whatever the click will do: toggleCompany() picks opening or
        // closing by visibility and then writes the flag itself.
        window->titlePopups()->setCompanyOpen(true);
    }
    emit clickCompany();
}

ZEBManageUser::ZEBManageUser(QWidget* parent)
    : ZEBTitleBarWidget(parent)
{
    QHBoxLayout* layout = nullptr;
    QWidget* inner = innerWidget(this, &layout);
    inner->setFixedWidth(187);
    m_text = new QLabel(inner);
    m_text->setStyleSheet(QString::fromLatin1(kTitleTextStyle).arg(QStringLiteral("#CCffffff")));
    layout->addWidget(iconLabel(QStringLiteral("IMG_User"), inner));
    layout->addSpacing(8);
    layout->addWidget(m_text);
    layout->addSpacing(6);
    layout->addWidget(iconLabel(QStringLiteral("IMG_ShowSmall"), inner));
    // Read once, at construction; a phone stored later does not reach this label by itself.
    const QString phone = ZEBSettingsStore::instance()->stringValue(QStringLiteral("PHONE"), QString());
    m_text->setText(phone);
    // A remembered login skips the code page, which sets the phone after a sign-in: the UI state
    // learns the stored one here, before any screen keys the user's data on it.
    if (!phone.isEmpty())
        ZEBConfig::instance()->setUserPhone(phone);
}

void ZEBManageUser::mousePressEvent(QMouseEvent* event)
{
    // The active look stays until toggleAccountMenu() calls setActive() with the menu's state or
    // the pointer leaves.
    if (event->button() == Qt::LeftButton) {
        showActiveLook();
        emit clickManageUser();
    }
}

ZEBLogoTittle::ZEBLogoTittle(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QHBoxLayout(this);
    m_logo = new QLabel(this);
    m_logo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_logo->setScaledContents(true);
    m_logo->setPixmap(QPixmap(imageTitleBar(QStringLiteral("IMG_Logo"))));
    // The version macro must expand to a string literal, as QStringLiteral takes nothing else.
    m_product = new QLabel(QStringLiteral("eKLV Camera %1").arg(QStringLiteral(EKLV_VERSION)), this);
    m_product->setFixedWidth(100);
    m_product->setStyleSheet(QStringLiteral("font-size: 11px;font-style: normal;color: #ccffffff"));
    m_layout->addWidget(m_logo);
    m_layout->addWidget(m_product);
    // The logo gets its fixed size and the layout its margins only in this call, so the
    // constructor needs it; the login form comes first.
    setLoggedInForm(false);
}

void ZEBLogoTittle::setLoggedInForm(bool loggedIn)
{
    // The logo's pixmap scales with the label, so 20 by 20 or 16 by 16 needs no second image.
    if (loggedIn) {
        m_layout->setContentsMargins(19, 0, 1, 0);
        m_layout->setSpacing(4);
        m_logo->setFixedSize(20, 20);
    } else {
        m_layout->setContentsMargins(10, 0, 1, 0);
        m_layout->setSpacing(5);
        m_logo->setFixedSize(16, 16);
    }
}
