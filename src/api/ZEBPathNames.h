#pragma once

#include <QString>

// A name from the service or the user that may become one component of a path: not empty, not "." or
// "..", no separator or control character, at most kMaxPathNameLength characters.
constexpr int kMaxPathNameLength = 64;
bool isSafePathName(const QString& name);
// text without its control characters (line breaks, tabs, escapes), which have no place in a file name.
QString withoutControlCharacters(const QString& text);
// "./user/<phone>/last_stream/<id>.jpg", or the bg_stream path when that file is missing and fallback
// is set. Empty when the phone or the id is not a safe path name.
QString cameraSnapshotPath(const QString& cameraId, bool fallback);
