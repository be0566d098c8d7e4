/*
 * Draws the lines of a report page in a scrolling view and lets the user move a caret, select and
 * copy. The text comes from a PageText, whose signals report lines and checkpoints as indexing
 * goes on; shown() turns a line into a laid-out Shown and caches it, and painting, hit testing and
 * caret steps all read that layout. A long line is laid out just for a window around the
 * horizontal scroll position, so columns must be shifted by the window's start before they reach a
 * layout. The selection runs between anchor_ and caret_, and most changes to it go through
 * moveCaret(), which scrolls and sends the signals. The ranges of the scroll bars must be up to
 * date before a scroll position is set, since the bars clamp to them.
 */
#include "report_view.h"

#include "page_text.h"
#include "report/repair_rule.h"
#include "report_view_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace pimlai {

namespace {

// Layouts of lines in sight of a big window at a small font, with room to scroll back and forth.
constexpr std::size_t kShownCacheLines = 1024;

} // namespace

// A line as drawn: its text from column `column` on (all of a short line), laid out, and the
// pixel at which that text starts.
struct ReportView::Shown {
    QString text;
    // Layout positions count from here: column 130 of the line is position 30 of a window that
    // starts at column 100. The result must be checked against the text's size, as the caret may
    // lie outside the window.
    std::int64_t column = 0;
    qreal x = 0;
    // Such an entry depends on the scroll position and the viewport's width, so a change of either
    // makes its layout stale.
    bool isLong = false;
    // A long line's window lies past the checkpoints found so far: nothing is drawn until the
    // worker reaches it.
    bool waiting = false;
    qreal horizontal = 0; // the scroll position a long line's window was cut for
    // Null marks the entry as stale: shown() cuts the window again if the line is long, and lays
    // the text out anew.
    std::unique_ptr<QTextLayout> layout;
};

ReportView::ReportView(QWidget* parent, const QString& objectName)
    // The factory must be in place before anything asks for the widget's accessible interface:
    // the first one asked for is kept for the widget's lifetime.
    : QAbstractScrollArea((installReportViewAccessibility(), parent))
    , text_(std::make_unique<PageText>())
{
    setObjectName(objectName);
    setAccessibleName(tr("Report page"));
    // Bars that are always there keep the viewport's size independent of their ranges. Otherwise a
    // new range could show or hide a bar, resize the viewport and so ask for new ranges again.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    connect(text_.get(), &PageText::indexProgress, this, &ReportView::indexProgress);
    connect(text_.get(), &PageText::indexFinished, this, &ReportView::indexFinished);
    // The cached entry holds its own copy of the text, so it must go when the line changes.
    connect(text_.get(), &PageText::lineChanged, this, [this](std::int64_t line) {
        std::erase_if(shownCache_, [line](const auto& entry) { return entry.first == line; });
    });
    connect(text_.get(), &PageText::linesAdded, this, [this] {
        updateScrollBars();
        applyPendingPlace();
        viewport()->update();
    });
    connect(text_.get(), &PageText::checkpointsFound, this, &ReportView::onCheckpoints);
    updateScrollBars();
}

// Defaulted here, where Shown and PageText are complete types, so that the members owning them can
// be destroyed.
ReportView::~ReportView() = default;

void ReportView::setMarks(std::vector<Mark> marks)
{
    // paintEvent() finds a line's marks by binary search and relies on this order. The sort also
    // comes before the comparison, so the same marks handed over with their lines in another order
    // cause no repaint.
    std::stable_sort(
        marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.line < b.line; });
    if (marks == marks_)
        return;
    marks_ = std::move(marks);
    viewport()->update();
}

void ReportView::clearSelection()
{
    if (!hasSelection())
        return;
    // The caret stays where it is, so there is no cursorPositionChanged() to send.
    anchor_ = caret_;
    viewport()->update();
    emit selectionChanged();
}

void ReportView::clear()
{
    marks_.clear();
    text_->clear();
    pendingEnd_.reset();
    shownCache_.clear();
    widest_ = 0;
    anchor_ = caret_ = {};
    wantedColumn_ = 0;
    pendingPlace_.reset();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    emit cursorPositionChanged();
}

void ReportView::appendPage(
    const std::string& path, ByteOffset pageStart, CompensationWidth width, ReportEncoding encoding)
{
    appendPage(std::make_shared<ReportFile>(path), pageStart, width, encoding);
}

