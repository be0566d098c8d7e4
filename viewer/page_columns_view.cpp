/*
 * Shows a page's lines on a grid of equal character cells under a ruler, and lets mouse and
 * keyboard pick, add, move and remove the boundaries of a ColumnLayout. Columns count from 1 and
 * lines from 0, while a boundary's position is the number of columns to its left. setLines
 * prepares both the pieces to paint and the plain text with its column map, which turns text
 * offsets into places and back. Painting and hit testing share the same geometry helpers, so they
 * agree under any scroll. Finished edits change the layout first and then pass through edited(),
 * which announces them and emits layoutEdited.
 */
#include "page_columns_view.h"

#include "page_columns_view_accessible.h"
#include "report/column_cut.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace pimlai {

namespace {

// Columns drawn past the widest line and the last boundary, so a boundary can be added there.
constexpr std::int64_t kRoomAfter = 10;
// Of a line longer than this only its start is shown: a page's columns lie well inside it.
constexpr std::int64_t kColumnsShown = 2000;
// How near a boundary a press takes hold of it, in pixels.
constexpr int kReach = 4;

} // namespace

PageColumnsView::PageColumnsView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    installPageColumnsViewAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the cursor could not change
    // over a boundary.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

// Fills three lists with one entry per line: lines_ holds the pieces to draw, texts_ the whole
// text, and columns_ the column of every UTF-16 unit in that text. They must stay the same length,
// since one line number indexes them all.
void PageColumnsView::setLines(const std::vector<std::string>& lines)
{
    lines_.clear();
    texts_.clear();
    columns_.clear();
    widest_ = 0;
    for (const std::string& line : lines) {
        std::vector<Cell> cells;
        // This reference and the next stay valid through the callback, as the outer vectors grow
        // only once per line.
        QString& text = texts_.emplace_back();
        std::vector<std::int64_t>& columns = columns_.emplace_back();
        text.reserve(static_cast<qsizetype>(line.size()));
        columns.reserve(line.size());
        const std::int64_t width
            = forEachDisplayColumn(line, [&](std::string_view bytes, std::int64_t column) {
                  // Leaves only the callback, so later pieces are still visited and skipped; the
                  // width is capped separately below.
                  if (column > kColumnsShown)
                      return;
                  // Most of a report is ASCII, which needs no decoding.
                  const qsizetype before = text.size();
                  if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) < 0x80)
                      text += QLatin1Char(bytes[0]);
                  else
                      text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
                  const QStringView piece = QStringView(text).sliced(before);
                  // One entry per UTF-16 unit, not per character. A letter in column 1, then a
                  // letter and its mark sharing column 2, give {1, 2, 2}. A surrogate pair also
                  // repeats its column.
                  columns.insert(columns.end(), static_cast<std::size_t>(piece.size()), column);
                  // Blanks need no drawing, and most of a report's columns are blank.
                  if (bytes == " ")
                      return;
                  // Pieces that share a column become one string, so a mark is drawn together with
                  // its base letter.
                  if (!cells.empty() && cells.back().first == column)
                      cells.back().second += piece;
                  else
                      cells.emplace_back(column, piece.toString());
              });
        widest_ = std::max(widest_, std::min(width, kColumnsShown));
        lines_.push_back(std::move(cells));
    }
    caretLine_ = std::clamp<std::int64_t>(
        caretLine_, 0, std::max<std::int64_t>(0, static_cast<std::int64_t>(lines_.size()) - 1));
    updateScrollBars();
    viewport()->update();
}

// The line break counts as one unit. caretOffset and placeOf both add that 1 per line, so the
// three must change together.
QString PageColumnsView::pageText() const
{
    QStringList lines(texts_.begin(), texts_.end());
    return lines.join(QLatin1Char('\n'));
}

int PageColumnsView::caretOffset() const
{
    qsizetype offset = 0;
    for (std::int64_t line = 0; line < caretLine_ && line < std::ssize(texts_); ++line)
        offset += texts_[static_cast<std::size_t>(line)].size() + 1;
    if (caretLine_ < std::ssize(columns_)) {
        const std::vector<std::int64_t>& columns = columns_[static_cast<std::size_t>(caretLine_)];
        offset += std::lower_bound(columns.begin(), columns.end(), caretColumn_) - columns.begin();
    }
    return static_cast<int>(offset);
}

