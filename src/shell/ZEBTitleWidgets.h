#pragma once

#include <QLabel>
#include <QWidget>

class QHBoxLayout;

// Title-bar widgets: the current company, the signed-in user, and the logo with the version.
class ZEBCompany : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBCompany(QWidget* parent = nullptr);
    void setName(const QString& name);
    QString name() const { return m_name->text(); }
    void setFamilyMode(bool family);
    void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }

signals:
    void clickCompany();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_name;
    bool m_active = false;
};

class ZEBManageUser : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBManageUser(QWidget* parent = nullptr);
    void setText(const QString& text) { m_text->setText(text); }
    QString text() const { return m_text->text(); }
    void setActive(bool active) { m_active = active; }

signals:
    void clickManageUser();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_text;
    bool m_active = false;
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
