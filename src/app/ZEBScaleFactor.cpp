#include "ZEBScaleFactor.h"

qint16 ZEBScaleFactor::percentageForDpi(double logicalDpi)
{
    return static_cast<qint16>(static_cast<int>(logicalDpi / 96.0 * 100));
}

QByteArray ZEBScaleFactor::valueForPercentage(int percentage)
{
    switch (percentage) {
    case 125: return "1.25";
    case 150: return "1.50";
    case 175: return "1.75";
    case 200: return "2.0";
    case 300: return "3.0";
    default: return "1.0";
    }
}

QByteArray ZEBScaleFactor::valueForDpi(double logicalDpi)
{
    return valueForPercentage(percentageForDpi(logicalDpi));
}
