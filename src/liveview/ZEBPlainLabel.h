#pragma once

#include <QLabel>

// A label for texts that come from the service (camera names, packages, addresses): always shown as
// written, never read as markup.
class ZEBPlainLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ZEBPlainLabel(const QString& styleSheet, QWidget* parent = nullptr);
};
