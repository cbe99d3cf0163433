#pragma once

#include <QDialog>
#include <QJsonObject>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;
class ZEBButton;
class ZEBInputText;

// The signed-in user's password change: current, new and confirmation checked as they are typed, both
// passwords sent protected. The dialog closes as it sends; the main window's block mask covers the
// window until the answer, which the main window handles (the dialog may be gone by then): success ends
// the session locally, anything else is a toast and lifts the mask.
class ZEBDlgChangePassword : public QDialog
{
    Q_OBJECT
public:
    explicit ZEBDlgChangePassword(QWidget* parent = nullptr);
    ~ZEBDlgChangePassword() override;

    // The dialog that exists (the latest one built), or null.
    static ZEBDlgChangePassword* currentInstance();

    ZEBInputText* currentInput() const { return m_currentInput; }
    ZEBInputText* newInput() const { return m_newInput; }
    ZEBInputText* confirmInput() const { return m_confirmInput; }
    QLabel* currentMessage() const { return m_currentMessage; }
    QLabel* newMessage() const { return m_newMessage; }
    QLabel* confirmMessage() const { return m_confirmMessage; }
    ZEBButton* updateButton() const { return m_updateButton; }
    QToolButton* closeButton() const { return m_closeButton; }

public slots:
    void passwordCurrentChanged(const QString& text);
    void passwordChangeChanged(const QString& text);
    void passwordConfirmChanged(const QString& text);
    void updatePassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    ZEBInputText* addField(const char* labelKey, const char* hintKey, QLabel*& message, const char* name);
    void setMessage(QLabel* message, ZEBInputText* input, const QString& text, bool error);
    void clearMessage(QLabel* message, ZEBInputText* input);
    // Shows errorKey under a filled field that fails; returns passes.
    bool checkField(ZEBInputText* input, QLabel* message, bool passes, const char* errorKey);
    void compareConfirmation();
    void applyUpdateRule();

    QVBoxLayout* m_mainLayout = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_closeButton = nullptr;
    ZEBInputText* m_currentInput = nullptr;
    QLabel* m_currentMessage = nullptr;
    ZEBInputText* m_newInput = nullptr;
    QLabel* m_newMessage = nullptr;
    ZEBInputText* m_confirmInput = nullptr;
    QLabel* m_confirmMessage = nullptr;
    QLabel* m_description = nullptr;
    ZEBButton* m_updateButton = nullptr;
    QFrame* m_frame = nullptr;
    bool m_currentOk = false;
    bool m_newOk = false;
    bool m_confirmOk = false;
};
