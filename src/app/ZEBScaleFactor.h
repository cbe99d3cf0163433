#pragma once

#include <QByteArray>

// Scale factor for QT_SCALE_FACTOR from the desktop's logical DPI.
namespace ZEBScaleFactor {
// DPI / 96 * 100, truncated toward zero, as a signed 16-bit value.
qint16 percentageForDpi(double logicalDpi);
// "1.25", "1.50", "1.75", "2.0", "3.0" for their percentages; "1.0" for anything else.
QByteArray valueForPercentage(int percentage);
QByteArray valueForDpi(double logicalDpi);
}
