#pragma once

#include "ZEBComponentBase.h"

// One saved custom view of the side bar's view-mode list.
class ZEBComCusViewMode : public ZEBComponentBase
{
    Q_OBJECT
public:
    explicit ZEBComCusViewMode(const QString& name, QWidget* parent = nullptr);

    // Shown in the save-changes question.
    QString name() const { return m_name; }

private:
    QString m_name;
};