// If the page before was still being indexed, indexFinished() goes out for it before the new page
// is added.
void ReportView::appendPage(std::shared_ptr<ReportFile> file, ByteOffset pageStart,
    CompensationWidth width, ReportEncoding encoding)
{
    // Only the last page may still be indexed: the one before is finished here first.
    finishIndexing();
    text_->appendPage(std::move(file), pageStart, width, encoding);
    updateScrollBars();
    viewport()->update();
}

bool ReportView::indexing() const
{
    return text_->indexing();
}

// Sends nothing when no indexing is under way, so callers may use it freely before they need the
// full line count.
void ReportView::finishIndexing()
{
    if (!text_->indexing())
        return;
    text_->finishIndexing();
    updateScrollBars();
    viewport()->update();
    emit indexFinished();
}

std::int64_t ReportView::lineCount() const
{
    return text_->lineCount();
}

// Counts from 1 and leaves out Thai marks, which stand on the letter before them: with 5
// characters before the position, 2 of them marks, the result is 5 - 2 + 1 = 4. A line past the
// end gives 1.
std::int64_t ReportView::displayColumn(Position position) const
{
    if (position.line >= lineCount())
        return 1;
    const QString before = text_->windowText(position.line, 0, position.column);
    const auto marks = std::count_if(
        before.begin(), before.end(), [](QChar c) { return IsThaiMarkCharacter(c.unicode()); });
    return before.size() - marks + 1;
}

QString ReportView::lineText(std::int64_t line) const
{
    return text_->lineText(line);
}

// Windows that waited for the worker are laid out again at the next paint; the others stay as they
// are. Then an End key press that had to wait for the line's end is carried out, once that end is
// known.
void ReportView::onCheckpoints()
{
    for (auto& entry : shownCache_) {
        if (entry.second->waiting)
            entry.second->layout.reset();
    }
    viewport()->update();
    if (pendingEnd_ && pendingEnd_->line < lineCount()) {
        const Shown& s = shown(pendingEnd_->line);
        if (!s.isLong || text_->endKnown(pendingEnd_->line)) {
            // Copied because reset() destroys the original. The reset comes before moveCaret(), so
            // receivers of its signals find no end still pending.
            const PendingEnd end = *pendingEnd_;
            pendingEnd_.reset();
            const Position to { end.line, text_->lineLength(end.line) };
            wantedColumn_ = to.column;
            moveCaret(to, end.keepAnchor);
        }
    }
}

// Joins the lines with a newline between them and none after the last. Indexing is completed
// first, or the lines not yet found would be missing.
QString ReportView::text() const
{
    const_cast<ReportView*>(this)->finishIndexing();
    QString all;
    const std::int64_t n = lineCount();
    for (std::int64_t line = 0; line < n; ++line) {
        if (line > 0)
            all += QLatin1Char('\n');
        all += lineText(line);
    }
    return all;
}

// Ends the life of references that shown() has returned.
void ReportView::forgetLayouts() const
{
    shownCache_.clear();
}

// At least 1, as the height is a divisor in visibleLines() and positionAt().
int ReportView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

// The width of a zero serves as the unit for long lines, whose places are reckoned in cells
// instead of being measured. At least 1, since shown() divides by it.
int ReportView::cellWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

// Counts whole lines: 200 pixels below the margin with lines of 18 pixels give 11. paintEvent()
// draws one line more to fill the part left over.
int ReportView::visibleLines() const
{
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

qreal ReportView::horizontalOffset() const
{
    return horizontalScrollBar()->value() * horizontalScale_;
}

// The clamp comes before the cast, which is undefined for a value outside int. The offset is cut
// down to a step of the bar: at a scale of 3, 100 pixels become value 33, which horizontalOffset()
// reads back as 99.
void ReportView::setHorizontalOffset(qreal pixels)
{
    horizontalScrollBar()->setValue(
        static_cast<int>(std::clamp<qreal>(pixels / horizontalScale_, 0, INT_MAX)));
}

std::int64_t ReportView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

// The vertical bar counts lines, not pixels, so its value is the number of the first line in view.
void ReportView::scrollToLine(std::int64_t line)
{
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<std::int64_t>(line, 0, INT_MAX)));
}

