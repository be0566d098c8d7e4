#pragma once

#include <QString>

namespace pimlai {

class DrawnText;

// Writes a copy of a PDF file that Qt's PDF engine wrote, in which every cluster whose glyphs do
// not map back to its characters (a Thai letter with marks in the forms the font gives them) is
// wrapped in a span that tells its text, so search and copy in PDF readers find the report's
// words. drawn is the record of what was drawn into it, in order. Returns false, with the reason,
// when the file does not match the record or cannot be read or written; the source is never
// changed.
//
// Qt's layout of the file is read object by object, in memory that stays flat however many pages
// the job has; a file of another layout (a later Qt writing object streams, say) is reworked by
// qpdf, which holds every object of the document in memory.
bool markActualText(
    const QString& source, const QString& target, DrawnText& drawn, QString* error = nullptr);

// The two ways markActualText goes; each reads the record from its start. Both need each glyph
// shown by an operator of its own and the pages' content in drawing order, as Qt draws it.
// Qt's layout of today only: one cross-reference table, each page's dictionary before its
// content stream, one operator per line.
bool markQtLayout(
    const QString& source, const QString& target, DrawnText& drawn, QString* error = nullptr);
// Any layout of the file's objects.
bool markAnyLayout(
    const QString& source, const QString& target, DrawnText& drawn, QString* error = nullptr);

} // namespace pimlai
