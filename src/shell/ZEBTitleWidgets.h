#pragma once

#include <QLabel>
#include <QWidget>

class QHBoxLayout;

// A title-bar widget that opens a pop-up: hovered, active (its pop-up open) or at rest.
class ZEBTitleBarWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    // The active look, shown from a press until the pop-up's state says otherwise.
    void showActiveLook();
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_active = false;
};

// Title-bar widgets: the current company, the signed-in user, and the logo with the version.
class ZEBCompany : public ZEBTitleBarWidget
{
    Q_OBJECT
public:
    explicit ZEBCompany(QWidget* parent = nullptr);
    void setName(const QString& name);
    QString name() const { return m_name->text(); }
    void setFamilyMode(bool family);

signals:
    void clickCompany();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_name;
};

class ZEBManageUser : public ZEBTitleBarWidget
{
    Q_OBJECT
public:
    explicit ZEBManageUser(QWidget* parent = nullptr);
    void setText(const QString& text) { m_text->setText(text); }
    QString text() const { return m_text->text(); }

signals:
    void clickManageUser();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_text;
};

class ZEBLogoTittle : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBLogoTittle(QWidget* parent = nullptr);
    void setLoggedInForm(bool loggedIn);

private:
    QHBoxLayout* m_layout;
    QLabel* m_logo;
    QLabel* m_product;
};
