#pragma once

#include "report/compensation.h"
#include "report/encoding.h"
#include "report/line_scan.h"
#include "report/report_file.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTextLayout;

namespace pimlai {

class PageText;

// The read-only page view (`RichEdit1`). It draws the text its PageText holds: it asks for just
// the lines in sight when it draws and lays them out. A long page is indexed on a worker thread
// after the first screen is drawn; the scroll bar grows as lines arrive. A line too long for the
// screen is only ever read and laid out around what is in sight.
//
// Positions are a line of the view and a column of that line as shown: in code page 874 every
// byte of the repaired line is one character, so a column is also a byte; in UTF-8 a column is
// a UTF-16 unit of the decoded line, a bad sequence taking one.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    ReportView(QWidget* parent, const QString& objectName);
    ~ReportView() override;

    QWidget* widget() { return this; }

    // Empties the view and stops indexing.
    void clear();
    // Adds the page that starts at pageStart in the named report after what the view holds,
    // each line repaired with the given width and decoded from the encoding. A page whose text
    // starts past a byte order mark is passed the offset after it. Throws IoError when the report
    // cannot be read.
    void appendPage(const std::string& path, ByteOffset pageStart, CompensationWidth width,
        ReportEncoding encoding = ReportEncoding::Cp874);
    // The same from a report the caller has opened, which the view keeps reading.
    void appendPage(std::shared_ptr<ReportFile> file, ByteOffset pageStart, CompensationWidth width,
        ReportEncoding encoding);
    // True while a worker is still finding the lines of the last page added.
    bool indexing() const;
    // Indexes the rest of the page on the calling thread and returns when it is done.
    void finishIndexing();

    // Lines known so far, and one line as shown.
    std::int64_t lineCount() const;
    QString lineText(std::int64_t line) const;
    // All lines, each ended by "\n" but the last. Finishes indexing first.
    QString text() const;

    struct Position {
        std::int64_t line = 0;
        std::int64_t column = 0;
        auto operator<=>(const Position&) const = default;
    };
    Position caret() const { return caret_; }
    // The display column (1-based) a position is at: the Thai marks before it on its line take
    // none, as in the ranges of a spreadsheet export.
    std::int64_t displayColumn(Position position) const;
    Position anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    QString selectedText() const;
    void selectAll();
    // Selects columns [startColumn, endColumn) of a line, puts the caret at the end of it and
    // scrolls so that the whole range is in sight where it fits.
    void selectBytes(std::int64_t line, std::int64_t startColumn, std::int64_t endColumn);
    // Columns [first, end) of a line marked lightly, as the matches of a search on the page are;
    // the selection stands out over them. Kept in line order; a new page clears them.
    struct Mark {
        std::int64_t line = 0;
        std::int64_t first = 0;
        std::int64_t end = 0;
        bool operator==(const Mark&) const = default;
    };
    void setMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return marks_; }
    // Ends the selection, the caret staying where it is.
    void clearSelection();
    // Copies the selection as shown to the clipboard; a selection of more than copyLimit() bytes
    // of the report is not copied (the clipboard holds it whole, several times over on its way to
    // another program) and copyRefused says so.
    void copy();
    static constexpr ByteOffset kCopyLimit = 256 * 1024 * 1024;
    ByteOffset copyLimit() const { return copyLimit_; }
    void setCopyLimit(ByteOffset bytes) { copyLimit_ = bytes; }
    // Bytes of the report the selection spans.
    ByteOffset selectionBytes() const;

    std::int64_t firstVisibleLine() const;
    // How far the page is scrolled to the left, in pixels.
    qreal horizontalOffset() const;
    void setHorizontalOffset(qreal pixels);
    // Scrolls so that the line is the first in sight (as far as the scroll bar goes).
    void scrollToLine(std::int64_t line);

    // Where the reader is: kept across a reload of the same page, applied as soon as the lines
    // it names are known.
    struct Place {
        std::int64_t firstLine = 0;
        qreal horizontal = 0;
        Position anchor;
        Position caret;
    };
    Place place() const;
    void restorePlace(const Place& place);

    // The font at the caret or of the selection: the view holds plain text, so it is the
    // font of all of it.
    QFont selectionFont() const { return font(); }
    void setTextFont(const QFont& font);

    // Asked before the view reads the report for a command (copy); a false answer stops it.
    void setReadCheck(std::function<bool()> check) { readCheck_ = std::move(check); }

    // Where the character at a position is drawn in the viewport; empty when it is not laid out.
    QRect characterRect(Position position) const;

    // Line height and left margin in pixels, for tests and for drawing.
    int lineHeight() const;
    static constexpr int kMargin = 4;

signals:
    void selectionChanged();
    void cursorPositionChanged();
    // Ctrl with the wheel changed the font size.
    void fontZoomed();
    // The worker has read up to `scanned` of the `total` bytes after the page start.
    void indexProgress(std::int64_t scanned, std::int64_t total);
    void indexFinished();
    // Copy refused a selection of `bytes` bytes of the report as too large.
    void copyRefused(std::int64_t bytes);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class ReportViewAccessible;
    struct Shown;

    // The lines in sight as they are drawn: what a screen reader is given.
    struct SightLine {
        std::int64_t line;
        std::int64_t column; // column of the text's first character
        QString text;
    };
    std::vector<SightLine> linesInSight() const;
    Position positionAtPoint(const QPoint& viewportPoint) const
    {
        return positionAt(viewportPoint);
    }
    void setSelection(Position anchor, Position caret);

    // The line as drawn: all of a short line, the part in sight of a long one.
    const Shown& shown(std::int64_t line) const;

    // The worker has found more checkpoints of a long line.
    void onCheckpoints();
    void updateScrollBars();
    void noteWidth(qreal width) const;
    int visibleLines() const;
    int cellWidth() const;
    Position positionAt(const QPoint& point) const;
    void moveCaret(Position to, bool keepAnchor);
    // Where Ctrl+Right (step 1) or Ctrl+Left (-1) goes from `from`: to the start of the next or
    // previous word, Thai words found by the dictionary.
    Position nextWord(Position from, int step) const;
    void ensureVisible(Position position);
    std::int64_t clampColumn(std::int64_t line, std::int64_t column) const;
    Position nextPosition(Position from, int step) const;
    void forgetLayouts() const;
    void applyPendingPlace();

    std::unique_ptr<PageText> text_;
    mutable std::vector<std::pair<std::int64_t, std::unique_ptr<Shown>>> shownCache_;
    mutable qreal widest_ = 0;
    qreal horizontalScale_ = 1; // pixels a step of the horizontal scroll bar stands for
    Position anchor_;
    Position caret_;
    std::int64_t wantedColumn_ = 0;
    std::function<bool()> readCheck_;
    std::unique_ptr<Place> pendingPlace_;
    // End pressed on a long line still being passed over: the caret goes there once it is known.
    struct PendingEnd {
        std::int64_t line;
        bool keepAnchor;
    };
    std::unique_ptr<PendingEnd> pendingEnd_;
    bool dragging_ = false;
    ByteOffset copyLimit_ = kCopyLimit;
    std::vector<Mark> marks_;
};

} // namespace pimlai
