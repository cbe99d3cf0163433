/*
 * Walks the text once, passing the stretches between addresses through plainPiece and wrapping
 * each address in an anchor.
 */
#include "ZEBLetterText.h"

#include <QRegularExpression>

namespace {
QString plainPiece(const QString& text)
{
    // Escaping comes first, or the inserted breaks would be escaped too. CR LF is replaced before
    // a lone LF so that no CR stays behind.
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    out.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return out;
}
} // namespace

QString letterRichText(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(
        "(http(s)?:\\/\\/.)?(www\\.)?[-a-zA-Z0-9@:%._\\+~#=]{2,256}\\.[a-z]{2,6}\\b([-a-zA-Z0-9@:%_\\+.~#?&\\/=]*)"));
    // One pass: each address is linked where it stands, so a repeated address or one inside another
    // never gets a second anchor.
    QString out;
    int pos = 0;
    QRegularExpressionMatchIterator it = address.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString link = m.captured();
        if (link.endsWith(QLatin1Char('.')))
            link.chop(1);
        if (link.isEmpty())
            continue;
        const int start = m.capturedStart();
        out += plainPiece(text.mid(pos, start - pos));
        const QString shown = link.toHtmlEscaped();
        // The two-argument arg() fills both places in one pass, so a "%2" inside an address is
        // left as it is.
        out += QStringLiteral(" <a style = \"color: #4099f9 !important;\" href='%1'>%2</a> ").arg(shown, shown);
        pos = start + link.size();
    }
    out += plainPiece(text.mid(pos));
    return out;
}
