#include "page_layout.h"

#include "platform/thai_fonts.h"
#include "platform/thai_private_use.h"
#include "report/repair_rule.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <thai/thcell.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pimlai {

namespace {

// Font sizes are whole dots; a dot of kLayoutResolution is 0.06 pt.
constexpr qreal kDotsPerPoint = kLayoutResolution / 72.0;
// Room for rounding when counting what fits.
constexpr qreal kSlack = 1e-6;

bool takesNoCell(char32_t c)
{
    // Report text is mostly Latin and Thai: no mark below U+0300, and the Thai marks are known.
    if (c < 0x0300)
        return false;
    if (c >= 0x0E00 && c < 0x0E80)
        return IsThaiMarkCharacter(c);
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

int clusterCells(QStringView cluster)
{
    return columnCount(cluster);
}

QFont drawingFont(const QFont& font, int pixelSize)
{
    installThaiFontSubstitutes();
    // Only the face name and point size count; the fixed-pitch hint keeps columns when the face
    // is missing altogether. Unhinted outlines measure and shape the same on every device, so a
    // preview on the screen places every glyph where the printer does.
    QFont result(font.family());
    result.setPixelSize(std::max(1, pixelSize));
    result.setStyleHint(QFont::TypeWriter);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

int pixelSizeFor(qreal points)
{
    return std::max(1, int(std::lround((points > 0 ? points : 6) * kDotsPerPoint)));
}

// One grapheme cluster as the font shapes it, glyph positions relative to the left end of its
// baseline.
struct ShapedCluster {
    struct Run {
        QRawFont font;
        int face = 0;
        std::vector<quint32> glyphs;
        std::vector<QPointF> positions;
        std::vector<char32_t> characters;
        bool spelled = false;
        quint32 blank = 0;
    };
    std::vector<Run> runs;
    // Whitespace only: nothing to draw.
    bool blank = false;
    // Shaped in the Thai stand-in font: the font asked for lacks a Thai letter of it.
    bool stoodIn = false;
};

// The fonts clusters were shaped in, numbered in the order first met.
int faceNumber(const QRawFont& font)
{
    thread_local std::vector<QRawFont> faces;
    const auto known = std::find(faces.begin(), faces.end(), font);
    if (known != faces.end())
        return int(known - faces.begin());
    faces.push_back(font);
    return int(faces.size()) - 1;
}

// The character a glyph of a cluster shows: one of the cluster's own the font maps to it (or of
// their compatibility forms: sara am is drawn as nikhahit and sara aa), else the mark whose
// shifted form it is in a Thai font.
char32_t characterOfGlyph(const QRawFont& font, const QString& cluster, quint32 glyph)
{
    // The glyph of a character the font lacks shows none.
    if (glyph == 0)
        return 0;
    const QList<uint> characters
        = (cluster + cluster.normalized(QString::NormalizationForm_KD)).toUcs4();
    for (uint c : characters) {
        const QList<quint32> mapped = font.glyphIndexesForString(
            QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
        if (mapped.size() == 1 && mapped[0] == glyph)
            return c;
    }
    for (char32_t c = 0xF700; c <= 0xF720; ++c) {
        const char32_t standard = thaiCharacterOfPrivateUse(c);
        if (standard != 0 && font.glyphIndexesForString(QString::fromUcs4(&c, 1)).value(0) == glyph)
            return standard;
    }
    return 0;
}

ShapedCluster shapeCluster(const QString& cluster, const QFont& font)
{
    ShapedCluster shaped;
    shaped.blank = cluster.trimmed().isEmpty();
    if (shaped.blank)
        return shaped;
    QTextLayout layout(cluster, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.isEmpty())
            continue;
        const QList<QPointF> positions = run.positions();
        ShapedCluster::Run out;
        out.font = run.rawFont();
        out.face = faceNumber(out.font);
        // In the order the font gives them, the base first: readers that take a cluster's text
        // from its glyphs in content order get it as typed.
        QList<quint32> ordered = glyphs;
        QList<QPointF> placed;
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            placed << QPointF(positions[i].x(), positions[i].y() - line.ascent());
        // Sara am is drawn as nikhahit and sara aa, the nikhahit ahead of a tone mark typed
        // before the sara am; behind it, the glyphs read as the typed text's compatibility form.
        if (cluster.contains(QChar(0x0E33))) {
            const QList<quint32> nikhahits
                = out.font.glyphIndexesForString(QStringLiteral("\u0E4D\uF711\uF71E"));
            const qsizetype aa = ordered.lastIndexOf(
                out.font.glyphIndexesForString(QStringLiteral("\u0E32")).value(0));
            for (qsizetype n = 0; n < aa - 1; ++n) {
                if (nikhahits.contains(ordered[n]) && ordered[n] != 0) {
                    ordered.move(n, aa - 1);
                    placed.move(n, aa - 1);
                    break;
                }
            }
        }
        out.glyphs.assign(ordered.begin(), ordered.end());
        out.positions.assign(placed.begin(), placed.end());
        for (quint32 glyph : out.glyphs)
            out.characters.push_back(characterOfGlyph(out.font, cluster, glyph));
        std::u32string spelling;
        for (char32_t c : out.characters)
            spelling += c;
        out.spelled = std::all_of(out.glyphs.begin(), out.glyphs.end(), [](quint32 g) {
            return g != 0;
        }) && QString::fromUcs4(spelling.data(), qsizetype(spelling.size())) == cluster;
        out.blank = out.font.glyphIndexesForString(QStringLiteral(" ")).value(0);
        shaped.runs.push_back(std::move(out));
    }
    return shaped;
}

// True when a Thai character of the cluster came out as the font's missing glyph.
bool lacksThai(const QString& cluster, const ShapedCluster& shaped)
{
    if (std::none_of(cluster.begin(), cluster.end(),
            [](QChar c) { return c.unicode() >= 0x0E01 && c.unicode() <= 0x0E5B; }))
        return false;
    return std::any_of(shaped.runs.begin(), shaped.runs.end(), [](const ShapedCluster::Run& run) {
        return std::find(run.glyphs.begin(), run.glyphs.end(), 0u) != run.glyphs.end();
    });
}

// A cluster as the font shapes it, or, when the font has no glyph for a Thai letter of it (a
// symbol font, a Latin-only one), as the font standing in for the report font shapes it, as
// the screen draws it: Thai printed as nothing would be lost without a word.
ShapedCluster shapeClusterWithThai(const QString& cluster, const QFont& font)
{
    ShapedCluster shaped = shapeCluster(cluster, font);
    if (!lacksThai(cluster, shaped))
        return shaped;
    QFont thai = font;
    thai.setFamilies({ kThaiFontFamily });
    ShapedCluster standIn = shapeCluster(cluster, thai);
    if (lacksThai(cluster, standIn))
        return shaped;
    standIn.stoodIn = true;
    return standIn;
}

struct ClusterHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const
    {
        return std::hash<std::u16string_view>()(text);
    }
};

// The shaped clusters of one font. Report text repeats the same few hundred clusters, so each is
// shaped once; the clusters of one character are found by the character, the rest by their text.
// The cache is dropped whole should a report bring very many.
struct FontClusters {
    static constexpr char16_t kDirect = 0x1000;
    std::vector<std::unique_ptr<ShapedCluster>> single
        = std::vector<std::unique_ptr<ShapedCluster>>(kDirect);
    std::unordered_map<std::u16string, ShapedCluster, ClusterHash, std::equal_to<>> other;

    const ShapedCluster& find(const QFont& font, QStringView cluster)
    {
        if (cluster.size() == 1 && cluster[0].unicode() < kDirect) {
            std::unique_ptr<ShapedCluster>& slot = single[cluster[0].unicode()];
            if (!slot)
                slot = std::make_unique<ShapedCluster>(
                    shapeClusterWithThai(cluster.toString(), font));
            return *slot;
        }
        const std::u16string_view key(
            reinterpret_cast<const char16_t*>(cluster.utf16()), std::size_t(cluster.size()));
        const auto found = other.find(key);
        if (found != other.end())
            return found->second;
        if (other.size() > 20000)
            other.clear();
        return other.emplace(std::u16string(key), shapeClusterWithThai(cluster.toString(), font))
            .first->second;
    }
};

FontClusters& clustersOf(const QString& fontKey)
{
    thread_local std::unordered_map<QString, std::unique_ptr<FontClusters>> byFont;
    std::unique_ptr<FontClusters>& clusters = byFont[fontKey];
    if (!clusters)
        clusters = std::make_unique<FontClusters>();
    return *clusters;
}

// Grapheme clusters the quick way, for the text reports are made of: ASCII and Thai. The boundary
// finder breaks Thai into the cells of the Thai input rules (libthai's), other text by the
// Unicode rules, under which marks after a Latin letter stay with it. Text where the two could
// disagree (a mark after a space, a digit or a control character, or at the start, a carriage
// return with its line feed, any other character) is left to the boundary finder.
bool isThai(char16_t u)
{
    return u >= 0x0E01 && u <= 0x0E5B;
}

bool isLatinLetter(char16_t u)
{
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// A character that joins the one before it: a Thai mark, or sara am.
bool isThaiJoining(char16_t u)
{
    return IsThaiMarkCharacter(u) || u == 0x0E33;
}

bool hasSimpleClusters(QStringView text)
{
    char16_t before = 0;
    bool afterLatin = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && !isThai(u))
            return false;
        if (isThaiJoining(u)) {
            if (!isThai(before) && !afterLatin)
                return false;
        } else {
            afterLatin = isLatinLetter(u);
        }
        if (before == u'\r' && u == u'\n')
            return false;
        before = u;
    }
    return true;
}

// Calls cluster(start, end) for each cluster of text that hasSimpleClusters accepts.
template <typename Cluster> void forEachSimpleCluster(QStringView text, Cluster&& cluster)
{
    unsigned char cells[256];
    for (qsizetype start = 0; start < text.size();) {
        const char16_t u = text[start].unicode();
        if (!isThai(u) || IsThaiMarkCharacter(u)) {
            // A mark here follows a Latin letter (hasSimpleClusters), so it stays with it; sara
            // am, a Thai letter, starts Thai text of its own.
            qsizetype end = start + 1;
            while (end < text.size() && IsThaiMarkCharacter(text[end].unicode()))
                ++end;
            cluster(start, end);
            start = end;
            continue;
        }
        // A run of Thai, cut into cells by libthai, in pieces of a size it takes at once; a
        // piece ends before a letter that starts a cell, so no cell is cut.
        qsizetype end = start;
        while (end < text.size() && isThai(text[end].unicode())
            && end - start < qsizetype(sizeof cells))
            ++end;
        while (end < text.size() && end > start + 1 && isThai(text[end].unicode())
            && isThaiJoining(text[end].unicode()))
            --end;
        for (qsizetype i = start; i < end; ++i)
            cells[i - start] = static_cast<unsigned char>(text[i].unicode() - 0x0E00 + 0xA0);
        for (qsizetype at = start; at < end;) {
            thcell_t cell;
            const std::size_t length
                = th_next_cell(cells + (at - start), std::size_t(end - at), &cell, 1);
            const qsizetype next = at + qsizetype(std::max<std::size_t>(length, 1));
            cluster(at, next);
            at = next;
        }
        start = end;
    }
}

} // namespace

