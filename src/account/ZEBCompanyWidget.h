#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class CompanyGroup;

// One company row of the company pop-up: name, check mark of the current company, arrow to its places.
class ZEBCompanyWidget : public QWidget
{
    Q_OBJECT
public:
    // The row looks, shared with the place rows.
    static QString normalStyle();
    static QString highlightedStyle();
    static constexpr int kNameWidth = 262;
    // What company and place rows share: the name elided to width, the check mark's label.
    static QLabel* makeNameLabel(const QString& name, int width, QWidget* parent);
    static QLabel* makeCheckLabel(bool checked, QWidget* parent);
    static void showCheckMark(QLabel* label, bool checked);

    ZEBCompanyWidget(const QString& name, int index, bool checked, QWidget* parent = nullptr);

    // Shows or clears the check mark; the row goes back to its normal look.
    void setChecked(bool checked);
    void setHighlighted(bool highlighted);
    bool isChecked() const { return m_checked; }
    bool isHighlighted() const { return m_highlighted; }
    int index() const { return m_indexCompanyInList; }
    QString name() const { return m_name; }
    QLabel* nameLabel() const { return m_nameLabel; }

signals:
    void clickZEBCompanyWidget(int m_indexCompanyInList);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_name;
    int m_indexCompanyInList = 0;
    bool m_checked = false;
    bool m_highlighted = false;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_arrowLabel = nullptr;
    QLabel* m_checkLabel = nullptr;
    QVBoxLayout* m_verticalLayout = nullptr;
    QFrame* m_line = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QWidget* m_container = nullptr;
    QPointer<CompanyGroup> m_group;
};