std::pair<std::int64_t, std::int64_t> PageColumnsView::placeOf(int offset) const
{
    for (std::size_t line = 0; line < texts_.size(); ++line) {
        const qsizetype length = texts_[line].size();
        // Equality belongs to this line: it is the place before the line break, one column past
        // the last character.
        if (offset <= length) {
            const std::vector<std::int64_t>& columns = columns_[line];
            const auto at = static_cast<std::size_t>(std::max(0, offset));
            return { static_cast<std::int64_t>(line),
                at < columns.size() ? columns[at] : (columns.empty() ? 1 : columns.back() + 1) };
        }
        offset -= static_cast<int>(length) + 1;
    }
    return { std::max<std::int64_t>(0, std::ssize(texts_) - 1), 1 };
}

// Sets the place without announcing it or scrolling to it, unlike the arrow keys. The column has
// no upper limit here.
void PageColumnsView::setCaret(std::int64_t line, std::int64_t column)
{
    caretLine_
        = std::clamp<std::int64_t>(line, 0, std::max<std::int64_t>(0, std::ssize(lines_) - 1));
    caretColumn_ = std::max<std::int64_t>(1, column);
    viewport()->update();
}

// The list need not match the number of lines; painting treats a line beyond its end as no record.
void PageColumnsView::setRecordLines(std::vector<bool> records)
{
    records_ = std::move(records);
    viewport()->update();
}

void PageColumnsView::setLayout(ColumnLayout layout)
{
    layout_ = std::move(layout);
    // focused_ is an index, and key handling uses it unchecked, so one past the new end must go.
    // An index that still fits stays picked, even if another boundary now has it.
    if (focused_ && *focused_ >= layout_.boundaries().size())
        focused_.reset();
    updateScrollBars();
    viewport()->update();
}

void PageColumnsView::setTextFont(const QFont& font)
{
    setFont(font);
    updateScrollBars();
    viewport()->update();
}

// One digit's advance serves as the width of every column, whatever the character. It is at least
// 1 because other methods divide by it.
int PageColumnsView::cellWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int PageColumnsView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int PageColumnsView::margin() const
{
    return cellWidth() * 2;
}

int PageColumnsView::rulerHeight() const
{
    return lineHeight() + 8;
}

// Gives the right edge of column "position", so column c starts at boundaryX(c - 1). With cells of
// 8 pixels, a margin of 16 and no scroll, position 10 is at x = 96 and column 10 starts at 88.
int PageColumnsView::boundaryX(std::int64_t position) const
{
    return margin() + static_cast<int>(position) * cellWidth() - horizontalScrollBar()->value();
}

// The vertical bar counts lines, while the horizontal one counts pixels.
int PageColumnsView::lineY(std::int64_t line) const
{
    return rulerHeight() + static_cast<int>(line - verticalScrollBar()->value()) * lineHeight();
}

std::int64_t PageColumnsView::widestColumns() const
{
    const std::int64_t lastBoundary
        = layout_.boundaries().empty() ? 0 : layout_.boundaries().back();
    return std::max(widest_, lastBoundary) + kRoomAfter;
}

// Rounds to the nearest column edge. With cells of 8 and a margin of 16, x = 93 gives (77 + 4) / 8
// = 10, while x = 91 gives 79 / 8 = 9. Places left of the first column give 0.
std::int64_t PageColumnsView::positionAt(int x) const
{
    const int content = x + horizontalScrollBar()->value() - margin();
    const int cell = cellWidth();
    return std::clamp<std::int64_t>((content + cell / 2) / cell, 0, widestColumns());
}

