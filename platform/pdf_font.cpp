#include "pdf_font.h"

#include "platform/pdf_syntax.h"
#include "platform/printer_error.h"

#include <QCoreApplication>
#include <QPainterPath>

#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>

namespace pimlai {

namespace {

std::int16_t readInt16(const QByteArray& table, qsizetype at)
{
    if (at + 2 > table.size())
        return 0;
    return std::int16_t(quint16(uchar(table[at]) << 8 | uchar(table[at + 1])));
}

quint16 readUint16(const QByteArray& table, qsizetype at)
{
    return quint16(readInt16(table, at));
}

// The font's PostScript name from its naming table (name 6), else its family name, as a PDF
// name may hold it.
std::string postScriptName(const QRawFont& font)
{
    QString full;
    const QByteArray names = font.fontTable("name");
    const int count = readUint16(names, 2);
    const int strings = readUint16(names, 4);
    for (int i = 0; i < count && full.isEmpty(); ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = readUint16(names, record);
        const int length = readUint16(names, record + 8);
        const qsizetype at = strings + readUint16(names, record + 10);
        if (readUint16(names, record + 6) != 6 || at + length > names.size())
            continue;
        if (platform == 3 || platform == 0) {
            for (int c = 0; c + 1 < length; c += 2)
                full += QChar(readUint16(names, at + c));
        } else if (platform == 1) {
            full = QString::fromLatin1(names.constData() + at, length);
        }
    }
    if (full.isEmpty())
        full = font.familyName();
    std::string name;
    for (QChar c : full) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '-'
            || u == '_')
            name += char(u);
    }
    return name.empty() ? std::string("Font") : name;
}

// The tables of a font for HarfBuzz, read once each and kept until the subset is made: the
// subsetter may read a table after it let go of it.
struct FontTables {
    const QRawFont& font;
    std::map<hb_tag_t, QByteArray> read;
};

