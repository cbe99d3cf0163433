#pragma once

#include <QString>

// The rich text of a letter: web addresses become links, everything else is escaped (the letter's
// own text is never taken as markup), and line breaks become "<br/>".
QString letterRichText(const QString& text);