// Gives the line's entry with a layout that is never null, made or renewed as needed; the line
// must exist. Entries are held by pointer, so the reference survives growth of the cache, but not
// the removal of its entry: a later call for another line may do that when the cache is full.
const ReportView::Shown& ReportView::shown(std::int64_t line) const
{
    const qreal horizontal = horizontalOffset();
    auto found = std::find_if(shownCache_.begin(), shownCache_.end(),
        [line](const auto& entry) { return entry.first == line; });
    if (found != shownCache_.end() && found->second->isLong
        && found->second->horizontal != horizontal) {
        // A long line's window follows the horizontal scroll position.
        found->second->layout.reset();
    }
    if (found == shownCache_.end()) {
        // Drops the half that was added first, whether or not it was used lately: 1024 entries
        // become 512 before the new one is appended.
        if (shownCache_.size() >= kShownCacheLines)
            shownCache_.erase(shownCache_.begin(), shownCache_.begin() + kShownCacheLines / 2);
        auto s = std::make_unique<Shown>();
        const PageText::Line& text = text_->line(line);
        if (text.isLong()) {
            s->isLong = true;
            // Estimated at one cell per byte, without a layout: 1,000,000 bytes at 8 pixels a cell
            // count as 8,000,000 pixels. Done when the entry is made, not at each new window.
            noteWidth(static_cast<qreal>(text.bytes) * cellWidth());
        } else {
            s->text = text.text;
        }
        shownCache_.emplace_back(line, std::move(s));
        found = shownCache_.end() - 1;
    }
    Shown& s = *found->second;
    if (!s.layout) {
        if (s.isLong) {
            const int cell = cellWidth();
            // One cell left of the view's edge, so a character cut by the edge is still drawn: at
            // offset 4000 with cells of 8 pixels this is 500 - 1 = 499.
            const auto firstCell
                = std::max<std::int64_t>(0, static_cast<std::int64_t>(horizontal / cell) - 1);
            // About twice what fits: a viewport of 800 pixels with cells of 8 gives (100 + 4) * 2
            // + 16 = 224 cells.
            const auto count = static_cast<std::size_t>(viewport()->width() / cell + 4) * 2 + 16;
            std::optional<PageText::Window> w = text_->cellWindow(line, firstCell, count);
            s.horizontal = horizontal;
            s.waiting = !w;
            if (w) {
                s.text = std::move(w->text);
                s.column = w->column;
                s.x = static_cast<qreal>(w->cells) * cell;
            } else {
                // Far past what is known: drawn when the worker gets there. Until then a click
                // on the line finds the last column known.
                s.text.clear();
                s.column = text_->knownLength(line);
                s.x = static_cast<qreal>(firstCell) * cell;
            }
        }
        // Made even for the empty text of a waiting window, so callers need no null test, and the
        // worker's progress is not queried again at each paint.
        s.layout = std::make_unique<QTextLayout>(s.text, font());
        QTextOption option;
        // Without wrapping, the one line created below holds the whole text, which is why callers
        // look at lineAt(0) alone.
        option.setWrapMode(QTextOption::NoWrap);
        s.layout->setTextOption(option);
        s.layout->setCacheEnabled(true);
        s.layout->beginLayout();
        QTextLine textLine = s.layout->createLine();
        if (textLine.isValid())
            textLine.setPosition(QPointF(0, 0));
        s.layout->endLayout();
        if (!s.isLong)
            noteWidth(s.layout->maximumWidth());
    }
    return s;
}

// Remembers the greatest width seen. The scroll bars follow through the event loop, because
// shown() may be running inside paintEvent(), where a new range could scroll the view halfway
// through. The view is the call's context object, so a call still queued when it is destroyed is
// dropped.
void ReportView::noteWidth(qreal width) const
{
    if (width > widest_) {
        widest_ = width;
        auto* self = const_cast<ReportView*>(this);
        QMetaObject::invokeMethod(
            self, [self] { self->updateScrollBars(); }, Qt::QueuedConnection);
    }
}

