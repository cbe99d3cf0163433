/*
 * Chains single-digit boxes into one code entry, moving the enabled state and the focus along as
 * digits are typed or erased. A box's next signal hands over to its right neighbour, pre to its
 * left one. Boxes are filled from left to right, so the last one tells whether the code is
 * complete.
 */
#include "ZEBOTPList.h"

#include "ZEBOtpInput.h"

#include <QHBoxLayout>

ZEBOTPList::ZEBOTPList(int count)
    : QWidget(nullptr)
    , m_count(count)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(32);
    for (int i = 0; i < count; ++i) {
        auto* box = new ZEBOtpInput(this);
        box->setEnabled(i == 0);
        m_inputs << box;
        m_layout->addWidget(box);
    }
    for (int i = 0; i < count; ++i) {
        ZEBOtpInput* box = m_inputs.at(i);
        if (i + 1 < count) {
            ZEBOtpInput* nextBox = m_inputs.at(i + 1);
            // Runs inside the key handling of box, before its digit is inserted. The neighbour
            // must be enabled before setFocus(), as a disabled widget cannot take the focus.
            connect(box, &ZEBOtpInput::next, this, [box, nextBox]() {
                box->setEnabled(false);
                nextBox->setEnabled(true);
                nextBox->setFocus();
            }, Qt::DirectConnection);
        }
        if (i > 0) {
            ZEBOtpInput* previousBox = m_inputs.at(i - 1);
            connect(box, &ZEBOtpInput::pre, this, [box, previousBox]() {
                // Backspace in an empty box thus erases the digit before it and returns there in
                // one press.
                if (!previousBox->text().isEmpty())
                    previousBox->clear();
                box->setEnabled(false);
                previousBox->setEnabled(true);
                previousBox->setFocus();
            }, Qt::DirectConnection);
        }
        connect(box, &ZEBOtpInput::focused, this, &ZEBOTPList::focused, Qt::DirectConnection);
    }
    if (!m_inputs.isEmpty()) {
        ZEBOtpInput* last = m_inputs.last();
        // Typing reaches the last box only after the others are filled, so its text alone decides.
        // Clearing it reports false.
        connect(last, &QLineEdit::textChanged, this,
                [this](const QString& text) { emit isCompleteInput(!text.isEmpty()); }, Qt::DirectConnection);
    }
}

QString ZEBOTPList::code() const
{
    // Empty boxes add nothing, so an unfinished code is simply shorter than the row.
    QString result;
    for (const ZEBOtpInput* box : m_inputs)
        result += box->text();
    return result;
}
