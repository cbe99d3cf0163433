/*
 * Prepares a hidden fixed-size box whose margin-free layout lets added content fill it.
 */
#include "ZEBPiP.h"

#include <QVBoxLayout>

ZEBPiP::ZEBPiP(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(224, 126);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    hide();
}
