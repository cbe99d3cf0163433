/*
 * Declares a list row that only reports hovering and presses, with the index it was given, and
 * leaves the reaction to its listener.
 */
#pragma once

#include <QWidget>

class QLabel;

// One company of the lost-access page's list: icon, name (elided), arrow.
class ZEBCompanyPermission : public QWidget
{
    Q_OBJECT
public:
    // Pixels at which the name is elided; the label itself is wider.
    static constexpr int kNameWidth = 240;

    ZEBCompanyPermission(const QString& name, int index, QWidget* parent = nullptr);

    // The full name, even when the label shows it shortened.
    QString name() const { return m_name; }
    int index() const { return m_index; }
    QLabel* nameLabel() const { return m_nameLabel; }

signals:
    void sn_clicked(int index);
    void sn_Hover();
    void sn_leaveHover();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* m_icon = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_arrow = nullptr;
    QString m_name;
    int m_index = 0;
};
