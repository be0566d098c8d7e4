#include "thai_words.h"

#include <QTextBoundaryFinder>

namespace pimlai {

namespace {

bool inWord(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

bool isWordEdge(const QString& line, qsizetype at)
{
    if (at <= 0 || at >= line.size())
        return true;
    // The finder leaves out the end of a run of Thai before a space or a Latin letter, though a
    // word ends there: where a word's character meets another kind, that is an edge too.
    if (!inWord(line[at - 1]) || !inWord(line[at]))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    finder.setPosition(at);
    return finder.isAtBoundary();
}

bool isWholeWord(const QString& line, qsizetype first, qsizetype end)
{
    if (first < 0 || end > line.size() || first >= end)
        return false;
    return isWordEdge(line, first) && isWordEdge(line, end);
}

} // namespace pimlai
