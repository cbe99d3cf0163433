/*
 * Declares a modal dialog whose answer is the exec() code and whose child widgets are reachable
 * for further styling.
 */
#pragma once

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ZEBButton;

// The modal confirmation and message dialog: exec() gives 1 for accept, 0 for reject or a close
// request of the window system, 3 for the close button. No key answers it.
class ZEBDialog : public QDialog
{
    Q_OBJECT
public:
    // 0 and 1 equal QDialog's own codes, which reject() and accept() pass on; 3 is an addition and
    // must stay different from both.
    enum Result { Rejected = 0, Accepted = 1, Closed = 3 };

    ZEBDialog(int type, const QString& title, const QString& description, const QString& acceptText,
              const QString& rejectText, QWidget* parent = nullptr);

    void setTitle(const QString& text);
    void setDescription(const QString& text);
    // Unlike setDescription(), this also fixes the label's height to the wrapped text.
    void setDescriptionFitted(const QString& text);
    void setAcceptText(const QString& text);
    void setRejectText(const QString& text);
    void setDialogWidth(int width);
    // The widgets returned here belong to the dialog and live no longer than it does.
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* titleLabel() const { return m_title; }
    ZEBButton* acceptButton() const { return m_accept; }
    ZEBButton* rejectButton() const { return m_reject; }
    QToolButton* closeButton() const { return m_close; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int m_type;
    QLabel* m_title;
    QLabel* m_description;
    QToolButton* m_close;
    ZEBButton* m_accept;
    ZEBButton* m_reject;
    QWidget* m_titleRow;
    QHBoxLayout* m_titleLayout;
    QWidget* m_buttonRow;
    QHBoxLayout* m_buttonLayout;
    QFrame* m_card;
    QVBoxLayout* m_cardLayout;
    QHBoxLayout* m_outer;
    // Holds the width last set; the placement on show uses half of the default 600 instead.
    int m_width = 600;
};
