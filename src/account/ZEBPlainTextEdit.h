#pragma once

#include <QPlainTextEdit>

// The release notes of the intro's update panel.
class ZEBPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using QPlainTextEdit::QPlainTextEdit;
    ~ZEBPlainTextEdit() override;

    // The view's own margins (protected in the base class).
    void setViewMargins(int left, int top, int right, int bottom) { setViewportMargins(left, top, right, bottom); }
};
