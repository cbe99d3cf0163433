#pragma once

#include <QObject>

#include <functional>

class ZEBDialog;

// A one-button notice that runs one of two callbacks when closed and then reports done().
class JVSystemNotice : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDoneDelayMs = 500;

    JVSystemNotice(const QString& title, const QString& description, const QString& buttonText,
                   std::function<void()> onAccept, std::function<void()> onReject, QObject* parent = nullptr);
    ~JVSystemNotice() override;

    void show();
    ZEBDialog* dialog() const { return m_dialog; }

signals:
    void done();

private:
    QString m_title;
    QString m_description;
    QString m_buttonText;
    std::function<void()> m_onAccept;
    std::function<void()> m_onReject;
    ZEBDialog* m_dialog;
};
