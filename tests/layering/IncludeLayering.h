#pragma once

#include <QString>
#include <QStringList>

// Finds includes that reach up the module order: a file of src/<module>/ that includes a header kept
// in the folder of a module after it. A header is looked for as the compiler would: beside the
// including file (quoted form), then under every module folder and under src/ itself. A header found
// only in higher modules is reported; system and generated headers are found nowhere and pass.
class IncludeLayering
{
public:
    struct Report
    {
        // "src/<module>/<file>:<line>: <module> includes <header> from <higher module>"
        QStringList violations;
        // Folders of src/ missing from the order: nothing would check them.
        QStringList unlistedFolders;
        int filesScanned = 0;
        // Includes found in one of the module folders.
        int includesResolved = 0;
    };

    // order: the module folder names, lowest first.
    static Report scan(const QString& srcRoot, const QStringList& order);
};
