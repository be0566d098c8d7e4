#include "sheet_pdf.h"

#include "platform/pdf_font.h"
#include "platform/pdf_syntax.h"

#include <QDateTime>
#include <QIODevice>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace pimlai {

namespace {
// The objects before the sheets'; each sheet takes two, its page and its content.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kInfo = 3;
constexpr int kResources = 4;
constexpr int kFirstPage = 5;
// zlib's level for the sheets' content: of the quick levels, the one that keeps a report of
// varied rows as small as the sheets Qt's engine wrote at its default level.
constexpr int kPageCompression = 3;
// Output is handed to the device in pieces of about this size.
constexpr std::size_t kOutputPiece = 256 * 1024;
// Closer than this (in dots) is where the pen already is.
constexpr qreal kSamePlace = 0.002;
// Fonts are told apart from their parts (see PdfFont::Code) by number: font * this + part.
constexpr int kPartsOfAFont = 1 << 16;

int pageObject(qint64 sheet)
{
    return int(kFirstPage + 2 * sheet);
}

// A text string, in UTF-16 with its byte order mark, in hexadecimal.
void appendTextString(std::string& out, QStringView text)
{
    out += "<FEFF";
    for (QChar c : text)
        appendPdfHex(out, c.unicode(), 4);
    out += '>';
}

std::string textString(QStringView text)
{
    std::string hex;
    appendTextString(hex, text);
    return hex;
}

// The name of a font's part among the page's resources.
std::string fontResource(std::size_t font, int part)
{
    return "/F" + std::to_string(font) + (part > 0 ? 'p' + std::to_string(part) : std::string());
}
} // namespace

