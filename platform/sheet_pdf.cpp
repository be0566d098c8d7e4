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
// What the blank glyph that closes a cluster shows: a zero width space, which takes no room.
constexpr char32_t kInvisible = 0x200B;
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
        fonts_.push_back(std::make_unique<PdfFont>(glyphs.font));
    }
    *index = font;
    return *fonts_[std::size_t(font)];
}

void SheetPdf::show(PdfFont& font, int fontIndex, quint32 glyph, char32_t character, QPointF at)
{
    const PdfFont::Code& code = font.use(glyph, character);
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
    }
    runSize_ = size;
    // A control character tells readers nothing: it is left out, as is a glyph that stands for
    // none.
    const bool spanned = !glyphs.plain && !cluster.isEmpty()
        && std::none_of(cluster.begin(), cluster.end(),
            [](QChar c) { return c.category() == QChar::Other_Control; });
    if (spanned && !sameCluster) {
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
            show(font, index, glyphs.glyphs[i], glyphs.characters[i], origin + glyphs.positions[i]);
            drawn = true;
        }
    }
    // Readers spread a cluster's characters from its first glyph's origin to its last glyph's
    // far edge: a blank glyph at the end of the cluster's cells makes that the end whatever the
    // marks' own origins, so no word is split at a mark (and one at its start when nothing else
    // is drawn). It takes no room and shows an invisible character, as a mark takes no room, so
    // readers that take the text from the glyphs and place it by their own measure find the
    // pen where it is and no space in the word.
    if (spanned && cells > 0 && glyphs.blank != 0) {
        const qreal y = origin.y() + (glyphs.positions.empty() ? 0 : glyphs.positions[0].y());
        if (!drawn)
            show(font, index, glyphs.blank, kInvisible, QPointF(origin.x(), y));
        show(font, index, glyphs.blank, kInvisible, QPointF(origin.x() + cells * cellWidth_, y));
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
