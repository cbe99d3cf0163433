#include "ZEBGridUIStream.h"

ZEBGridUIStream::ZEBGridUIStream(QWidget* parent)
    : QLabel(parent)
{
    setScaledContents(true);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}