void ReportView::updateScrollBars()
{
    const std::int64_t lines = lineCount();
    const int page = visibleLines();
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(page);
    // With 100 lines and 30 in view the range is 0 to 70, which puts the last line at the bottom.
    // A page shorter than the view gives 0 and does not scroll.
    v->setRange(0, static_cast<int>(std::clamp<std::int64_t>(lines - page, 0, INT_MAX)));
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    // A scroll bar counts in int: past that, one of its steps stands for several pixels.
    const qreal range = std::max<qreal>(0, widest_ + 2 * kMargin - width);
    const qreal oldScale = horizontalScale_;
    // Read before the scale changes, because the bar's value means pixels only together with the
    // scale it was set under.
    const qreal offset = horizontalOffset();
    // A range of 5,000,000,000 pixels over 1,073,741,823 gives about 4.66, rounded up to 5 pixels
    // a step; the bar then runs to 1,000,000,000. Ranges that fit keep a scale of 1.
    horizontalScale_ = std::max<qreal>(1, std::ceil(range / (INT_MAX / 2)));
    h->setSingleStep(std::max(1, static_cast<int>(cellWidth() / horizontalScale_)));
    h->setPageStep(std::max(1, static_cast<int>(width / horizontalScale_)));
    h->setRange(0, static_cast<int>(std::ceil(range / horizontalScale_)));
    // The same value would now stand for other pixels, so it is set again from the offset; this
    // must follow setRange(), which decides how far the bar can go.
    if (oldScale != horizontalScale_)
        setHorizontalOffset(offset);
}

void ReportView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const std::int64_t lines = lineCount();
    const std::int64_t first = firstVisibleLine();
    // Takes in the part line at the bottom. On an empty page this is -1 and the loop does not run.
    const std::int64_t last = std::min(lines - 1, first + visibleLines());
    text_->prefetch(first, last);
    const int height = lineHeight();
    const qreal horizontal = horizontalOffset();
    // The caret comes before the anchor when the selection was made backwards, so the two are put
    // in order for the tests below.
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    const bool focused = hasFocus();
    QTextCharFormat selected;
    selected.setBackground(
        palette().brush(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    selected.setForeground(palette().brush(
        focused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 236, 153));
    for (std::int64_t line = first; line <= last; ++line) {
        const Shown& s = shown(line);
        const QPointF origin(
            kMargin + s.x - horizontal, kMargin + static_cast<qreal>(line - first) * height);
        QList<QTextLayout::FormatRange> ranges;
        const auto firstMark = std::lower_bound(marks_.begin(), marks_.end(), line,
            [](const Mark& mark, std::int64_t l) { return mark.line < l; });
        for (auto mark = firstMark; mark != marks_.end() && mark->line == line; ++mark) {
            // Shifted to the layout's positions and cut to its text: a mark on columns 100 to 120
            // in a window starting at 110 becomes -10 to 10, clamped to 0 to 10. One wholly
            // outside the window comes out empty and is skipped.
            const auto start = static_cast<int>(
                std::clamp<std::int64_t>(mark->first - s.column, 0, s.text.size()));
            const auto end = static_cast<int>(
                std::clamp<std::int64_t>(mark->end - s.column, 0, s.text.size()));
            if (end > start)
                ranges.append({ start, end - start, marked });
        }
        if (hasSelection() && line >= from.line && line <= to.line) {
            const std::int64_t a = (line == from.line ? from.column : 0) - s.column;
            // On a line the selection runs on from, this is one past the text, 11 for 10
            // characters. That extra place stands for the line break and lets the test below paint
            // it, even on an empty line.
            const std::int64_t b
                = (line == to.line ? to.column : s.column + s.text.size() + 1) - s.column;
            const auto start = static_cast<int>(std::clamp<std::int64_t>(a, 0, s.text.size()));
            const auto end = static_cast<int>(std::clamp<std::int64_t>(b, 0, s.text.size()));
            if (end > start)
                ranges.append({ start, end - start, selected });
            if (line != to.line && b > s.text.size()) {
                // The line end of a selected line shows as a little selected space.
                const qreal x = origin.x() + s.layout->maximumWidth();
                painter.fillRect(
                    QRectF(x, origin.y(), cellWidth() / 2.0, height), selected.background());
            }
        }
        s.layout->draw(&painter, origin, ranges);
        if (focused && line == caret_.line) {
            // In a long line the caret may be scrolled out of the window, and is then not drawn.
            const std::int64_t column = caret_.column - s.column;
            if (column >= 0 && column <= s.text.size())
                s.layout->drawCursor(&painter, origin, static_cast<int>(column), 1);
        }
    }
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of cells cut from a long line depends on the viewport's width; the layouts of
    // short lines do not.
    for (auto& entry : shownCache_) {
        if (entry.second->isLong)
            entry.second->layout.reset();
    }
    updateScrollBars();
}

// Repaints everything instead of moving pixels, as paintEvent() works out each place from the
// scroll bars. Assistive tools are told because the lines in sight have changed.
void ReportView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::VisibleDataChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void ReportView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The layouts carry the old font. Dropping them also makes the lines report their widths
        // again, which is needed because widest_ starts over at 0 so that a smaller font can
        // shorten the horizontal range.
        forgetLayouts();
        widest_ = 0;
        updateScrollBars();
        viewport()->update();
    }
}

