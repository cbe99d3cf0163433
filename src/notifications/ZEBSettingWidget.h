#pragma once

#include <QWidget>

class QLabel;

// One entry of the settings menu: its text elided to the column and an arrow; the selected entry
// and the one under the mouse look raised.
class ZEBSettingWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTextWidth = 262;

    ZEBSettingWidget(const QString& text, bool selected, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString text() const { return m_text; }
    QString shownText() const;
    QString currentStyle() const;

    static const QString kSelectedStyle;
    static const QString kNormalStyle;

signals:
    void clickZEBSettingWidget();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyStyle(bool raised);

    QString m_text;
    bool m_selected;
    QLabel* m_label = nullptr;
};