int columnCount(QStringView text)
{
    int columns = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        columns += takesNoCell(c) ? 0 : 1;
    }
    return columns;
}

QStringList breakIntoPieces(
    const QString& text, qreal width, const std::function<qreal(QStringView)>& advance)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    qsizetype previous = 0;
    qreal x = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1;
         previous = next, next = finder.toNextBoundary()) {
        const qreal clusterWidth = advance(QStringView(text).mid(previous, next - previous));
        if (x + clusterWidth > width && previous > start) {
            pieces << text.mid(start, previous - start);
            start = previous;
            x = 0;
        }
        x += clusterWidth;
    }
    if (start < text.size() || pieces.isEmpty())
        pieces << text.mid(start);
    return pieces;
}

QStringList linePieces(const QString& line, int columns)
{
    qsizetype end = line.size();
    // Trailing spaces draw nothing, but could push a line over the edge.
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    if (end == 0)
        return {};
    const QString text = line.left(end);
    if (columnCount(text) <= columns)
        return { text };
    return breakIntoPieces(text, columns + 0.5, clusterCells);
}

namespace {
// Text gathered before the pieces that are settled are placed: a few hundred lines' worth.
constexpr qsizetype kPiecesAtOnce = 16 * 1024;
// A single cluster (a letter with thousands of marks) is not held whole beyond this: the line
// goes on as if it had ended there.
constexpr qsizetype kLongestHeld = 256 * 1024;

bool onlySpaces(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char(' '); });
}
} // namespace

