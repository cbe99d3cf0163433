#pragma once

#include <QString>

// Vietnamese precomposed letters replaced by their plain Latin letter ("Đường" gives "Duong").
QString removeVietnameseAccents(const QString& text);
