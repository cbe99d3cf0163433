#pragma once

#include "ZEBFullRecordPlayerBase.h"

// The cloud-recording player of the full-record page.
class ZEBComFullRecordPlayer : public ZEBFullRecordPlayerBase
{
    Q_OBJECT
public:
    explicit ZEBComFullRecordPlayer(QWidget* parent = nullptr);
};
