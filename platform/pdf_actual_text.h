#pragma once

#include <QString>

namespace pimlai {

class DrawnText;

// Writes a copy of a PDF file that Qt's PDF engine wrote, in which every cluster whose glyphs do
// not map back to its characters (a Thai letter with marks in the forms the font gives them) is
// wrapped in a span that tells its text, so search and copy in PDF readers find the report's
// words. drawn is the record of what was drawn into it, in order. Returns false, with the reason,
// when the file does not have the shape Qt writes, does not match the record, or cannot be
// written; the source is never changed.
bool markActualText(
    const QString& source, const QString& target, DrawnText& drawn, QString* error = nullptr);

} // namespace pimlai
