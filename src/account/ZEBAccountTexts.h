#pragma once

#include <QString>

class QLabel;
class QWidget;

// Texts of the sign-in screens.
class ZEBAccountTexts
{
public:
    // The translation of key in the user category.
    static QString user(const QString& key);
    // Shown when the service claims success but leaves out the record, id or token the page needs.
    static QString incompleteReply();
    // The small "enterprise edition" line of the intro and the login screen.
    static QLabel* makeEditionLabel(QWidget* parent);
};