void ReportView::setTextFont(const QFont& font)
{
    setFont(font);
}

// Brings a column into the line: -3 becomes 0, and 100 on a line of 80 characters becomes 80.
std::int64_t ReportView::clampColumn(std::int64_t line, std::int64_t column) const
{
    // Only a column past what is known of a long line needs its length.
    if (column <= text_->knownLength(line))
        return std::max<std::int64_t>(0, column);
    return std::clamp<std::int64_t>(column, 0, text_->lineLength(line));
}

ReportView::Position ReportView::positionAt(const QPoint& point) const
{
    const std::int64_t lines = lineCount();
    if (lines == 0)
        return {};
    const std::int64_t line = std::clamp<std::int64_t>(
        firstVisibleLine() + (point.y() - kMargin) / lineHeight(), 0, lines - 1);
    const Shown& s = shown(line);
    // Measured from where the layout's text starts, which for a long line is the window's left
    // end, not the line's.
    const qreal x = point.x() - kMargin + horizontalOffset() - s.x;
    const int column
        = s.layout->lineCount() > 0 ? s.layout->lineAt(0).xToCursor(std::max<qreal>(0, x)) : 0;
    return { line, s.column + column };
}

// Moves one character for a step of 1 or -1, and across line breaks at either end of a line. At
// the start or end of the page the position comes back unchanged.
ReportView::Position ReportView::nextPosition(Position from, int step) const
{
    const std::int64_t lines = lineCount();
    if (lines == 0)
        return {};
    if (step < 0 && from.column == 0)
        return from.line > 0 ? Position { from.line - 1, text_->lineLength(from.line - 1) } : from;
    // The known length is tested first, so the full length of a long line is asked for only when
    // the position has reached the known part's end.
    if (step > 0 && from.column >= text_->knownLength(from.line)
        && from.column >= text_->lineLength(from.line))
        return from.line + 1 < lines ? Position { from.line + 1, 0 } : from;
    const Shown& s = shown(from.line);
    const std::int64_t local = from.column - s.column;
    // Without a layout that covers the position there are no letter groups to go by, so the step
    // is one plain column.
    if (s.isLong || local < 0 || local > s.text.size())
        return { from.line, from.column + step };
    // A letter and the marks on it are one step.
    const int moved = step > 0 ? s.layout->nextCursorPosition(static_cast<int>(local))
                               : s.layout->previousCursorPosition(static_cast<int>(local));
    return { from.line, s.column + moved };
}

// The line must exist, as its layout is fetched before anything is checked.
ReportView::Position ReportView::nextWord(Position from, int step) const
{
    const Shown& s = shown(from.line);
    const std::int64_t local = from.column - s.column;
    // At a line's edge, or where the line is too long to be laid out whole, a word step is a
    // character step: it goes on to the next or previous line.
    if (s.isLong || (local <= 0 && step < 0) || (local >= s.text.size() && step > 0) || local < 0
        || local > s.text.size())
        return nextPosition(from, step);
    // The word starts as the text boundary finder gives them: Qt asks libthai for those in Thai,
    // whose words run on without spaces.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, s.text);
    finder.setPosition(static_cast<int>(local));
    // In "ab cd" a step forward from column 0 meets the boundary at 2, where a space follows, and
    // goes on to 3, the start of "cd". Going back from 3 passes 2 for the same reason and stops at
    // 0.
    for (;;) {
        const qsizetype at = step > 0 ? finder.toNextBoundary() : finder.toPreviousBoundary();
        if (at < 0)
            return { from.line, s.column + (step > 0 ? s.text.size() : 0) };
        // A word starts at a boundary with no space after it. The finder does not call every
        // boundary between two Thai words a start, though the next word starts there.
        if (at == 0 || at == s.text.size() || !s.text.at(at).isSpace())
            return { from.line, s.column + at };
    }
}