void LinePieceStream::add(QStringView text, const Place& place)
{
    pending_.append(text);
    if (pending_.size() >= held_ + kPiecesAtOnce)
        placeSettled(place);
}

void LinePieceStream::placeSettled(const Place& place)
{
    // The pieces before the last are as they are in the whole line: the break is greedy from
    // the start, and only the last cluster can still grow.
    const QStringList pieces = breakIntoPieces(pending_, columns_ + 0.5, clusterCells);
    qsizetype used = 0;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        placePiece(pieces[i], place);
        used += pieces[i].size();
    }
    pending_.remove(0, used);
    if (pending_.size() > kLongestHeld) {
        placePiece(pending_, place);
        pending_.clear();
    }
    held_ = pending_.size();
}

void LinePieceStream::placePiece(const QString& piece, const Place& place)
{
    const int index = next_++;
    if (onlySpaces(piece))
        return;
    lastPlaced_ = index;
    place(index, piece);
}

int LinePieceStream::finish(const Place& place)
{
    for (const QString& piece : linePieces(pending_, columns_))
        placePiece(piece, place);
    const int pieces = lastPlaced_ + 1;
    clear();
    return pieces;
}

void LinePieceStream::clear()
{
    pending_.clear();
    held_ = 0;
    next_ = 0;
    lastPlaced_ = -1;
}

