/*
 * Forwards the parent to the component base and adds nothing of its own.
 */
#include "ZEBComEmpty.h"

ZEBComEmpty::ZEBComEmpty(QWidget* parent)
    : ZEBComponentBase(parent)
{
}
