/*
 * Sets the plain-text format at construction, before a caller can set text.
 */
#include "ZEBPlainLabel.h"

ZEBPlainLabel::ZEBPlainLabel(const QString& styleSheet, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setStyleSheet(styleSheet);
}