// Without keepAnchor the anchor follows and the selection ends; with it, the selection stretches
// to the new caret. The view has scrolled and the state is complete before the signals go out, so
// receivers may query both.
void ReportView::moveCaret(Position to, bool keepAnchor)
{
    const bool hadSelection = hasSelection();
    const Position oldAnchor = anchor_;
    const Position oldCaret = caret_;
    caret_ = to;
    if (!keepAnchor)
        anchor_ = to;
    ensureVisible(caret_);
    viewport()->update();
    if (caret_ != oldCaret)
        emit cursorPositionChanged();
    // Sent when a selection appears, vanishes or changes its ends; a caret that moves with nothing
    // selected before or after does not send it.
    if (hadSelection != hasSelection()
        || (hasSelection() && (anchor_ != oldAnchor || caret_ != oldCaret)))
        emit selectionChanged();
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, 0);
        QAccessible::updateAccessibility(&event);
    }
}

void ReportView::ensureVisible(Position position)
{
    const std::int64_t first = firstVisibleLine();
    const int page = visibleLines();
    if (position.line < first)
        scrollToLine(position.line);
    else if (position.line >= first + page)
        scrollToLine(position.line - page + 1);
    if (position.line < 0 || position.line >= lineCount())
        return;
    qreal x;
    const Shown& s = shown(position.line);
    if (s.isLong) {
        // The position may lie outside the window laid out, so the pixel is reckoned from the
        // cells before it.
        x = static_cast<qreal>(text_->cellsBefore(position.line, position.column)) * cellWidth();
    } else {
        x = s.layout->lineCount() > 0 ? s.layout->lineAt(0).cursorToX(
                static_cast<int>(std::min<std::int64_t>(position.column, s.text.size())))
                                      : 0;
    }
    // The line may only now have been measured.
    updateScrollBars();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < horizontalOffset())
        setHorizontalOffset(x);
    else if (x > horizontalOffset() + width)
        setHorizontalOffset(x - width + cellWidth());
}

// Takes whole lines only, unlike paintEvent(). A long line is given as its window, with the column
// where that starts, and has empty text while the window waits.
std::vector<ReportView::SightLine> ReportView::linesInSight() const
{
    std::vector<SightLine> lines;
    const std::int64_t first = firstVisibleLine();
    const std::int64_t last = std::min(lineCount() - 1, first + visibleLines() - 1);
    QTextCharFormat marked;
    marked.setBackground(QColor(255, 236, 153));
    for (std::int64_t line = first; line <= last; ++line) {
        const Shown& s = shown(line);
        lines.push_back({ line, s.column, s.text });
    }
    return lines;
}

// In viewport coordinates. The rectangle is empty for a column outside the text laid out, and one
// pixel wide at the end of the line, where no character follows.
QRect ReportView::characterRect(Position position) const
{
    const Shown& s = shown(position.line);
    const std::int64_t local = position.column - s.column;
    if (local < 0 || local > s.text.size() || s.layout->lineCount() == 0)
        return {};
    const QTextLine textLine = s.layout->lineAt(0);
    const qreal x = textLine.cursorToX(static_cast<int>(local));
    const qreal next = local < s.text.size() ? textLine.cursorToX(static_cast<int>(local) + 1) : x;
    const qreal left = kMargin + s.x - horizontalOffset() + x;
    const qreal top
        = kMargin + static_cast<qreal>(position.line - firstVisibleLine()) * lineHeight();
    return QRectF(left, top, std::max<qreal>(1, next - x), lineHeight()).toAlignedRect();
}

// Takes both positions as they are, without clamping, so they must lie in the page.
void ReportView::setSelection(Position anchor, Position caret)
{
    anchor_ = anchor;
    moveCaret(caret, true);
}

void ReportView::selectAll()
{
    const std::int64_t lines = lineCount();
    if (lines == 0)
        return;
    // Does not use moveCaret(), which would scroll to the end of the page; the view stays where
    // the user was reading.
    const Position oldCaret = caret_;
    anchor_ = {};
    caret_ = { lines - 1, text_->lineLength(lines - 1) };
    viewport()->update();
    if (caret_ != oldCaret)
        emit cursorPositionChanged();
    emit selectionChanged();
}

