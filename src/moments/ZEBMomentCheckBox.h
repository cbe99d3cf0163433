#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// Look of a filter row (camera, type or mode): background, text colour and tick icon for the
// ticked and hovered states. Both row classes draw through it.
class ZEBFilterRowLook
{
public:
    // Builds the row's layout into row: icon, 8 px, text, stretch.
    void build(QWidget* row);
    void apply(QWidget* row, bool checked, bool hovered);
    // Shows text elided at the right to width px with the label's font.
    void setElidedText(const QString& text, int width);
    QLabel* icon() const { return m_icon; }
    QLabel* text() const { return m_text; }
    QString iconName() const { return m_iconName; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QString m_iconName;
};

// A row of the filter panel, ticked or not: a press toggles it, the mouse over it shows the hovered
// look. The camera rows and the type and mode rows tell of a toggle each in their own way.
class ZEBFilterRow : public QWidget
{
    Q_OBJECT
public:
    bool isChecked() const { return m_checked; }
    bool isHovered() const { return m_hovered; }
    // Unticked, normal look, no signal.
    void uncheck();
    void updateLook(bool hovered);
    const ZEBFilterRowLook& look() const { return m_look; }

protected:
    // Builds the look with the text elided to width px.
    ZEBFilterRow(const QString& text, int width, QWidget* parent);
    // After each toggle by a press, before the look follows.
    virtual void toggled() = 0;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_checked = false;
    bool m_hovered = false;
    ZEBFilterRowLook m_look;
};

// A type or mode row of the filter panel: a tick icon and a text; a press toggles it.
class ZEBMomentCheckBox : public ZEBFilterRow
{
    Q_OBJECT
public:
    explicit ZEBMomentCheckBox(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked(bool checked);

protected:
    void toggled() override { emit clicked(isChecked()); }
};