std::optional<std::size_t> PageColumnsView::boundaryNear(int x) const
{
    std::optional<std::size_t> nearest;
    // Starts one past the reach, so a distance of 4 still counts and 5 does not. On a tie the
    // boundary listed first wins.
    int best = kReach + 1;
    const std::vector<std::int64_t>& boundaries = layout_.boundaries();
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        const int distance = std::abs(boundaryX(boundaries[i]) - x);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

void PageColumnsView::updateScrollBars()
{
    QScrollBar* const across = horizontalScrollBar();
    QScrollBar* const down = verticalScrollBar();
    // Twice at most: showing or hiding one bar changes the room left beside the other.
    for (int pass = 0; pass < 2; ++pass) {
        const QSize room = viewport()->size();
        const int contentWidth = margin() + static_cast<int>(widestColumns()) * cellWidth();
        across->setRange(0, std::max(0, contentWidth - room.width()));
        across->setPageStep(room.width());
        across->setSingleStep(cellWidth());
        // Counts whole lines only, so a line cut off at the bottom can still be scrolled into
        // view. At least 1 even when the ruler fills the area.
        const int shown = std::max(1, (room.height() - rulerHeight()) / lineHeight());
        down->setRange(0, std::max(0, static_cast<int>(lines_.size()) - shown));
        down->setPageStep(shown);
        // The area shows or hides a bar for its new range only once back in the event loop, so
        // the first frame drawn would have a bar that goes at once (and the time to draw it).
        // Laid out again now, the frame has the bars it keeps.
        if ((across->maximum() > 0) == across->isVisibleTo(this)
            && (down->maximum() > 0) == down->isVisibleTo(this))
            return;
        setViewportMargins(viewportMargins());
    }
}

void PageColumnsView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

bool PageColumnsView::viewportEvent(QEvent* event)
{
    // Scrolling moves what is drawn; the ruler stays in its place.
    if (event->type() == QEvent::Wheel || event->type() == QEvent::Resize)
        viewport()->update();
    return QAbstractScrollArea::viewportEvent(event);
}

void PageColumnsView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& colours = palette();
    const int cell = cellWidth();
    const int lineH = lineHeight();
    const int ruler = rulerHeight();
    const int ascent = fontMetrics().ascent();
    const int left = horizontalScrollBar()->value();
    // Errs one column to the left: scrolled by 100 with cells of 8 and a margin of 16 it gives 10,
    // though column 11 is the first in sight. The 2 added below covers cells cut at either edge.
    const std::int64_t firstColumn = std::max(1, (left - margin()) / cell);
    const std::int64_t lastColumn = firstColumn + viewport()->width() / cell + 2;

    // The lines, clipped below the ruler.
    painter.save();
    painter.setClipRect(0, ruler, viewport()->width(), viewport()->height() - ruler);
    const std::int64_t firstLine = verticalScrollBar()->value();
    const std::int64_t count = static_cast<std::int64_t>(lines_.size());
    for (std::int64_t line = firstLine; line < count; ++line) {
        const int y = lineY(line);
        if (y > viewport()->height())
            break;
        // The caret cell shows only while no boundary is picked, as the plain Left and Right keys
        // then move the boundary instead.
        if (hasFocus() && line == caretLine_ && !focused_) {
            const int x = boundaryX(caretColumn_ - 1);
            painter.fillRect(x, y, cell, lineH, colours.color(QPalette::Highlight).lighter(170));
        }
        const auto index = static_cast<std::size_t>(line);
        if (index < records_.size() && records_[index]) {
            // A row of the export: a bar in the margin.
            painter.fillRect(
                2, y + 2, std::max(3, cell / 2), lineH - 4, colours.color(QPalette::Highlight));
        }
        painter.setPen(colours.color(QPalette::Text));
        for (const auto& [column, text] : lines_[index]) {
            // One more column to the left is drawn, because a glyph can reach past its own cell.
            if (column < firstColumn - 1)
                continue;
            // Stopping here relies on the pieces being in ascending column order, as setLines
            // stored them.
            if (column > lastColumn)
                break;
            // Drawing text at a point takes the baseline, hence the ascent below the line's top.
            painter.drawText(QPoint(boundaryX(column - 1), y + ascent), text);
        }
    }
    // Lifts the clip, without which the ruler could not be drawn.
    painter.restore();

    // The ruler: a tick at every column, numbered every ten.
    painter.fillRect(0, 0, viewport()->width(), ruler, colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawLine(0, ruler - 1, viewport()->width(), ruler - 1);
    for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
        // The tick stands at the column's right edge, so a boundary after column 10 falls exactly
        // on the tick numbered 10.
        const int x = boundaryX(column);
        const bool tenth = column % 10 == 0;
        const bool fifth = column % 5 == 0;
        painter.drawLine(x, ruler - (tenth ? 8 : fifth ? 6 : 3), x, ruler - 1);
        if (tenth)
            painter.drawText(QRect(x - cell * 3, 0, cell * 3, ruler - 6),
                Qt::AlignRight | Qt::AlignBottom, QString::number(column));
    }

    // The boundaries across ruler and lines; the picked one thicker, in the highlight colour.
    const std::vector<std::int64_t>& boundaries = layout_.boundaries();
    for (std::size_t i = 0; i < boundaries.size(); ++i) {
        const int x = boundaryX(boundaries[i]);
        // An empty focused_ equals no index, so nothing is thick when nothing is picked. Without
        // keyboard focus the picked one stays thick but turns red.
        const bool picked = focused_ == i;
        QPen pen(picked && hasFocus() ? colours.color(QPalette::Highlight) : QColor(200, 0, 0));
        pen.setWidth(picked ? 3 : 1);
        painter.setPen(pen);
        painter.drawLine(x, 0, x, viewport()->height());
        painter.setBrush(pen.color());
        const QPoint handle[] = { { x - 4, 0 }, { x + 4, 0 }, { x, 6 } };
        painter.drawPolygon(handle, 3);
    }
}

