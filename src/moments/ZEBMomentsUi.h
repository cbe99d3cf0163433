#pragma once

#include <QString>

class QLabel;
class QListWidget;
class QWidget;

// Small pieces the moments screen's files share.
namespace ZEBMomentsUi {
// A moments text of the current language.
QString text(const char* key);
// The centred 48 x 48 loading animation.
QLabel* spinner(QWidget* parent);
// A list of the moments columns: no frame, no focus, pixel scrolling by 20, mouse tracking;
// scroll bars always on or always off.
void setUpColumnList(QListWidget* list, bool scrollBars);
} // namespace ZEBMomentsUi