// The start and end are used as columns of the line's text and are clamped to it; a line outside
// the page is ignored.
void ReportView::selectBytes(std::int64_t line, std::int64_t startColumn, std::int64_t endColumn)
{
    if (line < 0 || line >= lineCount())
        return;
    const Position start { line, clampColumn(line, startColumn) };
    const Position end { line, clampColumn(line, endColumn) };
    // Shown first so that the start is in view if possible. moveCaret() then does the same for the
    // end, which wins when the selection is wider than the view.
    ensureVisible(start);
    anchor_ = start;
    moveCaret(end, true);
}

QString ReportView::selectedText() const
{
    if (!hasSelection())
        return {};
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    QString text;
    for (std::int64_t line = from.line; line <= to.line; ++line) {
        const std::int64_t a = line == from.line ? from.column : 0;
        const std::int64_t b = line == to.line ? to.column : text_->lineLength(line);
        text += text_->windowText(line, a, b);
        if (line != to.line)
            text += QLatin1Char('\n');
    }
    return text;
}

// Counts by whole lines, without regard to the columns: a few characters picked from a huge line
// weigh as much as all of it. This gives copy() a size to judge before any text is put together.
ByteOffset ReportView::selectionBytes() const
{
    if (!hasSelection())
        return 0;
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    return text_->bytesOfLines(from.line, to.line);
}

void ReportView::copy()
{
    if (!hasSelection())
        return;
    // A check that fails ends the copy silently, before text is read, and leaves the clipboard as
    // it was.
    if (readCheck_ && !readCheck_())
        return;
    // A selection of exactly the limit is still copied.
    if (const ByteOffset bytes = selectionBytes(); bytes > copyLimit_) {
        emit copyRefused(bytes);
        return;
    }
    QApplication::clipboard()->setText(selectedText());
}

// The horizontal place is kept in pixels, as the bar's value would mean something else once the
// scale has changed.
ReportView::Place ReportView::place() const
{
    return { firstVisibleLine(), horizontalOffset(), anchor_, caret_ };
}

// The lines may not be indexed yet, so the place is kept and tried again each time lines are
// added.
void ReportView::restorePlace(const Place& place)
{
    pendingPlace_ = std::make_unique<Place>(place);
    applyPendingPlace();
}

void ReportView::applyPendingPlace()
{
    if (!pendingPlace_)
        return;
    const std::int64_t lines = lineCount();
    const Place& p = *pendingPlace_;
    const std::int64_t needed
        = std::max({ p.firstLine + visibleLines(), p.anchor.line + 1, p.caret.line + 1 });
    const bool complete = lines >= needed || !indexing();
    if (lines == 0)
        return;
    const auto clampTo = [&](Position pos) {
        const std::int64_t line = std::min(pos.line, lines - 1);
        return Position { line, clampColumn(line, pos.column) };
    };
    anchor_ = clampTo(p.anchor);
    caret_ = clampTo(p.caret);
    // The ranges must cover the lines found so far, or the bars would clamp the positions set
    // next.
    updateScrollBars();
    scrollToLine(p.firstLine);
    setHorizontalOffset(p.horizontal);
    // Done after the last use of p, which refers to the object destroyed here.
    if (complete)
        pendingPlace_.reset();
    viewport()->update();
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const std::int64_t lines = lineCount();
    if (lines == 0) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    // A further key press drops an End still waiting for its line, so the caret does not jump
    // there later.
    pendingEnd_.reset();
    Position to = caret_;
    // Moves by line aim for the column last chosen, not the one a short line forced: from column
    // 60 over a line of 10 characters and on to a long one, the caret returns to 60.
    const auto toLine = [&](std::int64_t line) {
        line = std::clamp<std::int64_t>(line, 0, lines - 1);
        return Position { line, clampColumn(line, wantedColumn_) };
    };
    bool keepsColumn = false;
    switch (event->key()) {
    case Qt::Key_Left:
        to = control ? nextWord(caret_, -1) : nextPosition(caret_, -1);
        break;
    case Qt::Key_Right:
        to = control ? nextWord(caret_, 1) : nextPosition(caret_, 1);
        break;
    case Qt::Key_Up:
        to = toLine(caret_.line - 1);
        keepsColumn = true;
        break;
    case Qt::Key_Down:
        to = toLine(caret_.line + 1);
        keepsColumn = true;
        break;
    case Qt::Key_PageUp:
        // Scrolling by the same number of lines as the caret keeps the caret at its height in the
        // view, except where the page's edge stops one of them.
        scrollToLine(firstVisibleLine() - visibleLines());
        to = toLine(caret_.line - visibleLines());
        keepsColumn = true;
        break;
    case Qt::Key_PageDown:
        scrollToLine(firstVisibleLine() + visibleLines());
        to = toLine(caret_.line + visibleLines());
        keepsColumn = true;
        break;
    case Qt::Key_Home:
        to = control ? Position {} : Position { caret_.line, 0 };
        break;
    case Qt::Key_End: {
        const std::int64_t line = control ? lines - 1 : caret_.line;
        const Shown& s = shown(line);
        // onCheckpoints() finishes this move. Shift is stored with it, as the key may be up by
        // then, and the line is scrolled into view now so that Ctrl+End has an effect at once.
        if (s.isLong && !text_->endKnown(line)) {
            // The end of a long line is known once the worker has passed over it.
            pendingEnd_ = std::make_unique<PendingEnd>(PendingEnd { line, shift });
            text_->requestEnd(line);
            if (control)
                scrollToLine(line);
            event->accept();
            return;
        }
        to = { line, text_->lineLength(line) };
        break;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Sideways moves choose a new column for later moves up and down.
    if (!keepsColumn)
        wantedColumn_ = to.column;
    moveCaret(to, shift);
    event->accept();
}

void ReportView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    pendingEnd_.reset();
    const Position at = positionAt(event->position().toPoint());
    wantedColumn_ = at.column;
    dragging_ = true;
    // With Shift held the anchor stays, so the click extends the selection.
    moveCaret(at, event->modifiers() & Qt::ShiftModifier);
}

void ReportView::mouseMoveEvent(QMouseEvent* event)
{
    // Moves without the left button held end a drag whose release did not arrive here.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        dragging_ = false;
        return;
    }
    const Position at = positionAt(event->position().toPoint());
    wantedColumn_ = at.column;
    moveCaret(at, true);
}