void PageColumnsView::announce(const QString& text)
{
    announcement_ = text;
    setAccessibleDescription(text);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

// The common end of an edit. layout_ and focused_ must already be up to date, since the scroll
// range depends on the last boundary and listeners are told at the end.
void PageColumnsView::edited(const QString& announcement)
{
    announce(announcement);
    updateScrollBars();
    viewport()->update();
    emit layoutEdited();
}

// The index must be valid in the current layout. Picking is not an edit, so layoutEdited is not
// emitted.
void PageColumnsView::focusBoundary(std::optional<std::size_t> index)
{
    focused_ = index;
    if (index)
        announce(tr("Boundary after column %1").arg(layout_.boundaries()[*index]));
    viewport()->update();
}

void PageColumnsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    // Tested before the ruler and the lines, so a boundary can be taken hold of at any height.
    if (const std::optional<std::size_t> near = boundaryNear(x)) {
        dragged_ = near;
        dragFrom_ = layout_.boundaries()[*near];
        focusBoundary(near);
        return;
    }
    // Only noted here; the boundary is added on release, if the mouse has hardly moved.
    if (y < rulerHeight()) {
        pressX_ = x;
        return;
    }
    focusBoundary(std::nullopt);
    const std::int64_t count = static_cast<std::int64_t>(lines_.size());
    caretLine_ = std::clamp<std::int64_t>(
        verticalScrollBar()->value() + (y - rulerHeight()) / lineHeight(), 0,
        std::max<std::int64_t>(0, count - 1));
    // Finds the cell under the mouse, so it rounds down where positionAt rounds to an edge: with
    // cells of 8 and a margin of 16, x = 93 gives 77 / 8 + 1 = 10. A press in the margin gives
    // column 1.
    caretColumn_ = std::max<std::int64_t>(
        1, (x + horizontalScrollBar()->value() - margin()) / cellWidth() + 1);
    viewport()->update();
}

void PageColumnsView::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (dragged_) {
        // The layout follows the mouse at once, but layoutEdited waits for the release, so a drag
        // counts as one edit.
        layout_.move(*dragged_, positionAt(x));
        viewport()->update();
        return;
    }
    viewport()->setCursor(boundaryNear(x) ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void PageColumnsView::mouseReleaseEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (dragged_) {
        const std::size_t index = *dragged_;
        dragged_.reset();
        // Read back from the layout rather than from the mouse, and compared with the start: a
        // drag that ends where it began is no edit.
        const std::int64_t now = layout_.boundaries()[index];
        if (now != dragFrom_)
            edited(tr("Boundary moved to after column %1").arg(now));
        return;
    }
    // Press and release must lie within 4 pixels of each other and both in the ruler, so a sweep
    // across it adds nothing.
    if (pressX_ && std::abs(*pressX_ - x) <= kReach && event->position().y() < rulerHeight()) {
        // The layout may decline a position, and then neither the pick nor anything else changes.
        if (const std::optional<std::size_t> added = layout_.add(positionAt(x))) {
            focused_ = added;
            edited(tr("Boundary added after column %1").arg(layout_.boundaries()[*added]));
        }
    }
    pressX_.reset();
}

