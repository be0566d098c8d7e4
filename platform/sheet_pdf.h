#pragma once

#include "platform/page_layout.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace pimlai {

class PdfFont;

// Writes the sheets of a print job as a PDF document, straight into a device as each sheet is
// done, so memory stays flat however many sheets the job has. Lines come laid out by the job's
// page layout; each line is a text object of positioned glyphs, and a cluster whose glyphs do not
// tell its characters by themselves (a Thai letter with marks in the forms the font gives them) is
// wrapped in a span that tells its text, so search and copy in PDF readers find the report's
// words. The fonts go in at the end, each with the subset of its glyphs the document draws.
class SheetPdf final : public LineSink {
public:
    // Starts the document and its first sheet, of the layout's paper.
    SheetPdf(
        QIODevice& out, const PageLayout& layout, const QString& title, const QString& creator);
    ~SheetPdf();
    SheetPdf(const SheetPdf&) = delete;
    SheetPdf& operator=(const SheetPdf&) = delete;

    // Ends the sheet being drawn and starts the next.
    void newSheet();
    void place(
        const ClusterGlyphs& glyphs, QPointF origin, int cells, QStringView cluster) override;
    // Ends the last sheet and writes the rest: fonts, page tree, cross-reference table. Throws
    // PrinterError when a font cannot be embedded.
    void finish();

    int sheetCount() const { return int(pages_); }

private:
    // Notes where an object starts: at what is written next.
    void noteObject(int number);
    void beginObject(int number);
    void write(std::string_view bytes);
    void flushOutput();
    void endSheet();
    void endText();
    void openArray();
    void closeString();
    void closeArray();
    void closeSpan();
    // Moves the pen to where a glyph goes and shows it; end: where its cluster's cells end.
    void show(
        PdfFont& font, int fontIndex, quint32 glyph, char32_t character, QPointF at, qreal end);
    // Sets the line matrix where the pen is to go next.
    void placeLine(qreal x);
    // Shows the font's blank glyph in each column from the pen's up to column.
    void fillColumns(PdfFont& font, int fontIndex, quint32 blank, int column);
    PdfFont& fontFor(const ClusterGlyphs& glyphs, int* index);

    QIODevice& out_;
    std::string pending_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_;
    qreal cellWidth_ = 1;
    std::string pageHead_;
    std::string mediaBox_;
    qint64 pages_ = 0;

    // The content of the sheet being drawn.
    std::string content_;
    bool inText_ = false;
    bool inArray_ = false;
    bool inString_ = false;
    // The span open around the cluster last placed, which later runs of it join.
    bool spanOpen_ = false;
    const QChar* spanCluster_ = nullptr;
    QPointF spanOrigin_;
    // The baseline of the line being drawn as given, and as written.
    qreal lineOrigin_ = 0;
    qreal lineY_ = 0;
    // The pen in the text object, in dots, where the line matrix stands, and the text rise.
    qreal penX_ = 0;
    qreal lineX_ = 0;
    // A mark was shown since the line matrix was last set.
    bool afterMark_ = false;
    // The column after the last cluster placed on the line.
    int nextColumn_ = 0;
    // The last move of the pen within a line, and as written.
    double lastMove_ = 0;
    std::string lastMoveText_ = "0";
    qreal rise_ = 0;
    // The font and size in use, and the size of the glyphs being placed.
    int currentFont_ = -1;
    qreal fontSize_ = 1;
    qreal runSize_ = 1;

    std::vector<std::unique_ptr<PdfFont>> fonts_;
    // The document's font of each face number (-1: none yet).
    std::vector<int> fontOfFace_;
};

} // namespace pimlai