void setSheetMargins(QPrinter& printer, qreal millimetres)
{
    setSheetMargins(printer, QMarginsF(millimetres, millimetres, millimetres, millimetres));
}

void setSheetMargins(QPrinter& printer, const QMarginsF& millimetres)
{
    QPageLayout sheet = printer.pageLayout();
    sheet.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = sheet.minimumMargins();
    sheet.setMargins(QMarginsF(std::max(millimetres.left(), least.left()),
        std::max(millimetres.top(), least.top()), std::max(millimetres.right(), least.right()),
        std::max(millimetres.bottom(), least.bottom())));
    printer.setPageLayout(sheet);
}

PageLayout::PageLayout(const QFont& font, const QPageLayout& sheet)
    : PageLayout(font, sheet, pixelSizeFor(font.pointSizeF()))
{
}

PageLayout::PageLayout(const QFont& font, const QPageLayout& sheet, int pixelSize)
    : font_(drawingFont(font, pixelSize))
    , fontKey_(font_.key())
    , sheet_(sheet)
{
    const QFontMetricsF metrics(font_);
    cellWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
    lineSpacing_ = std::max<qreal>(1, metrics.lineSpacing());
    ascent_ = metrics.ascent();
    const QRectF area = printableArea();
    linesPerSheet_ = std::max(1, int(std::floor(area.height() / lineSpacing_ + kSlack)));
    columnsPerLine_ = std::max(1, int(std::floor(area.width() / cellWidth_ + kSlack)));
}