void PageColumnsView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<std::size_t> near = boundaryNear(event->position().toPoint().x())) {
        const std::int64_t position = layout_.boundaries()[*near];
        // Dropped before the removal, so that no later move or release can use the index of a
        // boundary that is gone.
        dragged_.reset();
        layout_.remove(*near);
        focused_.reset();
        edited(tr("Boundary after column %1 removed").arg(position));
    }
}

void PageColumnsView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const std::vector<std::int64_t>& boundaries = layout_.boundaries();
    const int key = event->key();
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && control) {
        // The boundary to the left or right of the one picked, or of the caret.
        const std::int64_t from = focused_ ? boundaries[*focused_] : caretColumn_ - 1;
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < boundaries.size(); ++i) {
            // Without a pick, a boundary right at the caret's left edge counts as being to the
            // left. With boundaries 5, 10 and 20 and the caret in column 11, Ctrl+Left picks 10
            // and Ctrl+Right picks 20; from a picked 10, Ctrl+Left goes on to 5.
            if (key == Qt::Key_Left ? boundaries[i] < from || (!focused_ && boundaries[i] == from)
                                    : boundaries[i] > from) {
                // Going left, the last match is the nearest; going right, the first one is. This
                // needs the boundaries in ascending order.
                if (key == Qt::Key_Left || !next)
                    next = i;
            }
        }
        if (next)
            focusBoundary(next);
        return;
    }
    if (focused_) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Copied before the move, because "boundaries" refers to the layout's own list.
            const std::int64_t before = boundaries[*focused_];
            const std::int64_t now
                = layout_.move(*focused_, before + (key == Qt::Key_Left ? -1 : 1));
            // The layout returns the position it settled on. If that is the old one, nothing is
            // announced or emitted.
            if (now != before)
                edited(tr("Boundary moved to after column %1").arg(now));
            return;
        }
        case Qt::Key_Delete:
        case Qt::Key_Backspace: {
            const std::int64_t position = boundaries[*focused_];
            layout_.remove(*focused_);
            focused_.reset();
            edited(tr("Boundary after column %1 removed").arg(position));
            return;
        }
        case Qt::Key_Escape:
            focusBoundary(std::nullopt);
            return;
        // Other keys, Up and Home among them, go on to the caret handling below with the boundary
        // still picked.
        default:
            break;
        }
    }
    const std::int64_t lastLine = std::max<std::int64_t>(0, std::ssize(lines_) - 1);
    switch (key) {
    case Qt::Key_Left:
        caretColumn_ = std::max<std::int64_t>(1, caretColumn_ - 1);
        break;
    case Qt::Key_Right:
        caretColumn_ = std::min(caretColumn_ + 1, widestColumns());
        break;
    case Qt::Key_Up:
        caretLine_ = std::max<std::int64_t>(0, caretLine_ - 1);
        break;
    case Qt::Key_Down:
        caretLine_ = std::min(caretLine_ + 1, lastLine);
        break;
    case Qt::Key_Home:
        caretColumn_ = 1;
        break;
    case Qt::Key_Insert:
        // The new boundary goes to the left of the caret's cell: from column 11 it is added after
        // column 10.
        if (const std::optional<std::size_t> added = layout_.add(caretColumn_ - 1)) {
            focused_ = added;
            edited(tr("Boundary added after column %1").arg(caretColumn_ - 1));
        }
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    announce(tr("Line %1, Column %2").arg(caretLine_ + 1).arg(caretColumn_));
    // Keeps the caret in sight.
    const int x = boundaryX(caretColumn_ - 1);
    // Scrolls back far enough to leave the margin's width free to the left of the caret.
    if (x < margin())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - (margin() - x));
    else if (x + cellWidth() > viewport()->width())
        horizontalScrollBar()->setValue(
            horizontalScrollBar()->value() + x + cellWidth() - viewport()->width());
    if (caretLine_ < verticalScrollBar()->value())
        verticalScrollBar()->setValue(static_cast<int>(caretLine_));
    else if (caretLine_ >= verticalScrollBar()->value() + verticalScrollBar()->pageStep())
        verticalScrollBar()->setValue(
            static_cast<int>(caretLine_) - verticalScrollBar()->pageStep() + 1);
    viewport()->update();
}

} // namespace pimlai
