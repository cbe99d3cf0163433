#pragma once

#include <QString>

// Opens a link of the service's text in the desktop's browser: http and https only; an address
// without a scheme is taken as http. Any other scheme (file:, javascript:, …) opens nothing.
// Returns whether the desktop was asked to open it.
bool openWebLink(const QString& link);
