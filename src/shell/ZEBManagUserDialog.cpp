/*
 * Builds and paints the account menu, a frameless card with an arrow on top and three rows. A
 * press on a row travels through clickNotification to clickItemManage(), which emits clickItem
 * with the row's number. One guarded pointer holds the current menu, so instance() builds a new
 * one after resetInstance() or after the menu is destroyed with its owner. attachTo() gives the
 * menu its size and window flags, so it belongs before the first show.
 */
#include "ZEBManagUserDialog.h"

#include "ZEBManageUserWidget.h"
#include "ZEBSettingsStore.h"
#include "ZEBTranslator.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 258;
// Strip, two spacings and three rows of 40: 7 + 8 + 3 * 40 + 8 = 143. Adding a row or changing its
// height means changing this too.
constexpr int kHeight = 143;
// The arrow pointing up at the user widget sits in the top strip.
constexpr int kStrip = 7;
const QColor kBackground(QStringLiteral("#25272c"));

// A QPointer turns null by itself when the menu is deleted, for example by its parent, so
// existing() does not return a dangling pointer.
QPointer<ZEBManagUserDialog>& current()
{
    static QPointer<ZEBManagUserDialog> menu;
    return menu;
}

QString translated(int category, const char* key)
{
    return ZEBTranslator::instance()->translate(category, QLatin1String(key));
}
} // namespace

ZEBManagUserDialog* ZEBManagUserDialog::instance()
{
    if (!current())
        current() = new ZEBManagUserDialog;
    return current();
}

ZEBManagUserDialog* ZEBManagUserDialog::existing()
{
    return current();
}

void ZEBManagUserDialog::resetInstance()
{
    // deleteLater() lets a handler still running on the menu finish; the pointer is cleared at
    // once so that instance() does not hand out the dying menu.
    if (ZEBManagUserDialog* menu = current())
        menu->deleteLater();
    current() = nullptr;
}

ZEBManagUserDialog::ZEBManagUserDialog()
    : QWidget(nullptr)
{
    setObjectName(QStringLiteral("ZEBManagUserDialog"));
    m_changePassword = new ZEBManageUserWidget(translated(ZEBTranslator::User, "lbl_change-password"), ChangePassword, this);
    m_saveLogin = new ZEBManageUserWidget(saveLoginText(), SaveLogin, this);
    m_logout = new ZEBManageUserWidget(translated(ZEBTranslator::Title, "lbl_logout"), Logout, this);
    m_changePassword->setObjectName(QStringLiteral("changePasswordRow"));
    m_saveLogin->setObjectName(QStringLiteral("saveLoginRow"));
    m_logout->setObjectName(QStringLiteral("logoutRow"));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    m_topStrip = new QWidget(this);
    m_topStrip->setFixedSize(kWidth, kStrip);
    m_topStrip->setStyleSheet(QStringLiteral("background-color: transparent"));
    m_layout->addWidget(m_topStrip);
    m_layout->addSpacing(8);
    m_layout->addWidget(m_changePassword);
    m_layout->addWidget(m_saveLogin);
    m_layout->addWidget(m_logout);
    m_layout->addSpacing(8);
    setStyleSheet(QStringLiteral("background-color: #25272c;"));

    // The rows carry their own item numbers, so one slot serves them all.
    for (ZEBManageUserWidget* row : {m_changePassword, m_saveLogin, m_logout})
        connect(row, &ZEBManageUserWidget::clickNotification, this, &ZEBManagUserDialog::clickItemManage);
}

// The text names what a press would do, not the present state: with the choice stored as on, the
// row offers to turn it off. A missing setting counts as off.
QString ZEBManagUserDialog::saveLoginText()
{
    ZEBSettingsStore* settings = ZEBSettingsStore::instance();
    const bool remembered = settings->boolValue(settings->keyRememberMe(), false);
    return translated(ZEBTranslator::Title, remembered ? "lbl_off_save_login" : "lbl_on_save_login");
}

// A number outside Item gives null, so callers must check the result.
ZEBManageUserWidget* ZEBManagUserDialog::row(int item) const
{
    switch (item) {
    case ChangePassword: return m_changePassword;
    case SaveLogin: return m_saveLogin;
    case Logout: return m_logout;
    default: return nullptr;
    }
}

void ZEBManagUserDialog::attachTo(QWidget* owner)
{
    m_owner = owner;
    setFixedSize(kWidth, kHeight);
    // Qt::Window keeps the menu a top-level window although it has a parent, so its position is in
    // screen coordinates. setParent() also hides it; it must be shown again afterwards.
    setParent(owner, Qt::Window | Qt::FramelessWindowHint);
    // Leaves the areas beside the arrow and outside the rounded corners see-through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ZEBManagUserDialog::moveTo(int x, int y)
{
    m_position = QPoint(x, y);
    move(m_position);
}

void ZEBManagUserDialog::refreshSaveLoginRow()
{
    m_saveLogin->setText(saveLoginText());
}

void ZEBManagUserDialog::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath card;
    // The card starts below the strip: at the fixed size it covers y 7 to 143.
    card.addRoundedRect(QRectF(0, kStrip, width(), height() - kStrip), 3, 3);
    painter.fillPath(card, kBackground);
    QPainterPath arrow;
    // A triangle 14 wide and 7 high with its tip at x 122, its base resting on the card's top
    // edge.
    arrow.moveTo(115, kStrip);
    arrow.lineTo(122, 0);
    arrow.lineTo(129, kStrip);
    arrow.closeSubpath();
    painter.fillPath(arrow, kBackground);
}

void ZEBManagUserDialog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    raise();
}
