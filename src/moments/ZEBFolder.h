#pragma once

#include "ZEBHoverPicture.h"

// The folder icon of a local capture or recording card: shows the file in the file manager, with a
// hint bubble while the mouse is over it.
class ZEBFolder : public ZEBHoverPicture
{
    Q_OBJECT
public:
    explicit ZEBFolder(QWidget* parent = nullptr);

protected:
    void enterEvent(QEvent* event) override;
};
