/*
 * Prepares a dialog in the constructor, opens it on show() and turns its result into one of two
 * callbacks, followed by done() after a delay.
 */
#include "JVSystemNotice.h"

#include "ZEBDialog.h"

#include <QPointer>
#include <QTimer>

JVSystemNotice::JVSystemNotice(const QString& title, const QString& description, const QString& buttonText,
                               std::function<void()> onAccept, std::function<void()> onReject, QObject* parent)
    : QObject(parent)
    , m_title(title)
    , m_description(description)
    , m_buttonText(buttonText)
    , m_onAccept(std::move(onAccept))
    , m_onReject(std::move(onReject))
{
    m_dialog = new ZEBDialog(1, QStringLiteral("title"), QStringLiteral("description"), QStringLiteral("ok"), QString());
    m_dialog->setTitle(m_title);
    m_dialog->setDescriptionFitted(m_description);
    m_dialog->setAcceptText(m_buttonText);
    connect(m_dialog, &QDialog::finished, this, [this](int result) {
        // Any other result, such as closing with Escape, counts as a reject; an empty callback is
        // skipped and done() still follows.
        if (result == ZEBDialog::Accepted) {
            if (m_onAccept)
                m_onAccept();
        } else if (m_onReject) {
            m_onReject();
        }
        // With this as context the timer is dropped if the notice dies during the delay.
        QTimer::singleShot(kDoneDelayMs, this, &JVSystemNotice::done);
    });
}

JVSystemNotice::~JVSystemNotice()
{
    delete m_dialog;
}

void JVSystemNotice::show()
{
    m_dialog->open();
}