PageLayout PageLayout::fitted(const QFont& font, const QPageLayout& sheet, TextExtent extent)
{
    // Cell width and line spacing grow in proportion to the size of unhinted outlines: measure
    // once, then step down only for rounding.
    constexpr int kProbe = 1000;
    const PageLayout probe(font, sheet, kProbe);
    const QRectF area = probe.printableArea();
    qreal size = kLargestFitPointSize * kDotsPerPoint;
    if (extent.columns > 0)
        size = std::min(size, area.width() * kProbe / (extent.columns * probe.cellWidth_));
    if (extent.lines > 0)
        size = std::min(size, area.height() * kProbe / (extent.lines * probe.lineSpacing_));
    for (int pixels = std::max(1, int(std::floor(size)));; --pixels) {
        PageLayout layout(font, sheet, pixels);
        if (pixels == 1
            || (layout.columnsPerLine_ >= extent.columns && layout.linesPerSheet_ >= extent.lines))
            return layout;
    }
}

QString PageLayout::thaiStandIn() const
{
    if (!thaiStoodIn_)
        return {};
    QFont thai = font_;
    thai.setFamilies({ kThaiFontFamily });
    return fontInUse(thai).family();
}

qreal PageLayout::pointSize() const
{
    return font_.pixelSize() / kDotsPerPoint;
}

QSizeF PageLayout::paperSize() const
{
    return QSizeF(sheet_.fullRectPixels(kLayoutResolution).size());
}

QRectF PageLayout::printableArea() const
{
    return QRectF(sheet_.paintRectPixels(kLayoutResolution));
}

void PageLayout::layOutLine(int row, QStringView text, LineSink& sink) const
{
    const qreal baseline = row * lineSpacing_ + ascent_;
    FontClusters& clusters = clustersOf(fontKey_);
    int column = 0;
    const auto place = [&](QStringView cluster) {
        const int cells = clusterCells(cluster);
        const ShapedCluster& shapedCluster = clusters.find(font_, cluster);
        if (shapedCluster.stoodIn && !thaiStoodIn_)
            thaiStoodIn_ = true;
        if (!shapedCluster.blank) {
            const QPointF origin(column * cellWidth_, baseline);
            for (const ShapedCluster::Run& r : shapedCluster.runs)
                sink.place(
                    { r.font, r.face, r.glyphs, r.positions, r.characters, r.spelled, r.blank },
                    origin, cells, cluster);
        }
        column += cells;
    };
    if (hasSimpleClusters(text)) {
        forEachSimpleCluster(
            text, [&](qsizetype start, qsizetype end) { place(text.mid(start, end - start)); });
        return;
    }
    const QString whole = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1;
         start = next, next = finder.toNextBoundary())
        place(QStringView(whole).mid(start, next - start));
}

namespace {
// Draws the glyphs of a line with a painter, those of one font in a row as one glyph run.
class PainterSink final : public LineSink {
public:
    explicit PainterSink(QPainter& painter)
        : painter_(painter)
    {
    }
    ~PainterSink() { flush(); }
    PainterSink(const PainterSink&) = delete;
    PainterSink& operator=(const PainterSink&) = delete;

    void place(const ClusterGlyphs& glyphs, QPointF origin, int, QStringView) override
    {
        if (!glyphs_.isEmpty() && glyphs.face != face_)
            flush();
        font_ = glyphs.font;
        face_ = glyphs.face;
        for (std::size_t i = 0; i < glyphs.glyphs.size(); ++i) {
            glyphs_ << glyphs.glyphs[i];
            positions_ << glyphs.positions[i] + origin;
        }
    }

private:
    void flush()
    {
        if (glyphs_.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(font_);
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        painter_.drawGlyphRun(QPointF(0, 0), run);
        glyphs_.clear();
        positions_.clear();
    }

    QPainter& painter_;
    QRawFont font_;
    int face_ = -1;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};
} // namespace

void PageLayout::drawLine(QPainter& painter, int row, const QString& text) const
{
    PainterSink sink(painter);
    layOutLine(row, text, sink);
}

} // namespace pimlai
