#pragma once

#include <QString>

// "dddd dd/MM/yyyy hh:mm" of whole seconds since 1970 in local time: in Vietnamese, or in English
// when followLanguage is set and the interface is in English.
QString rowDate(double seconds, bool followLanguage);
