#include "page_layout.h"

#include "platform/drawn_text.h"
#include "platform/thai_fonts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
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
        QList<quint32> glyphs;
        QList<QPointF> positions;
        // One glyph that the font's character map gives for the cluster's one character: a
        // reader of the PDF finds the character by itself.
        bool plain = false;
        quint32 blank = 0;
    };
    std::vector<Run> runs;
};

ShapedCluster shapeCluster(const QString& cluster, const QFont& font)
{
    ShapedCluster shaped;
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
        // In the order the font gives them, the base first: readers that take a cluster's text
        // from its glyphs in content order get it as typed.
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            out.glyphs << glyphs[i];
            out.positions << QPointF(positions[i].x(), positions[i].y() - line.ascent());
        }
        // Sara am is drawn as nikhahit and sara aa, the nikhahit ahead of a tone mark typed
        // before the sara am; behind it, the glyphs read as the typed text's compatibility form.
        if (cluster.contains(QChar(0x0E33))) {
            const QList<quint32> nikhahits
                = out.font.glyphIndexesForString(QStringLiteral("\u0E4D\uF711\uF71E"));
            const qsizetype aa = out.glyphs.lastIndexOf(
                out.font.glyphIndexesForString(QStringLiteral("\u0E32")).value(0));
            for (qsizetype n = 0; n < aa - 1; ++n) {
                if (nikhahits.contains(out.glyphs[n]) && out.glyphs[n] != 0) {
                    out.glyphs.move(n, aa - 1);
                    out.positions.move(n, aa - 1);
                    break;
                }
            }
        }
        out.plain = cluster.size() == 1 && glyphs.size() == 1
            && out.font.glyphIndexesForString(cluster).value(0) == glyphs[0];
        out.blank = out.font.glyphIndexesForString(QStringLiteral(" ")).value(0);
        shaped.runs.push_back(std::move(out));
    }
    return shaped;
}

// The shaped clusters of one font. Report text repeats the same few hundred clusters, so each is
// shaped once; the cache is dropped whole should a report bring very many.
const ShapedCluster& shaped(const QFont& font, const QString& fontKey, const QString& cluster)
{
    thread_local QHash<QString, QHash<QString, ShapedCluster>> byFont;
    QHash<QString, ShapedCluster>& clusters = byFont[fontKey];
    auto found = clusters.constFind(cluster);
    if (found != clusters.constEnd())
        return *found;
    if (clusters.size() > 20000)
        clusters.clear();
    return *clusters.insert(cluster, shapeCluster(cluster, font));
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

void PageLayout::drawLine(QPainter& painter, int row, const QString& text, DrawnText* record) const
{
    const QPointF baseline(0, row * lineSpacing_ + ascent_);
    // Glyphs of one font in a row make one glyph run; runs keep the drawing order, which the
    // record follows.
    struct Run {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
        std::vector<std::pair<int, QString>> groups;
    };
    Run run;
    const auto flush = [&] {
        if (run.glyphs.isEmpty())
            return;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(run.font);
        glyphRun.setGlyphIndexes(run.glyphs);
        glyphRun.setPositions(run.positions);
        painter.drawGlyphRun(baseline, glyphRun);
        if (record) {
            record->beginRun(int(run.groups.size()));
            for (const auto& [count, cluster] : run.groups)
                record->addGroup(count, cluster);
        }
        run = Run();
    };

    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    int column = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1;
         start = next, next = finder.toNextBoundary()) {
        const QString cluster = text.mid(start, next - start);
        const int cells = clusterCells(cluster);
        if (cluster.trimmed().isEmpty()) {
            column += cells;
            continue;
        }
        const qreal x = column * cellWidth_;
        for (const ShapedCluster::Run& r : shaped(font_, fontKey_, cluster).runs) {
            if (!run.glyphs.isEmpty() && run.font != r.font)
                flush();
            run.font = r.font;
            for (qsizetype i = 0; i < r.glyphs.size(); ++i) {
                run.glyphs << r.glyphs[i];
                run.positions << r.positions[i] + QPointF(x, 0);
            }
            int count = int(r.glyphs.size());
            // Readers spread a cluster's characters from its first glyph's origin to its last
            // glyph's far edge: a blank glyph last makes that the end of the cluster's cell
            // whatever the marks' own origins and widths, so no word is split at a mark.
            if (!r.plain && cells > 0 && r.blank != 0) {
                run.glyphs << r.blank;
                run.positions << QPointF(x + (cells - 1) * cellWidth_, r.positions.value(0).y());
                ++count;
            }
            if (r.plain && !run.groups.empty() && run.groups.back().second.isEmpty())
                run.groups.back().first += count;
            else
                run.groups.emplace_back(count, r.plain ? QString() : cluster);
        }
        column += cells;
    }
    flush();
}

} // namespace pimlai
