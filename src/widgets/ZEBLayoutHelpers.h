#pragma once

class QLayout;

// Empties layout, child layouts included; its widgets are scheduled for deletion (never deleted at
// once) when deleteWidgets is set, else they stay with their parent widget.
void clearLayout(QLayout* layout, bool deleteWidgets);