hb_blob_t* fontTable(hb_face_t*, hb_tag_t tag, void* data)
{
    if (tag == 0)
        return nullptr;
    auto& tables = *static_cast<FontTables*>(data);
    auto found = tables.read.find(tag);
    if (found == tables.read.end()) {
        const char name[5] = { char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0 };
        found = tables.read.emplace(tag, tables.font.fontTable(name)).first;
    }
    if (found->second.isEmpty())
        return nullptr;
    return hb_blob_create(found->second.constData(), static_cast<unsigned>(found->second.size()),
        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

// A font's objects are written once a document: as small as zlib makes them.
constexpr int kFontCompression = 9;

// A ToUnicode map of codes of the given number of hexadecimal digits to their characters.
std::string toUnicodeMap(const std::vector<std::pair<unsigned, char32_t>>& codes, int digits)
{
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<";
    cmap += std::string(std::size_t(digits), '0') + "> <" + std::string(std::size_t(digits), 'F')
        + ">\nendcodespacerange\n";
    // A block holds at most 100 codes.
    for (std::size_t at = 0; at < codes.size(); at += 100) {
        const std::size_t count = std::min<std::size_t>(100, codes.size() - at);
        cmap += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = at; i < at + count; ++i) {
            cmap += '<';
            appendPdfHex(cmap, codes[i].first, digits);
            cmap += "> <";
            appendUtf16Hex(cmap, codes[i].second);
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

[[noreturn]] void cannotEmbed(const QRawFont& font)
{
    throw PrinterError(
        QCoreApplication::translate("PdfFont", "The font \"%1\" cannot be put into a PDF file.")
            .arg(font.familyName())
            .toStdString());
}

} // namespace

PdfFont::PdfFont(const QRawFont& font, double cellWidth)
    : font_(font)
    , cellWidth_(cellWidth)
    , hasProgram_(!font.fontTable("glyf").isEmpty() || !font.fontTable("CFF ").isEmpty())
{
    // Codes of their own for a glyph are only to be had where the document maps codes to
    // glyphs: in a TrueType font (CIDToGIDMap) and in outlines.
    if (!hasProgram_)
        glyphCount_ = 0;
    else if (font.fontTable("glyf").isEmpty() || readUint16(font.fontTable("maxp"), 4) == 0)
        glyphCount_ = 0x10000;
    else
        glyphCount_ = readUint16(font.fontTable("maxp"), 4);
}

std::vector<std::pair<unsigned, PdfFont::Coded>> PdfFont::codes() const
{
    std::vector<std::pair<unsigned, Coded>> out;
    if (hasProgram_)
        for (std::size_t g = 0; g < glyphs_.size(); ++g)
            if (glyphs_[g].code.width >= 0)
                out.push_back(
                    { unsigned(g), { quint32(g), glyphs_[g].code.width, glyphs_[g].character } });
    for (std::size_t i = 0; i < extraCodes_.size(); ++i)
        out.push_back({ unsigned((hasProgram_ ? glyphCount_ : 0) + i), extraCodes_[i] });
    return out;
}

double PdfFont::markWidth(long reach) const
{
    return std::max(0.0, std::round(double(reach) * 2 * 1000) / 1000);
}

void PdfFont::number(Code& code, quint32 glyph, char32_t character)
{
    if (hasProgram_) {
        code.value = unsigned(glyphCount_ + extraCodes_.size());
    } else {
        code.value = unsigned(extraCodes_.size() % 256);
        code.part = int(extraCodes_.size() / 256);
        code.digits = 2;
    }
    extraCodes_.push_back({ glyph, code.width, character });
}

const PdfFont::Code& PdfFont::markCode(quint32 glyph, double reach)
{
    Glyph& noted = glyphs_[glyph];
    const long step = reachStep(reach);
    for (const auto& [other, code] : noted.variants)
        if (other == step)
            return code;
    // Past the codes Identity-H can give, the mark keeps its first width.
    if (hasProgram_ && glyphCount_ + extraCodes_.size() > 0xFFFF)
        return noted.code;
    Code code = noted.code;
    code.width = markWidth(step);
    number(code, glyph, noted.character);
    return noted.variants.emplace_back(step, code).second;
}

const PdfFont::Code& PdfFont::firstUse(quint32 glyph, char32_t character, double reach)
{
    if (glyph >= glyphs_.size())
        glyphs_.resize(std::size_t(glyph) + 1);
    const QList<QPointF> advances = font_.advancesForGlyphIndexes({ glyph });
    const qreal pixelSize = std::max<qreal>(font_.pixelSize(), 1e-6);
    Glyph& noted = glyphs_[glyph];
    // Rounded as it is written, so that whoever follows the widths places glyphs where we do.
    // A mark is drawn over its letter (the pen goes back to it), and is given the width that
    // takes it to the end of its cluster's cells: readers that measure the text by the glyphs'
    // boxes then see a cluster that ends with a mark end where its cells end, and no gap (no
    // space) before the next cluster, nor glyphs standing on each other. The same mark drawn
    // at another distance from its cluster's end (a little to the left over a tall letter, or
    // the nikhahit of sara am over two cells) gets a code of its own with its own width.
    const QChar::Category category = QChar::category(character);
    noted.code.mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
    noted.reach = reachStep(reach);
    noted.code.width = noted.code.mark
        ? markWidth(noted.reach)
        : std::max(0.0, std::round(advances.value(0).x() * 1000 / pixelSize * 1000) / 1000);
    noted.character = character;
    if (hasProgram_)
        noted.code.value = glyph;
    else
        number(noted.code, glyph, character);
    return noted.code;
}

std::string PdfFont::fontProgram() const
{
    // Outlives every HarfBuzz object below.
    FontTables tables { font_, {} };
    std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(
        hb_face_create_for_tables(fontTable, &tables, nullptr), hb_face_destroy);
    std::unique_ptr<hb_subset_input_t, decltype(&hb_subset_input_destroy)> input(
        hb_subset_input_create_or_fail(), hb_subset_input_destroy);
    if (!face || !input)
        cannotEmbed(font_);
    hb_face_set_upem(face.get(), unsigned(font_.unitsPerEm()));
    hb_set_t* glyphs = hb_subset_input_glyph_set(input.get());
    hb_set_add(glyphs, 0);
    for (std::size_t g = 0; g < glyphs_.size(); ++g)
        if (glyphs_[g].code.width >= 0)
            hb_set_add(glyphs, hb_codepoint_t(g));
    // Glyph numbers stay as drawn; the shaping and the hinting are of no use in the document.
    hb_subset_input_set_flags(input.get(),
        HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_DESUBROUTINIZE);
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : { "GSUB", "GPOS", "GDEF", "BASE", "JSTF", "kern", "morx", "DSIG" })
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> subset(
        hb_subset_or_fail(face.get(), input.get()), hb_face_destroy);
    if (!subset)
        cannotEmbed(font_);
    std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_face_reference_blob(subset.get()), hb_blob_destroy);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    if (!data || length == 0)
        cannotEmbed(font_);
    return std::string(data, length);
}

std::vector<std::string> PdfFont::objects(int first, std::vector<int>* parts) const
{
    return hasProgram_ ? programObjects(first, parts) : outlineObjects(first, parts);
}

std::vector<std::string> PdfFont::programObjects(int first, std::vector<int>* parts) const
{
    parts->assign(1, first);
    const auto reference = [first](int n) { return std::to_string(first + n) + " 0 R"; };
    const auto begin = [first](int n) { return std::to_string(first + n) + " 0 obj\n"; };
    const qreal pixelSize = std::max<qreal>(font_.pixelSize(), 1e-6);
    const qreal unitsPerEm = std::max<qreal>(font_.unitsPerEm(), 1);

    // The tag that marks a subset: six capitals from the glyphs it holds.
    std::uint32_t hash = 2166136261u;
    for (std::size_t g = 0; g < glyphs_.size(); ++g)
        if (glyphs_[g].code.width >= 0)
            hash = (hash ^ std::uint32_t(g)) * 16777619u;
    std::string name;
    for (int i = 0; i < 6; ++i, hash /= 26)
        name += char('A' + hash % 26);
    name += '+' + postScriptName(font_);

    // The program is TrueType outlines, or else (hasProgram_) OpenType CFF.
    const bool cff = font_.fontTable("glyf").isEmpty();
    const std::string program = fontProgram();

    // The most common width is the default; the others are listed, codes in a row together.
    const std::vector<std::pair<unsigned, Coded>> coded = codes();
    std::map<double, int> widthCount;
    for (const auto& [value, code] : coded)
        ++widthCount[code.width];
    double common = 0;
    int most = 0;
    for (const auto& [width, count] : widthCount)
        if (count > most) {
            common = width;
            most = count;
        }
    // Some readers take the default width only as a whole number; the others are listed.
    common = std::round(common);
    std::string widths;
    unsigned next = 0;
    for (const auto& [value, code] : coded) {
        if (code.width == common)
            continue;
        if (widths.empty() || value != next)
            widths += (widths.empty() ? "" : "] ") + std::to_string(value) + " [";
        else
            widths += ' ';
        appendPdfNumber(widths, code.width);
        next = value + 1;
    }
    if (!widths.empty())
        widths += ']';
    std::vector<std::string> out;
    out.push_back(begin(0) + "<< /Type /Font /Subtype /Type0 /BaseFont /" + name
        + " /Encoding /Identity-H /DescendantFonts [" + reference(1) + "] /ToUnicode "
        + reference(4) + " >>\nendobj\n");

    std::string cidFont = begin(1) + "<< /Type /Font /Subtype /"
        + (cff ? "CIDFontType0" : "CIDFontType2") + " /BaseFont /" + name
        + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
        + " /FontDescriptor " + reference(2) + " /DW ";
    appendPdfNumber(cidFont, common);
    if (!widths.empty())
        cidFont += " /W [" + widths + "]";
    // Codes past the font's glyphs (a mark's other widths) map to their glyphs; the others are
    // the glyphs' own numbers.
    std::string glyphMap;
    if (!cff && !extraCodes_.empty()) {
        for (unsigned code = 0; code < glyphCount_ + extraCodes_.size(); ++code) {
            const quint32 glyph = code < glyphCount_ ? code : extraCodes_[code - glyphCount_].glyph;
            glyphMap += char(glyph >> 8);
            glyphMap += char(glyph & 0xFF);
        }
        cidFont += " /CIDToGIDMap " + reference(5);
    } else if (!cff) {
        cidFont += " /CIDToGIDMap /Identity";
    }
    cidFont += " >>\nendobj\n";
    out.push_back(std::move(cidFont));

    const QByteArray head = font_.fontTable("head");
    const auto scaled = [&](qreal units) { return std::lround(units * 1000 / unitsPerEm); };
    std::string descriptor = begin(2) + "<< /Type /FontDescriptor /FontName /" + name
        + " /Flags 4 /FontBBox [" + std::to_string(scaled(readInt16(head, 36))) + ' '
        + std::to_string(scaled(readInt16(head, 38))) + ' '
        + std::to_string(scaled(readInt16(head, 40))) + ' '
        + std::to_string(scaled(readInt16(head, 42))) + "] /ItalicAngle 0 /Ascent ";
    appendPdfNumber(descriptor, std::round(font_.ascent() * 1000 / pixelSize));
    descriptor += " /Descent ";
    appendPdfNumber(descriptor, -std::round(font_.descent() * 1000 / pixelSize));
    descriptor += " /CapHeight ";
    appendPdfNumber(descriptor, std::round(font_.ascent() * 1000 / pixelSize));
    descriptor += std::string(" /StemV 80 /") + (cff ? "FontFile3 " : "FontFile2 ") + reference(3)
        + " >>\nendobj\n";
    out.push_back(std::move(descriptor));

    out.push_back(flateStreamObject(first + 3, program, kFontCompression,
        cff ? " /Subtype /OpenType" : " /Length1 " + std::to_string(program.size())));

    std::vector<std::pair<unsigned, char32_t>> mapped;
    for (const auto& [value, code] : coded)
        if (code.character != 0)
            mapped.emplace_back(value, code.character);
    out.push_back(flateStreamObject(first + 4, toUnicodeMap(mapped, 4), kFontCompression));
    if (!glyphMap.empty())
        out.push_back(flateStreamObject(first + 5, glyphMap, kFontCompression));
    return out;
}

std::vector<std::string> PdfFont::outlineObjects(int first, std::vector<int>* parts) const
{
    const qreal pixelSize = std::max<qreal>(font_.pixelSize(), 1e-6);
    // Glyph space is a thousandth of the font size, up the sheet.
    const qreal scale = 1000 / pixelSize;
    std::vector<std::string> out;
    parts->clear();
    int next = first;
    for (std::size_t start = 0; start < extraCodes_.size(); start += 256) {
        const std::size_t count = std::min<std::size_t>(256, extraCodes_.size() - start);
        const int fontObject = next++;
        const int mapObject = next++;
        parts->push_back(fontObject);
        std::string procs;
        std::string differences;
        std::string widths;
        std::vector<std::pair<unsigned, char32_t>> mapped;
        std::vector<std::string> glyphObjects;
        // Readers take a line's height from the box: the font's ascent and descent, as for the
        // other fonts, across the glyphs' widths.
        QRectF box;
        for (std::size_t code = 0; code < count; ++code) {
            const Coded& noted = extraCodes_[start + code];
            const quint32 glyph = noted.glyph;
            std::string proc;
            appendPdfNumber(proc, noted.width);
            proc += " 0 d0\n";
            const QPainterPath path = font_.pathForGlyph(glyph);
            box |= path.boundingRect();
            for (int e = 0; e < path.elementCount(); ++e) {
                const QPainterPath::Element element = path.elementAt(e);
                const auto point = [&](const QPainterPath::Element& p) {
                    appendPdfNumber(proc, p.x * scale);
                    proc += ' ';
                    appendPdfNumber(proc, -p.y * scale);
                    proc += ' ';
                };
                if (element.isMoveTo()) {
                    if (e > 0)
                        proc += "h\n";
                    point(element);
                    proc += "m\n";
                } else if (element.isLineTo()) {
                    point(element);
                    proc += "l\n";
                } else if (element.isCurveTo() && e + 2 < path.elementCount()) {
                    point(element);
                    point(path.elementAt(e + 1));
                    point(path.elementAt(e + 2));
                    proc += "c\n";
                    e += 2;
                }
            }
            proc += path.elementCount() > 0 ? "h f\n" : "";
            const int procObject = next++;
            glyphObjects.push_back(flateStreamObject(procObject, proc, kFontCompression));
            procs += "/g" + std::to_string(code) + ' ' + std::to_string(procObject) + " 0 R ";
            differences += "/g" + std::to_string(code) + ' ';
            appendPdfNumber(widths, noted.width);
            widths += ' ';
            if (noted.character != 0)
                mapped.emplace_back(unsigned(code), noted.character);
        }
        out.push_back(std::to_string(fontObject)
            + " 0 obj\n<< /Type /Font /Subtype /Type3 /FontBBox ["
            + std::to_string(std::lround(box.left() * scale)) + ' '
            + std::to_string(std::lround(-font_.descent() * scale)) + ' '
            + std::to_string(std::lround(box.right() * scale)) + ' '
            + std::to_string(std::lround(font_.ascent() * scale))
            + "] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + procs
            + ">> /Encoding << /Type /Encoding /Differences [0 " + differences
            + "] >> /FirstChar 0 /LastChar " + std::to_string(count - 1) + " /Widths [" + widths
            + "] /Resources << >> /ToUnicode " + std::to_string(mapObject) + " 0 R >>\nendobj\n");
        out.push_back(flateStreamObject(mapObject, toUnicodeMap(mapped, 2), kFontCompression));
        for (std::string& object : glyphObjects)
            out.push_back(std::move(object));
    }
    return out;
}

} // namespace pimlai
