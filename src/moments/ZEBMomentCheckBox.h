#pragma once

#include <QWidget>

class QLabel;

// A type or mode row of the filter panel: a tick icon and a text; a press toggles it.
class ZEBMomentCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBMomentCheckBox(const QString& text, QWidget* parent = nullptr);

    bool isChecked() const { return m_checked; }
    // Unticked, normal look, no signal.
    void uncheck();

signals:
    void clicked(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_text;
    bool m_checked = false;
};
