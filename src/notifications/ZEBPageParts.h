#pragma once

#include <QString>

class QWidget;

// The title bar of a settings page: 48 px high, the text bold at 20 px.
QWidget* makePageTitle(const QString& text, QWidget* parent);
// The thin line under a page title.
QWidget* makePageSeparator(QWidget* parent);
