#pragma once

#include <QString>

class QLabel;
class QWidget;

constexpr int kSmallSpinner = 28;
constexpr int kLargeSpinner = 48;
// The style of the page-level loading animation.
extern const char* const kSpinnerMargins;

// A centred label playing the refresh animation at size × size.
QLabel* makeSpinner(int size, const QString& style, QWidget* parent = nullptr);
// Deletes every item of the layout with its widget or nested layout.
class QLayout;
void clearLayout(QLayout* layout);
