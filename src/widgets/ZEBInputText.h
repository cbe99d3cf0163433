#pragma once

#include <QLineEdit>

class QHBoxLayout;
class QLabel;
class ZEBButton;

// Single-line input: phone number with a fixed country prefix, password with show/hide, or plain.
// It never takes pasted text (keyboard, context menu, X11 middle-button selection, drops).
class ZEBInputText : public QLineEdit
{
    Q_OBJECT
public:
    enum eInputType { Phone = 1, Password = 2, Plain = 0 };

    ZEBInputText(int type, const QString& placeholder, QWidget* parent = nullptr);

    int inputType() const { return m_type; }
    bool isPasswordHidden() const { return m_passwordHidden; }
    ZEBButton* showHideButton() const { return m_showHide; }
    // True when some character after the first differs from the first one.
    bool hasDistinctChars() const { return hasDistinctChars(text()); }
    static bool hasDistinctChars(const QString& text);

signals:
    void focused();
    void finish();

public slots:
    void changeIsPassword();
    void setMargins(int left, int top, int right, int bottom);

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_type;
    QString m_placeholder;
    int m_left = 16;
    int m_top = 0;
    int m_right = 16;
    int m_bottom = 0;
    bool m_passwordHidden = false;
    QWidget* m_prefix = nullptr;
    QHBoxLayout* m_prefixLayout = nullptr;
    QLabel* m_prefixLabel = nullptr;
    ZEBButton* m_showHide = nullptr;
};
