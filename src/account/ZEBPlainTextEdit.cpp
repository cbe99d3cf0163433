/*
 * Gives the class's destructor its single definition, the defaulted one.
 */
#include "ZEBPlainTextEdit.h"

ZEBPlainTextEdit::~ZEBPlainTextEdit() = default;
