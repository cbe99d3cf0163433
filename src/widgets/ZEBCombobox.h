#pragma once

#include <QComboBox>

// The styled 456 x 48 drop-down. Its arrow flips while the list is open, and the closed box shows
// the placeholder while the list is open or while nothing is chosen.
class ZEBCombobox : public QComboBox
{
    Q_OBJECT
public:
    explicit ZEBCombobox(QWidget* parent = nullptr);

    void setEnabledStyle(bool enabled);
    void setPlaceholder(const QString& placeholder);
    QString placeholder() const { return m_placeholder; }
    bool isPopupOpen() const { return m_popupOpen; }
    // What the box's label shows right now.
    QString labelText() const;

    // The box style sheet, enabled with the given arrow image or in its disabled form.
    static QString boxStyle(bool enabled, const QString& arrowImage);

    void showPopup() override;
    void hidePopup() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_placeholder;
    bool m_popupOpen = false;
};
