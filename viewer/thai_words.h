#pragma once

#include <QString>

namespace pimlai {

// Whether columns [first, end) of a line as shown begin and end where words do: words as Qt's
// text boundary finder gives them, Thai ones by the dictionary word breaker (libthai) it loads,
// the same words a double-click selects and Ctrl+Left and Ctrl+Right step by.
bool isWholeWord(const QString& line, qsizetype first, qsizetype end);
// Whether a word begins or ends at `at` (the edges of the line count).
bool isWordEdge(const QString& line, qsizetype at);

} // namespace pimlai
