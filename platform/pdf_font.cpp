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

PdfFont::PdfFont(const QRawFont& font)
    : font_(font)
    , hasProgram_(!font.fontTable("glyf").isEmpty() || !font.fontTable("CFF ").isEmpty())
{
}

const PdfFont::Code& PdfFont::firstUse(quint32 glyph, char32_t character)
{
    if (glyph >= glyphs_.size())
        glyphs_.resize(std::size_t(glyph) + 1);
    const QList<QPointF> advances = font_.advancesForGlyphIndexes({ glyph });
    const qreal pixelSize = std::max<qreal>(font_.pixelSize(), 1e-6);
    Glyph& noted = glyphs_[glyph];
    // Rounded as it is written, so that whoever follows the widths places glyphs where we do.
    // A mark, or a character that takes no room, is given none: readers that place the text by
    // the widths put it where it is drawn.
    const QChar::Category category = QChar::category(character);
    const bool noWidth = category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
        || category == QChar::Other_Format;
    noted.code.width = noWidth
        ? 0.0
        : std::max(0.0, std::round(advances.value(0).x() * 1000 / pixelSize * 1000) / 1000);
    noted.character = character;
    if (hasProgram_) {
        noted.code.value = glyph;
    } else {
        noted.code.value = unsigned(byCode_.size() % 256);
        noted.code.part = int(byCode_.size() / 256);
        noted.code.digits = 2;
        byCode_.push_back(glyph);
    }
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

    // The most common width is the default; the others are listed.
    std::map<double, int> widthCount;
    for (const Glyph& glyph : glyphs_)
        if (glyph.code.width >= 0)
            ++widthCount[glyph.code.width];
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
    for (std::size_t g = 0; g < glyphs_.size(); ++g) {
        if (glyphs_[g].code.width < 0 || glyphs_[g].code.width == common)
            continue;
        widths += std::to_string(g) + " [";
        appendPdfNumber(widths, glyphs_[g].code.width);
        widths += "] ";
    }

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
    if (!cff)
        cidFont += " /CIDToGIDMap /Identity";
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
    for (std::size_t g = 0; g < glyphs_.size(); ++g)
        if (glyphs_[g].code.width >= 0 && glyphs_[g].character != 0)
            mapped.emplace_back(unsigned(g), glyphs_[g].character);
    out.push_back(flateStreamObject(first + 4, toUnicodeMap(mapped, 4), kFontCompression));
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
    for (std::size_t start = 0; start < byCode_.size(); start += 256) {
        const std::size_t count = std::min<std::size_t>(256, byCode_.size() - start);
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
            const quint32 glyph = byCode_[start + code];
            const Glyph& noted = glyphs_[glyph];
            std::string proc;
            appendPdfNumber(proc, noted.code.width);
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
            appendPdfNumber(widths, noted.code.width);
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
