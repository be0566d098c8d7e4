/*
 * Runs poppler's command-line programs on a PDF and picks page counts, sizes, fonts, words and
 * lines out of their text with regular expressions. The readers all go through runTool, which
 * turns any failure into an empty string. A tool that cannot run therefore looks like a file with
 * nothing in it: zero pages or an empty list.
 */
#include "tests/support/pdf_tools.h"

#include <QProcess>
#include <QRegularExpression>

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program never started, so the exit status and code
    // are looked at only after a real end.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

PdfInfo pdfInfo(const QString& file)
{
    PdfInfo info;
    const QString text = runTool(QStringLiteral("pdfinfo"), { file });
    const QRegularExpression pages(
        QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    // No end anchor, so a paper name after the unit is ignored: "Page size: 595.276 x 841.89 pts
    // (A4)" gives 595.276 by 841.89.
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
        QRegularExpression::MultilineOption);
    if (const auto m = pages.match(text); m.hasMatch())
        info.pages = m.captured(1).toInt();
    if (const auto m = size.match(text); m.hasMatch())
        info.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    return info;
}

QStringList embeddedFonts(const QString& file)
{
    QStringList fonts;
    const QStringList lines
        = runTool(QStringLiteral("pdffonts"), { file }).split(QLatin1Char('\n'));
    // name type encoding emb sub uni object ID; the type may hold a space ("CID TrueType").
    const QRegularExpression row(
        QStringLiteral("^(\\S+)\\s.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"));
    for (const QString& line : lines) {
        // "ABCDEF+Courier CID TrueType Identity-H yes no yes 12 0" gives the name with its subset
        // prefix and "yes" for emb; the header lines do not match.
        const auto m = row.match(line.trimmed());
        if (m.hasMatch() && m.captured(2) == QLatin1String("yes"))
            fonts << m.captured(1);
    }
    return fonts;
}

QStringList pdfLines(const QString& file)
{
    QString text = runTool(
        QStringLiteral("pdftotext"), { QStringLiteral("-raw"), file, QStringLiteral("-") });
    // Puts each form feed on a line of its own: "a\n\fb\n\f" becomes the lines a, \f, b once the
    // tail is trimmed.
    text.replace(QLatin1Char('\f'), QStringLiteral("\f\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // pdftotext ends every page, the last one too, with a form feed.
    while (!lines.isEmpty() && (lines.last().isEmpty() || lines.last() == QLatin1String("\f")))
        lines.removeLast();
    return lines;
}

QList<PdfWord> pdfWords(const QString& file)
{
    QList<PdfWord> words;
    const QString html = runTool(
        QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    // Page and word tags come from one pattern, in document order, so the running page count
    // belongs to each word that follows.
    const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.x = m.captured(1).toDouble();
        word.y = m.captured(2).toDouble();
        word.text = m.captured(3);
        word.page = page;
        words << word;
    }
    return words;
}

double wordX(const QList<PdfWord>& words, const QString& text)
{
    for (const PdfWord& word : words)
        if (word.text == text)
            return word.x;
    return -1;
}
