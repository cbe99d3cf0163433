#pragma once

#include "ZEBScreenBase.h"

class QLabel;

// The first page: logo and product name while the start-up checks run.
class ZEBIntro : public ZEBScreenBase
{
    Q_OBJECT
public:
    explicit ZEBIntro(QWidget* parent = nullptr);
    void buildUi() override;

signals:
    void snchangePage();
};
