#include "ZEBScreenBase.h"

ZEBScreenBase::ZEBScreenBase(QWidget* parent)
    : QWidget(parent)
{
}

bool isStatusOk(int status)
{
    // Only 200: callers treat other 2xx replies as failures.
    return status == 200;
}
