#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <span>

class QPainter;
class QPrinter;
class QRawFont;

namespace pimlai {

// The margin on every side of a sheet unless Print Setup or --margins says otherwise.
inline constexpr qreal kDefaultMarginMillimetres = 10;
// Fit to sheet never prints larger than this.
inline constexpr qreal kLargestFitPointSize = 14;
// The unit a page layout draws in: a painter on a sheet is set up in dots of this resolution.
inline constexpr int kLayoutResolution = 1200;

// How much room a range of report pages needs: its widest line in columns and its longest page
// in lines.
struct TextExtent {
    int columns = 0;
    int lines = 0;
};

// The columns a line takes in a fixed-pitch font: one per character, none for a Thai vowel or
// tone mark (any non-spacing mark).
int columnCount(QStringView text);

// Breaks text into pieces no wider than width, the way a line wider than the sheet continues on
// the next line: only ever between two grapheme clusters, so a Thai mark stays on its letter. A
// cluster wider than width on its own makes a piece of its own. advance measures a cluster.
QStringList breakIntoPieces(
    const QString& text, qreal width, const std::function<qreal(QStringView)>& advance);

// The pieces a line is printed in when columns fit across the sheet: the line itself, or when it
// is wider, pieces that fit, each continuing on the next line. Trailing spaces are dropped; an
// empty line gives none.
QStringList linePieces(const QString& line, int columns);

// linePieces for a line that arrives in parts: it holds only the end of the line that may still
// change, so a line of any length is broken with the same memory. Each piece is given to place
// with its index in the line (0 for the first) once no more text can change it; a piece of
// nothing but spaces is given only when something follows it, as linePieces drops it at the end
// of the line; a piece given before the line's end is known may keep spaces at its end, which
// draw nothing.
class LinePieceStream {
public:
    using Place = std::function<void(int index, const QString& piece)>;

    explicit LinePieceStream(int columns)
        : columns_(columns)
    {
    }
    // Takes in more of the line.
    void add(QStringView text, const Place& place);
    // The line ends here: places what is left and starts a new line. Returns the number of
    // pieces the line took (0 for a line that draws nothing).
    int finish(const Place& place);
    // True when nothing of the line has come in yet.
    bool isEmpty() const { return pending_.isEmpty() && next_ == 0; }
    // Drops the line.
    void clear();

private:
    void placeSettled(const Place& place);
    void placePiece(const QString& piece, const Place& place);

    int columns_;
    QString pending_;
    // What pending_ held after the pieces before it were placed.
    qsizetype held_ = 0;
    // The index of the next piece, and of the last one placed (-1: none yet).
    int next_ = 0;
    int lastPlaced_ = -1;
};

// The glyphs one font draws for a grapheme cluster of a line, shaped once and kept for every line
// that holds the cluster.
struct ClusterGlyphs {
    const QRawFont& font;
    // A number of the font, the same for the same font in every layout of the thread.
    int face = 0;
    std::span<const quint32> glyphs;
    // Where each glyph goes, in dots from the left end of the cluster's first cell on the
    // baseline (down is positive).
    std::span<const QPointF> positions;
    // The character each glyph shows, 0 for none: the character the font's character map gives
    // it, or for a Thai font's shifted form of a mark, the mark.
    std::span<const char32_t> characters;
    // The characters of the glyphs, in their order, are the cluster's text: a reader that takes
    // the text from the glyphs finds the cluster as it is.
    bool spelled = false;
    // The font's glyph for a space (0 when it has none).
    quint32 blank = 0;
};

// Takes the glyphs of a line as a layout places them, cluster by cluster in reading order.
class LineSink {
public:
    // origin: the left end of the cluster's first cell on the line's baseline, in dots; cells:
    // the columns the cluster takes; cluster: its text.
    virtual void place(const ClusterGlyphs& glyphs, QPointF origin, int cells, QStringView cluster)
        = 0;

protected:
    ~LineSink() = default;
};

// Sets margins of the given size on every side of the printer's sheets, raised to the printer's
// own unprintable area where that is wider.
void setSheetMargins(QPrinter& printer, qreal millimetres);
// The same with a margin of its own on each side.
void setSheetMargins(QPrinter& printer, const QMarginsF& millimetres);

// Where report lines go on a sheet and how they are drawn, for any painter on a paged device: a
// printer, a PDF file, a preview. Lines are drawn one cell per column from the top left corner of
// the printable area (inside the margins), each Thai cluster shaped by the font and put in the
// cell of its letter, so columns stay columns whatever the font's marks do. The painter's origin
// is that corner and its unit a dot of kLayoutResolution.
class PageLayout {
public:
    // The print font's face name and point size on a sheet of the given paper, orientation and
    // margins.
    PageLayout(const QFont& font, const QPageLayout& sheet);
    // The largest font size, at most kLargestFitPointSize, at which extent fits one sheet: its
    // widest line across and its longest page down.
    static PageLayout fitted(const QFont& font, const QPageLayout& sheet, TextExtent extent);

    // The drawing font, sized in dots.
    const QFont& font() const { return font_; }
    qreal pointSize() const;
    const QPageLayout& sheet() const { return sheet_; }
    // The whole sheet and the printable area on it, in dots.
    QSizeF paperSize() const;
    QRectF printableArea() const;

    qreal cellWidth() const { return cellWidth_; }
    qreal lineSpacing() const { return lineSpacing_; }
    int linesPerSheet() const { return linesPerSheet_; }
    int columnsPerLine() const { return columnsPerLine_; }

    // The pieces a line is drawn in (see linePieces).
    QStringList pieces(const QString& line) const { return linePieces(line, columnsPerLine_); }
    // Draws a piece on the given line of the sheet.
    void drawLine(QPainter& painter, int row, const QString& text) const;
    // Lays a piece out on the given line of the sheet: every cluster that draws something, with
    // its glyphs, to sink.
    void layOutLine(int row, QStringView text, LineSink& sink) const;
    // The family that drew Thai letters the font has none of, once a line laid out had some;
    // empty while none did.
    QString thaiStandIn() const;

private:
    PageLayout(const QFont& font, const QPageLayout& sheet, int pixelSize);

    QFont font_;
    // The font's key, for the clusters shaped in it; taking it is not cheap.
    QString fontKey_;
    QPageLayout sheet_;
    qreal cellWidth_ = 1;
    qreal lineSpacing_ = 1;
    qreal ascent_ = 0;
    int linesPerSheet_ = 1;
    int columnsPerLine_ = 1;
    // A line laid out had Thai the font lacks (see thaiStandIn).
    mutable bool thaiStoodIn_ = false;
};

} // namespace pimlai