void ReportView::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    event->accept();
}

void ReportView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || lineCount() == 0)
        return;
    const Position at = positionAt(event->position().toPoint());
    const Shown& s = shown(at.line);
    const auto local
        = static_cast<int>(std::clamp<std::int64_t>(at.column - s.column, 0, s.text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, s.text);
    finder.setPosition(local);
    int start = local;
    int end = local;
    // In "ab cd", a click at 4 lies inside a word: the boundaries around it give 3 to 5. At 2,
    // where "ab" ends and no word starts, the word before is taken instead, 0 to 2.
    if (!finder.isAtBoundary() || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        if (!finder.isAtBoundary())
            start = static_cast<int>(finder.toPreviousBoundary());
        // The search backwards moved the finder, so it is set back before the search forwards.
        finder.setPosition(local);
        end = static_cast<int>(finder.toNextBoundary());
    } else if (local > 0) {
        end = local;
        start = static_cast<int>(finder.toPreviousBoundary());
    }
    // The finder answers -1 when there is no boundary left; the edge of the text laid out stands
    // in for it.
    if (start < 0)
        start = 0;
    if (end < 0)
        end = static_cast<int>(s.text.size());
    // The finder gives no boundary where a run of Thai meets a space: the word ends before it.
    while (end > start + 1 && s.text.at(end - 1).isSpace() && !s.text.at(start).isSpace())
        --end;
    anchor_ = { at.line, s.column + start };
    // The press before this started a drag, and a small move with the button still down would
    // otherwise change the word selected.
    dragging_ = false;
    moveCaret({ at.line, s.column + end }, true);
}

void ReportView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A notch of a common wheel is 120, so 240 makes the font 2 points larger. Less than 120
        // gives 0 and leaves the font alone, but the event is still taken and does not scroll.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) {
            QFont f = font();
            // pointSize() is -1 for a font set in pixels; QFontInfo then gives the size in points.
            // Setting the font leads to changeEvent(), which renews the layouts.
            const int size = f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
            f.setPointSize(std::max(1, size + steps));
            setFont(f);
            emit fontZoomed();
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void ReportView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret and the active selection colours are drawn only with focus, so a change of focus
    // needs a repaint.
    viewport()->update();
}

void ReportView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace pimlai
