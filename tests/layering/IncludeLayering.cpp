/*
 * Walks the .h and .cpp files under each module folder, matches include directives line by line
 * and looks each header up on disk to see which modules could supply it. The lowest of those
 * modules is compared with the including file's own, and a higher one becomes a violation. A
 * module's level is its index in the order list, so that list decides the outcome.
 */
#include "IncludeLayering.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace {
struct Scan
{
    QDir src;
    QStringList order;

    // The module whose folder holds path, or -1 outside every module folder.
    int moduleOf(const QString& path) const
    {
        // Cleaned first, so that climbing steps are gone: src/mid/../high/High.h becomes
        // high/High.h, whose first part names the module.
        const QString relative = src.relativeFilePath(QDir::cleanPath(path));
        if (relative.startsWith(QLatin1String("..")))
            return -1;
        return order.indexOf(relative.section(QLatin1Char('/'), 0, 0));
    }

    // The modules a header could come from, in the order the compiler looks.
    QList<int> candidates(const QString& header, const QString& fromDir, bool quoted) const
    {
        const QString beside = QDir(fromDir).filePath(header);
        if (quoted && QFileInfo(beside).isFile()) {
            // A file beside the includer ends the search even when it lies outside the module
            // folders; the list is then empty and the include passes.
            const int module = moduleOf(beside);
            return module >= 0 ? QList<int>{module} : QList<int>{};
        }
        QList<int> found;
        QStringList roots;
        for (const QString& module : order)
            roots << src.filePath(module);
        roots << src.path();
        for (const QString& root : roots) {
            const QString path = QDir(root).filePath(header);
            // Judged by the path reached, not by the root: <../high/High.h> leads from every
            // module folder into high, which is listed once.
            const int module = moduleOf(path);
            if (module >= 0 && QFileInfo(path).isFile() && !found.contains(module))
                found << module;
        }
        return found;
    }
};
} // namespace

IncludeLayering::Report IncludeLayering::scan(const QString& srcRoot, const QStringList& order)
{
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^">]+)[">])"));
    Report report;
    Scan scan{QDir(srcRoot), order};
    const QDir top(QDir::cleanPath(srcRoot + QStringLiteral("/..")));

    for (const QString& folder : scan.src.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!order.contains(folder))
            report.unlistedFolders << folder;
    }

    for (int own = 0; own < order.size(); ++own) {
        QDirIterator files(scan.src.filePath(order.at(own)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            ++report.filesScanned;
            QTextStream in(&file);
            int line = 0;
            while (!in.atEnd()) {
                ++line;
                const QRegularExpressionMatch m = directive.match(in.readLine());
                if (!m.hasMatch())
                    continue;
                const QString header = m.captured(2);
                const QList<int> modules =
                    scan.candidates(header, QFileInfo(path).path(), m.captured(1) == QLatin1String("\""));
                if (modules.isEmpty())
                    continue;
                ++report.includesResolved;
                // Seen through the module's own or a lower folder, the compiler never reaches a higher one.
                const int lowest = *std::min_element(modules.begin(), modules.end());
                // With low, mid, high as 0, 1, 2, a file of mid including High.h gets 2 against
                // its own 1 and is reported.
                if (lowest <= own)
                    continue;
                report.violations << QStringLiteral("%1:%2: %3 includes %4 from %5")
                                         .arg(top.relativeFilePath(path))
                                         .arg(line)
                                         .arg(order.at(own), header, order.at(lowest));
            }
        }
    }
    // The directory iterator promises no order; sorting as text makes the report repeatable.
    report.violations.sort();
    return report;
}