SheetPdf::SheetPdf(
    QIODevice& out, const PageLayout& layout, const QString& title, const QString& creator)
    : out_(out)
    , cellWidth_(layout.cellWidth())
{
    const QPageLayout& sheet = layout.sheet();
    const QRect paper = sheet.fullRectPoints();
    mediaBox_
        = "[0 0 " + std::to_string(paper.width()) + ' ' + std::to_string(paper.height()) + ']';
    // Drawing goes in dots of the layout from the top left corner of the printable area.
    const QRectF area = layout.printableArea();
    constexpr qreal kPointsPerDot = 72.0 / kLayoutResolution;
    pageHead_ = "q ";
    appendPdfNumber(pageHead_, kPointsPerDot);
    pageHead_ += " 0 0 ";
    appendPdfNumber(pageHead_, -kPointsPerDot);
    pageHead_ += ' ';
    appendPdfNumber(pageHead_, area.left() * kPointsPerDot);
    pageHead_ += ' ';
    appendPdfNumber(pageHead_, paper.height() - area.top() * kPointsPerDot);
    pageHead_ += " cm\n";

    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    offsets_.resize(kFirstPage, 0);
    beginObject(kCatalog);
    write("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    beginObject(kInfo);
    write("<< /Title " + textString(title) + " /Creator " + textString(creator) + " /Producer "
        + textString(creator) + " /CreationDate (D:"
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toStdString()
        + "Z) >>\nendobj\n");
    content_ = pageHead_;
    pages_ = 1;
}

SheetPdf::~SheetPdf() = default;

void SheetPdf::noteObject(int number)
{
    if (std::size_t(number) >= offsets_.size())
        offsets_.resize(std::size_t(number) + 1, 0);
    offsets_[std::size_t(number)] = written_ + qint64(pending_.size());
}

void SheetPdf::beginObject(int number)
{
    noteObject(number);
    pending_ += std::to_string(number) + " 0 obj\n";
}

void SheetPdf::write(std::string_view bytes)
{
    pending_ += bytes;
    if (pending_.size() >= kOutputPiece)
        flushOutput();
}

void SheetPdf::flushOutput()
{
    // A failed write is for the device to report (the print spool keeps its first failure).
    out_.write(pending_.data(), qint64(pending_.size()));
    written_ += qint64(pending_.size());
    pending_.clear();
}

void SheetPdf::endText()
{
    closeSpan();
    closeArray();
    if (inText_)
        content_ += "ET\n";
    inText_ = false;
}

void SheetPdf::openArray()
{
    if (!inArray_)
        content_ += '[';
    inArray_ = true;
}

void SheetPdf::closeString()
{
    if (inString_)
        content_ += '>';
    inString_ = false;
}

void SheetPdf::closeArray()
{
    closeString();
    if (inArray_)
        content_ += "]TJ\n";
    inArray_ = false;
}

void SheetPdf::endSheet()
{
    endText();
    content_ += "Q\n";
    const int page = pageObject(pages_ - 1);
    beginObject(page);
    write("<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox_ + " /Resources 4 0 R /Contents "
        + std::to_string(page + 1) + " 0 R >>\nendobj\n");
    noteObject(page + 1);
    write(flateStreamObject(page + 1, content_, kPageCompression));
    content_.clear();
    currentFont_ = -1;
    rise_ = 0;
}

void SheetPdf::newSheet()
{
    endSheet();
    content_ = pageHead_;
    ++pages_;
}

PdfFont& SheetPdf::fontFor(const ClusterGlyphs& glyphs, int* index)
{
    if (std::size_t(glyphs.face) >= fontOfFace_.size())
        fontOfFace_.resize(std::size_t(glyphs.face) + 1, -1);
    int& font = fontOfFace_[std::size_t(glyphs.face)];
    if (font < 0) {
        font = int(fonts_.size());
        fonts_.push_back(std::make_unique<PdfFont>(
            glyphs.font, cellWidth_ * 1000 / std::max<qreal>(glyphs.font.pixelSize(), 1e-6)));
    }
    *index = font;
    return *fonts_[std::size_t(font)];
}

void SheetPdf::show(
    PdfFont& font, int fontIndex, quint32 glyph, char32_t character, QPointF at, qreal end)
{
    const PdfFont::Code& code = font.use(glyph, character, (end - at.x()) * 1000 / runSize_);
    const int resource = fontIndex * kPartsOfAFont + code.part;
    if (resource != currentFont_ || runSize_ != fontSize_) {
        closeArray();
        content_ += fontResource(std::size_t(fontIndex), code.part) + ' ';
        appendPdfNumber(content_, runSize_);
        content_ += " Tf\n";
        currentFont_ = resource;
        fontSize_ = runSize_;
    }
    // Text space runs up the sheet (the text matrix turns the page's downward dots over); the
    // rise is in its units, whatever the font size.
    const qreal rise = std::round((lineY_ - at.y()) * 1000) / 1000;
    if (std::abs(rise - rise_) > kSamePlace) {
        closeArray();
        appendPdfNumber(content_, rise);
        content_ += " Ts\n";
        rise_ = rise;
    }
    if (afterMark_ && !code.mark)
        placeLine(at.x());
    openArray();
    if (std::abs(at.x() - penX_) > kSamePlace) {
        // The pen moves by the number as written, to three decimals.
        const double move = std::round((penX_ - at.x()) * 1000 / fontSize_ * 1000) / 1000;
        closeString();
        // Mostly one of a few steps again (back to the start of a cell for a mark).
        if (move != lastMove_) {
            lastMove_ = move;
            lastMoveText_.clear();
            appendPdfNumber(lastMoveText_, move);
        }
        content_ += lastMoveText_;
        penX_ -= move * fontSize_ / 1000;
    }
    // Glyphs in a row make one string.
    if (!inString_)
        content_ += '<';
    inString_ = true;
    appendPdfHex(content_, code.value, code.digits);
    penX_ += code.width * fontSize_ / 1000;
    afterMark_ = afterMark_ || code.mark;
}

void SheetPdf::placeLine(qreal x)
{
    // Some readers (pdf.js) take a mark to take no room whatever its width, and lose their place
    // by it: the line matrix puts every reader back where the pen is. In sara am it comes inside
    // the span, before sara aa: the nikhahit's width reaches the end of the span's cells, as
    // readers that measure a span from its first run of glyphs (PDFium) need.
    closeArray();
    x = std::round(x * 1000) / 1000;
    appendPdfNumber(content_, x - lineX_);
    content_ += " 0 Td\n";
    lineX_ = x;
    penX_ = x;
    afterMark_ = false;
}

void SheetPdf::fillColumns(PdfFont& font, int fontIndex, quint32 blank, int column)
{
    if (nextColumn_ >= column)
        return;
    show(font, fontIndex, blank, U' ', QPointF(nextColumn_ * cellWidth_, lineY_),
        (nextColumn_ + 1) * cellWidth_);
    // The rest in a row, while the pen keeps to the columns (a report's gaps are wide).
    const PdfFont::Code& code = font.use(blank, U' ', 0);
    const qreal step = code.width * fontSize_ / 1000;
    for (++nextColumn_; nextColumn_ < column; ++nextColumn_) {
        const qreal x = nextColumn_ * cellWidth_;
        if (!inString_ || std::abs(x - penX_) > kSamePlace) {
            show(font, fontIndex, blank, U' ', QPointF(x, lineY_), x + cellWidth_);
            continue;
        }
        appendPdfHex(content_, code.value, code.digits);
        penX_ += step;
    }
}

void SheetPdf::place(const ClusterGlyphs& glyphs, QPointF origin, int cells, QStringView cluster)
{
    int index = 0;
    PdfFont& font = fontFor(glyphs, &index);
    const qreal size = glyphs.font.pixelSize();
    // A cluster drawn in more than one font comes once for each: one span holds them all.
    const bool sameCluster = spanOpen_ && cluster.data() == spanCluster_ && origin == spanOrigin_;
    if (!sameCluster)
        closeSpan();
    // Clusters start at whole columns (from 0): a cheap rounding is exact.
    const int column = int(origin.x() / cellWidth_ + 0.5);
    if (!inText_ || origin.y() != lineOrigin_) {
        // A new line: a text object of its own, its pen at its first glyph.
        endText();
        content_ += "BT\n";
        inText_ = true;
        currentFont_ = -1;
        lineOrigin_ = origin.y();
        lineY_ = origin.y();
        penX_ = origin.x() + (glyphs.positions.empty() ? 0 : glyphs.positions[0].x());
        content_ += "1 0 0 -1 ";
        appendPdfNumber(content_, penX_);
        content_ += ' ';
        appendPdfNumber(content_, lineY_);
        content_ += " Tm\n";
        // Tm is given with three decimals: the pen is where it says.
        penX_ = std::round(penX_ * 1000) / 1000;
        lineY_ = std::round(lineY_ * 1000) / 1000;
        lineX_ = penX_;
        afterMark_ = false;
        nextColumn_ = column;
    }
    runSize_ = size;
    // The columns between this cluster and the last are blanks of the report: shown as the
    // font's blank glyphs, they keep the line one line with its spaces in every reader (some
    // take a wide gap for the end of a line, or of a column of text).
    if (!sameCluster && glyphs.blank != 0)
        fillColumns(font, index, glyphs.blank, column);
    nextColumn_ = std::max(nextColumn_, column + cells);
    // A cluster of more than one glyph (a letter with marks, sara am drawn as nikhahit and sara
    // aa) or whose glyphs do not tell its text (a character no font has, a cluster in two fonts)
    // is wrapped in a span that tells it. A control character tells readers nothing: it is left
    // out, as is a glyph that stands for none.
    const bool spanned = !(glyphs.spelled && glyphs.glyphs.size() == 1) && !cluster.isEmpty()
        && std::none_of(cluster.begin(), cluster.end(),
            [](QChar c) { return c.category() == QChar::Other_Control; });
    if (spanned && !sameCluster) {
        if (afterMark_)
            placeLine(origin.x());
        closeArray();
        content_ += "/Span<</ActualText";
        appendTextString(content_, cluster);
        content_ += ">>BDC\n";
        spanOpen_ = true;
        spanCluster_ = cluster.data();
        spanOrigin_ = origin;
    }
    // A character the font lacks is not drawn (as on the screen); its span still tells it.
    bool drawn = false;
    for (std::size_t i = 0; i < glyphs.glyphs.size(); ++i) {
        if (glyphs.glyphs[i] != 0) {
            show(font, index, glyphs.glyphs[i], glyphs.characters[i], origin + glyphs.positions[i],
                origin.x() + cells * cellWidth_);
            drawn = true;
        }
    }
    // Readers place a span's text where its glyphs are: a cluster that draws nothing is given
    // blanks across its cells to hold it.
    if (spanned && !drawn && !sameCluster && glyphs.blank != 0) {
        nextColumn_ = column;
        fillColumns(font, index, glyphs.blank, column + cells);
    }
}

void SheetPdf::closeSpan()
{
    if (!spanOpen_)
        return;
    closeArray();
    content_ += "EMC\n";
    spanOpen_ = false;
}

void SheetPdf::finish()
{
    endSheet();
    const int firstFont = pageObject(pages_);
    std::string resources = "<< /Font <<";
    int object = firstFont;
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        std::vector<int> parts;
        for (const std::string& body : fonts_[i]->objects(object, &parts)) {
            noteObject(object++);
            write(body);
        }
        for (std::size_t part = 0; part < parts.size(); ++part)
            resources
                += ' ' + fontResource(i, int(part)) + ' ' + std::to_string(parts[part]) + " 0 R";
    }
    beginObject(kResources);
    write(resources + " >> >>\nendobj\n");
    beginObject(kPageTree);
    write("<< /Type /Pages /Count " + std::to_string(pages_) + " /Kids [");
    for (qint64 sheet = 0; sheet < pages_; ++sheet)
        write(std::to_string(pageObject(sheet)) + " 0 R ");
    write("] >>\nendobj\n");

    const qint64 xref = written_ + qint64(pending_.size());
    write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
    char entry[24];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        std::snprintf(
            entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
        write(entry);
    }
    write("trailer\n<< /Size " + std::to_string(offsets_.size())
        + " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    flushOutput();
}

} // namespace pimlai
