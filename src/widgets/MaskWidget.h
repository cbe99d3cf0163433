#pragma once

#include <QDialog>
#include <QStringList>

// Dark cover over the main window while a watched dialog is shown.
class MaskWidget : public QDialog
{
    Q_OBJECT
public:
    static MaskWidget* instance();

    void attachTo(QWidget* target);
    void setNames(const QStringList& names);
    QStringList names() const { return m_names; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MaskWidget();
    QStringList m_names;
};
