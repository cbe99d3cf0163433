#pragma once

#include <QStyledItemDelegate>

// Shortens the Vietnamese weekday names of the calendar's header row: "Th 2" to "T.2", "CN" stays.
class ZEBCanlendarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
