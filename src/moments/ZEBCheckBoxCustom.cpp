#include "ZEBCheckBoxCustom.h"

namespace {
// A row made without a camera record shows the given text.
QString rowText(const ZEBResCamera& camera, const QString& text)
{
    const bool hasCamera = !camera.serial.isEmpty() || !camera.name.isEmpty();
    return hasCamera ? QStringLiteral("#") + camera.name : text;
}
} // namespace

ZEBCheckBoxCustom::ZEBCheckBoxCustom(const ZEBResCamera& camera, const QString& text, QWidget* parent)
    : ZEBFilterRow(rowText(camera, text), 220, parent)
    , m_camera(camera)
{
}
