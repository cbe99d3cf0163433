#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class ZEBOtpInput;

// The one-time-code row: exactly one box is enabled at a time.
class ZEBOTPList : public QWidget
{
    Q_OBJECT
public:
    explicit ZEBOTPList(int count);

    QString code() const;
    QList<ZEBOtpInput*> inputs() const { return m_inputs; }

signals:
    void isCompleteInput(bool complete);
    void focused();

private:
    int m_count;
    QList<ZEBOtpInput*> m_inputs;
    QHBoxLayout* m_layout;
};
