#include "report_view.h"

#include "line_indexer.h"
#include "report/cp874.h"
#include "report/io_error.h"
#include "report/line_read.h"
#include "report/line_text.h"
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

// Longer lines are read, repaired and laid out only around what is in sight.
constexpr ByteOffset kLongLineBytes = 8 * 1024;
// What the first screen of a page may read before the view shows it; the rest of the page is
// indexed by the worker.
constexpr std::int64_t kFirstScreenLines = 512;
constexpr ByteOffset kFirstScreenBytes = 1024 * 1024;
// Lines in sight of a big window at a small font, with room to scroll back and forth.
constexpr std::size_t kShownCacheLines = 1024;
// A single read serves the lines in sight when they lie this close together.
constexpr ByteOffset kPrefetchBytes = 1024 * 1024;
// The checkpoints of a long line the GUI thread finds itself for a window (a megabyte of the
// line); farther windows wait for the worker.
constexpr std::size_t kGuiCheckpoints = 16;
// Long lines kept with their checkpoints, beyond those of the lines in sight.
constexpr std::size_t kLongLinesKept = 8;

QString toQString(const std::string& repaired, ReportEncoding encoding)
{
    if (encoding == ReportEncoding::Utf8)
        return QString::fromStdU16String(decodeUtf8(repaired));
    QString text(static_cast<qsizetype>(repaired.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : repaired)
        *out++ = QChar(cp874ToUnicode(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// One page added to the view: the report it comes from, kept open so that the page can be drawn
// whatever happens to the name, and where its lines start.
struct ReportView::Segment {
    std::string path;
    std::shared_ptr<ReportFile> file;
    CompensationWidth width = kCompensationDefault;
    ReportEncoding encoding = ReportEncoding::Cp874;
    // Shared with the worker while it runs. The view uses only the lines it has taken note of
    // (`known`, counted from `knownMarks` marks), with the scan's state at that moment: while the
    // scan is not done, the line it has begun shows as far as it has been read.
    std::shared_ptr<PageLines> shared = std::make_shared<PageLines>();
    std::int64_t known = 0;
    std::size_t knownMarks = 0;
    PageLineScanner scanner { 0 };
    ByteOffset pageStart = 0;
    ByteOffset total = 0; // bytes from the page start to the end of the file when it was added

    // The starts of the lines from one mark to the next, found again when they were last needed:
    // the lines in sight lie between a few marks.
    struct Recovered {
        std::size_t mark;
        std::int64_t first;
        std::vector<ByteOffset> starts;
    };
    mutable std::vector<Recovered> recovered;
    static constexpr std::size_t kRecoveredBlocks = 8;

    // Takes note of what the scan has found by now.
    void takeNote()
    {
        const std::lock_guard lock(shared->mutex);
        scanner = shared->scanner;
        known = scanner.lines();
        knownMarks = shared->marks.size();
    }
    LineMark mark(std::size_t i) const
    {
        const std::lock_guard lock(shared->mutex);
        return shared->marks.at(i);
    }
    const Recovered& recover(std::size_t m) const
    {
        const LineMark first = mark(m);
        const std::int64_t next = m + 1 < knownMarks ? mark(m + 1).line : known;
        const auto count = static_cast<std::size_t>(next - first.line);
        const auto found = std::find_if(
            recovered.begin(), recovered.end(), [m](const Recovered& r) { return r.mark == m; });
        if (found != recovered.end() && found->starts.size() == count)
            return *found;
        if (found != recovered.end())
            recovered.erase(found);
        else if (recovered.size() >= kRecoveredBlocks)
            recovered.erase(recovered.begin());
        std::vector<ByteOffset> starts = lineStartsFrom(*file, first, count);
        if (starts.size() < count) {
            // The file shrank under the index: the lines it no longer holds are empty at its end.
            const ByteOffset end = std::max(starts.back(), file->identity().size);
            starts.resize(count, end);
        }
        recovered.push_back({ m, first.line, std::move(starts) });
        return recovered.back();
    }
    ByteOffset start(std::int64_t i) const
    {
        std::size_t m = 0;
        {
            const std::lock_guard lock(shared->mutex);
            m = shared->marks.markOf(i);
            // A marked line needs nothing found again.
            const LineMark at = shared->marks.at(m);
            if (at.line == i)
                return at.offset;
        }
        const Recovered& r = recover(m);
        return r.starts[static_cast<std::size_t>(i - r.first)];
    }
    bool provisionalLine() const
    {
        return !scanner.done() && scanner.pendingStart() < scanner.position();
    }
    std::int64_t lines() const { return known + (provisionalLine() ? 1 : 0); }
    ByteOffset begin(std::int64_t i) const { return i < known ? start(i) : scanner.pendingStart(); }
    ByteOffset end(std::int64_t i) const
    {
        if (i + 1 < known)
            return start(i + 1);
        if (i + 1 == known)
            return scanner.lastLineEnd();
        return scanner.position();
    }
};

// A line as drawn: its text from column `column` on (all of a short line), laid out, and the
// pixel at which that text starts.
struct ReportView::Shown {
    QString text;
    std::int64_t column = 0;
    qreal x = 0;
    bool isLong = false;
    // A long line's window lies past the checkpoints found so far: nothing is drawn until the
    // worker reaches it.
    bool waiting = false;
    qreal horizontal = 0; // the scroll position a long line's window was cut for
    std::shared_ptr<LongLine> longLine;
    std::unique_ptr<QTextLayout> layout;
};

ReportView::ReportView(QWidget* parent, const QString& objectName)
    // The factory must be in place before anything asks for the widget's accessible interface:
    // the first one asked for is kept for the widget's lifetime.
    : QAbstractScrollArea((installReportViewAccessibility(), parent))
{
    setObjectName(objectName);
    setAccessibleName(tr("Report page"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    updateScrollBars();
}

ReportView::~ReportView()
{
    longLineBuilder_.reset();
    stopIndexer();
}

void ReportView::stopIndexer()
{
    indexer_.reset();
    ++generation_;
}

void ReportView::clear()
{
    stopIndexer();
    longLineBuilder_.reset();
    longLines_.clear();
    pendingEnd_.reset();
    segments_.clear();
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
    // Only the last page may still be indexed: the one before is finished here first.
    finishIndexing();
    auto segment = std::make_unique<Segment>();
    segment->path = path;
    segment->file = std::make_shared<ReportFile>(path);
    segment->width = width;
    segment->encoding = encoding;
    segment->pageStart = pageStart;
    const FileIdentity identity = segment->file->identity();
    segment->total = std::max<ByteOffset>(0, identity.size - pageStart);

    // Enough of the page for a screen, read here so the page is drawn at once; small pages are
    // done within the first block.
    PageLineScanner scanner(pageStart);
    std::vector<LineMark> marks;
    ReportFile& file = *segment->file;
    file.seek(pageStart);
    std::string block(16 * 1024, '\0');
    while (!scanner.done() && scanner.lines() < kFirstScreenLines
        && scanner.position() - pageStart < kFirstScreenBytes) {
        const std::size_t n = file.readRaw(block.data(), block.size());
        if (n == 0)
            scanner.finish(marks);
        else
            scanner.feed(std::string_view(block.data(), n), marks);
        if (block.size() < kLineScanBlock)
            block.resize(block.size() * 4);
    }
    {
        const std::lock_guard lock(segment->shared->mutex);
        segment->shared->marks.append(marks);
        segment->shared->scanner = scanner;
    }
    segment->takeNote();
    const std::shared_ptr<PageLines> shared = segment->shared;
    const ByteOffset total = segment->total;
    segments_.push_back(std::move(segment));
    if (!scanner.done()) {
        indexer_ = std::make_unique<LineIndexer>(this, generation_, path, identity, shared);
        emit indexProgress(scanner.position() - pageStart, total);
    }
    updateScrollBars();
    viewport()->update();
}

bool ReportView::indexing() const
{
    return indexer_ != nullptr;
}

void ReportView::forgetProvisionalLine()
{
    // The line shown while it was still being read is cut where the scan stood; once the scan
    // moves on it is read again.
    if (segments_.empty() || !segments_.back()->provisionalLine())
        return;
    const std::int64_t line = lineCount() - 1;
    std::erase_if(shownCache_, [line](const auto& entry) { return entry.first == line; });
}

void ReportView::finishIndexing()
{
    if (!indexer_)
        return;
    stopIndexer();
    forgetProvisionalLine();
    Segment& segment = *segments_.back();
    {
        // The worker has stopped: the rest of the scan is the view's alone.
        PageLines& shared = *segment.shared;
        const std::lock_guard lock(shared.mutex);
        std::vector<LineMark> marks;
        try {
            scanPageLines(*segment.file, shared.scanner, marks, [] { return true; });
        } catch (const IoError&) {
            shared.scanner.finish(marks);
        }
        shared.marks.append(marks);
    }
    segment.takeNote();
    updateScrollBars();
    viewport()->update();
    emit indexFinished();
}

void ReportView::onLines(std::uint64_t generation)
{
    if (generation != generation_ || segments_.empty())
        return;
    Segment& segment = *segments_.back();
    forgetProvisionalLine();
    segment.takeNote();
    const PageLineScanner& after = segment.scanner;
    if (after.done()) {
        indexer_.reset();
        emit indexFinished();
    } else {
        emit indexProgress(after.position() - segment.pageStart, segment.total);
    }
    updateScrollBars();
    applyPendingPlace();
    viewport()->update();
}

std::int64_t ReportView::lineCount() const
{
    std::int64_t n = 0;
    for (const auto& segment : segments_)
        n += segment->lines();
    return n;
}

ReportView::Located ReportView::locate(std::int64_t line) const
{
    for (const auto& segment : segments_) {
        const std::int64_t n = segment->lines();
        if (line < n)
            return { segment.get(), line };
        line -= n;
    }
    return { nullptr, 0 };
}

QString ReportView::windowText(
    std::int64_t line, std::int64_t fromColumn, std::int64_t toColumn) const
{
    const Located at = locate(line);
    if (!at.segment || toColumn <= fromColumn)
        return {};
    const ByteOffset begin = at.segment->begin(at.index);
    const ByteOffset end = at.segment->end(at.index);
    if (end - begin <= kLongLineBytes)
        return lineText(line).mid(fromColumn, toColumn - fromColumn);
    // The line's checkpoints, found while it was drawn, spare a pass from its start.
    LongLine& longLine = *shown(line).longLine;
    return toQString(longLine
                         .fromColumn(*at.segment->file, fromColumn,
                             static_cast<std::size_t>(toColumn - fromColumn))
                         .text,
        at.segment->encoding);
}

QString ReportView::lineText(std::int64_t line) const
{
    const Located at = locate(line);
    if (!at.segment)
        return {};
    const ByteOffset begin = at.segment->begin(at.index);
    const ByteOffset end = at.segment->end(at.index);
    return toQString(compensateLine(readLineText(*at.segment->file, begin, end), at.segment->width,
                         at.segment->encoding),
        at.segment->encoding);
}

std::int64_t ReportView::lineLength(std::int64_t line) const
{
    const Located at = locate(line);
    if (!at.segment)
        return 0;
    const ByteOffset begin = at.segment->begin(at.index);
    const ByteOffset end = at.segment->end(at.index);
    if (end - begin <= kLongLineBytes)
        return shown(line).text.size();
    const Shown& s = shown(line);
    return s.longLine->length(*at.segment->file);
}

std::int64_t ReportView::knownLength(std::int64_t line) const
{
    const Shown& s = shown(line);
    return s.isLong ? s.longLine->knownColumns() : s.text.size();
}

std::shared_ptr<LongLine> ReportView::longLineOf(
    const Segment& segment, ByteOffset begin, ByteOffset end) const
{
    const auto found = std::find_if(longLines_.begin(), longLines_.end(),
        [&](const auto& line) { return line->begin() == begin && line->end() == end; });
    if (found != longLines_.end())
        return *found;
    if (longLines_.size() >= kLongLinesKept)
        longLines_.erase(longLines_.begin());
    longLines_.push_back(std::make_shared<LongLine>(begin, end, segment.width, segment.encoding));
    return longLines_.back();
}

void ReportView::requestCheckpoints(
    const Segment& segment, const std::shared_ptr<LongLine>& line) const
{
    if (longLineBuilder_ && longLineBuilder_->line() == line.get())
        return;
    auto* self = const_cast<ReportView*>(this);
    // Started once the event that asked is done, so that it returns at once whatever the thread
    // does; a request for another line takes the worker's place.
    QMetaObject::invokeMethod(
        self,
        [self, weak = std::weak_ptr<LongLine>(line), path = segment.path,
            identity = segment.file->identity()] {
            const std::shared_ptr<LongLine> wanted = weak.lock();
            if (!wanted || wanted->complete()
                || (self->longLineBuilder_ && self->longLineBuilder_->line() == wanted.get()))
                return;
            self->longLineBuilder_.reset();
            self->longLineBuilder_
                = std::make_unique<LongLineBuilder>(self, path, identity, wanted);
        },
        Qt::QueuedConnection);
}

void ReportView::onCheckpoints(const LongLine* line)
{
    if (!longLineBuilder_ || longLineBuilder_->line() != line)
        return;
    for (auto& entry : shownCache_) {
        if (entry.second->waiting)
            entry.second->layout.reset();
    }
    if (longLineBuilder_->finished()) {
        const auto kept = std::find_if(longLines_.begin(), longLines_.end(),
            [line](const auto& l) { return l.get() == line; });
        if (kept != longLines_.end() && !(*kept)->complete())
            unfinishedLine_ = *kept;
        longLineBuilder_.reset();
    }
    viewport()->update();
    if (pendingEnd_ && pendingEnd_->line < lineCount()) {
        const Shown& s = shown(pendingEnd_->line);
        if (!s.isLong || s.longLine->complete() || unfinishedLine_.lock() == s.longLine) {
            const PendingEnd end = *pendingEnd_;
            pendingEnd_.reset();
            const Position to { end.line, lineLength(end.line) };
            wantedColumn_ = to.column;
            moveCaret(to, end.keepAnchor);
        }
    }
}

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

void ReportView::forgetLayouts() const
{
    shownCache_.clear();
}

int ReportView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int ReportView::cellWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int ReportView::visibleLines() const
{
    return std::max(1, (viewport()->height() - kMargin) / lineHeight());
}

qreal ReportView::horizontalOffset() const
{
    return horizontalScrollBar()->value() * horizontalScale_;
}

void ReportView::setHorizontalOffset(qreal pixels)
{
    horizontalScrollBar()->setValue(
        static_cast<int>(std::clamp<qreal>(pixels / horizontalScale_, 0, INT_MAX)));
}

std::int64_t ReportView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

void ReportView::scrollToLine(std::int64_t line)
{
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<std::int64_t>(line, 0, INT_MAX)));
}

void ReportView::prefetch(std::int64_t first, std::int64_t last) const
{
    // The lines of a screen usually follow each other in the file: one read serves them all.
    std::vector<std::int64_t> wanted;
    for (std::int64_t line = first; line <= last; ++line) {
        if (std::none_of(shownCache_.begin(), shownCache_.end(),
                [line](const auto& entry) { return entry.first == line; }))
            wanted.push_back(line);
    }
    if (wanted.size() < 2)
        return;
    const Located a = locate(wanted.front());
    const Located b = locate(wanted.back());
    if (!a.segment || a.segment != b.segment)
        return;
    const ByteOffset begin = a.segment->begin(a.index);
    const ByteOffset end = b.segment->end(b.index);
    if (end - begin > kPrefetchBytes)
        return;
    const std::string raw = readSpan(*a.segment->file, begin, end);
    for (const std::int64_t line : wanted) {
        const Located at = locate(line);
        const ByteOffset lb = at.segment->begin(at.index);
        const ByteOffset le = at.segment->end(at.index);
        if (le - lb > kLongLineBytes)
            continue;
        const auto from = static_cast<std::size_t>(
            std::min<ByteOffset>(lb - begin, static_cast<ByteOffset>(raw.size())));
        const auto to = static_cast<std::size_t>(
            std::min<ByteOffset>(le - begin, static_cast<ByteOffset>(raw.size())));
        std::string text;
        appendTextBytes(std::string_view(raw).substr(from, to - from), text);
        auto s = std::make_unique<Shown>();
        s->text = toQString(
            compensateLine(text, at.segment->width, at.segment->encoding), at.segment->encoding);
        shownCache_.emplace_back(line, std::move(s));
    }
}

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
        if (shownCache_.size() >= kShownCacheLines)
            shownCache_.erase(shownCache_.begin(), shownCache_.begin() + kShownCacheLines / 2);
        auto s = std::make_unique<Shown>();
        const Located at = locate(line);
        if (at.segment) {
            const ByteOffset begin = at.segment->begin(at.index);
            const ByteOffset end = at.segment->end(at.index);
            if (end - begin > kLongLineBytes) {
                s->isLong = true;
                s->longLine = longLineOf(*at.segment, begin, end);
                noteWidth(static_cast<qreal>(end - begin) * cellWidth());
            } else {
                s->text = toQString(compensateLine(readLineText(*at.segment->file, begin, end),
                                        at.segment->width, at.segment->encoding),
                    at.segment->encoding);
            }
        }
        shownCache_.emplace_back(line, std::move(s));
        found = shownCache_.end() - 1;
    }
    Shown& s = *found->second;
    if (!s.layout) {
        if (s.isLong) {
            const Located at = locate(line);
            const int cell = cellWidth();
            const auto firstCell
                = std::max<std::int64_t>(0, static_cast<std::int64_t>(horizontal / cell) - 1);
            const auto count = static_cast<std::size_t>(viewport()->width() / cell + 4) * 2 + 16;
            ReportFile& file = *at.segment->file;
            std::optional<LongLine::Window> w
                = s.longLine->tryFromCell(file, firstCell, count, kGuiCheckpoints);
            if (!w && unfinishedLine_.lock() == s.longLine)
                w = s.longLine->fromCell(file, firstCell, count);
            s.horizontal = horizontal;
            s.waiting = !w;
            if (w) {
                s.text = toQString(w->text, at.segment->encoding);
                s.column = w->column;
                s.x = static_cast<qreal>(w->cells) * cell;
            } else {
                // Far past what is known: drawn when the worker gets there. Until then a click
                // on the line finds the last column known.
                s.text.clear();
                s.column = s.longLine->knownColumns();
                s.x = static_cast<qreal>(firstCell) * cell;
                requestCheckpoints(*at.segment, s.longLine);
            }
        }
        s.layout = std::make_unique<QTextLayout>(s.text, font());
        QTextOption option;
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
    v->setRange(0, static_cast<int>(std::clamp<std::int64_t>(lines - page, 0, INT_MAX)));
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    // A scroll bar counts in int: past that, one of its steps stands for several pixels.
    const qreal range = std::max<qreal>(0, widest_ + 2 * kMargin - width);
    const qreal oldScale = horizontalScale_;
    const qreal offset = horizontalOffset();
    horizontalScale_ = std::max<qreal>(1, std::ceil(range / (INT_MAX / 2)));
    h->setSingleStep(std::max(1, static_cast<int>(cellWidth() / horizontalScale_)));
    h->setPageStep(std::max(1, static_cast<int>(width / horizontalScale_)));
    h->setRange(0, static_cast<int>(std::ceil(range / horizontalScale_)));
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
    const std::int64_t last = std::min(lines - 1, first + visibleLines());
    prefetch(first, last);
    const int height = lineHeight();
    const qreal horizontal = horizontalOffset();
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    const bool focused = hasFocus();
    QTextCharFormat selected;
    selected.setBackground(
        palette().brush(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    selected.setForeground(palette().brush(
        focused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText));
    for (std::int64_t line = first; line <= last; ++line) {
        const Shown& s = shown(line);
        const QPointF origin(
            kMargin + s.x - horizontal, kMargin + static_cast<qreal>(line - first) * height);
        QList<QTextLayout::FormatRange> ranges;
        if (hasSelection() && line >= from.line && line <= to.line) {
            const std::int64_t a = (line == from.line ? from.column : 0) - s.column;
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
            const std::int64_t column = caret_.column - s.column;
            if (column >= 0 && column <= s.text.size())
                s.layout->drawCursor(&painter, origin, static_cast<int>(column), 1);
        }
    }
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    for (auto& entry : shownCache_) {
        if (entry.second->isLong)
            entry.second->layout.reset();
    }
    updateScrollBars();
}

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

std::int64_t ReportView::clampColumn(std::int64_t line, std::int64_t column) const
{
    // Only a column past what is known of a long line needs its length.
    if (column <= knownLength(line))
        return std::max<std::int64_t>(0, column);
    return std::clamp<std::int64_t>(column, 0, lineLength(line));
}

ReportView::Position ReportView::positionAt(const QPoint& point) const
{
    const std::int64_t lines = lineCount();
    if (lines == 0)
        return {};
    const std::int64_t line = std::clamp<std::int64_t>(
        firstVisibleLine() + (point.y() - kMargin) / lineHeight(), 0, lines - 1);
    const Shown& s = shown(line);
    const qreal x = point.x() - kMargin + horizontalOffset() - s.x;
    const int column
        = s.layout->lineCount() > 0 ? s.layout->lineAt(0).xToCursor(std::max<qreal>(0, x)) : 0;
    return { line, s.column + column };
}

ReportView::Position ReportView::nextPosition(Position from, int step) const
{
    const std::int64_t lines = lineCount();
    if (lines == 0)
        return {};
    if (step < 0 && from.column == 0)
        return from.line > 0 ? Position { from.line - 1, lineLength(from.line - 1) } : from;
    if (step > 0 && from.column >= knownLength(from.line) && from.column >= lineLength(from.line))
        return from.line + 1 < lines ? Position { from.line + 1, 0 } : from;
    const Shown& s = shown(from.line);
    const std::int64_t local = from.column - s.column;
    if (s.isLong || local < 0 || local > s.text.size())
        return { from.line, from.column + step };
    // A letter and the marks on it are one step.
    const int moved = step > 0 ? s.layout->nextCursorPosition(static_cast<int>(local))
                               : s.layout->previousCursorPosition(static_cast<int>(local));
    return { from.line, s.column + moved };
}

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
    const Located at = locate(position.line);
    if (!at.segment)
        return;
    qreal x;
    const ByteOffset begin = at.segment->begin(at.index);
    const ByteOffset end = at.segment->end(at.index);
    if (end - begin > kLongLineBytes) {
        LongLine& longLine = *shown(position.line).longLine;
        x = static_cast<qreal>(longLine.fromColumn(*at.segment->file, position.column, 0).cells)
            * cellWidth();
    } else {
        const Shown& s = shown(position.line);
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

std::vector<ReportView::SightLine> ReportView::linesInSight() const
{
    std::vector<SightLine> lines;
    const std::int64_t first = firstVisibleLine();
    const std::int64_t last = std::min(lineCount() - 1, first + visibleLines() - 1);
    for (std::int64_t line = first; line <= last; ++line) {
        const Shown& s = shown(line);
        lines.push_back({ line, s.column, s.text });
    }
    return lines;
}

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
    const Position oldCaret = caret_;
    anchor_ = {};
    caret_ = { lines - 1, lineLength(lines - 1) };
    viewport()->update();
    if (caret_ != oldCaret)
        emit cursorPositionChanged();
    emit selectionChanged();
}

void ReportView::selectBytes(std::int64_t line, std::int64_t startColumn, std::int64_t endColumn)
{
    if (line < 0 || line >= lineCount())
        return;
    const Position start { line, clampColumn(line, startColumn) };
    const Position end { line, clampColumn(line, endColumn) };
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
        const std::int64_t b = line == to.line ? to.column : lineLength(line);
        text += windowText(line, a, b);
        if (line != to.line)
            text += QLatin1Char('\n');
    }
    return text;
}

ByteOffset ReportView::selectionBytes() const
{
    if (!hasSelection())
        return 0;
    const Position from = std::min(anchor_, caret_);
    const Position to = std::max(anchor_, caret_);
    ByteOffset bytes = 0;
    std::int64_t first = 0;
    for (const auto& segment : segments_) {
        const std::int64_t n = segment->lines();
        const std::int64_t a = std::max(from.line, first) - first;
        const std::int64_t b = std::min(to.line, first + n - 1) - first;
        if (a <= b)
            bytes += std::max<ByteOffset>(0, segment->end(b) - segment->begin(a));
        first += n;
    }
    return bytes;
}

void ReportView::copy()
{
    if (!hasSelection())
        return;
    if (readCheck_ && !readCheck_())
        return;
    if (const ByteOffset bytes = selectionBytes(); bytes > copyLimit_) {
        emit copyRefused(bytes);
        return;
    }
    QApplication::clipboard()->setText(selectedText());
}

ReportView::Place ReportView::place() const
{
    return { firstVisibleLine(), horizontalOffset(), anchor_, caret_ };
}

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
    updateScrollBars();
    scrollToLine(p.firstLine);
    setHorizontalOffset(p.horizontal);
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
    pendingEnd_.reset();
    Position to = caret_;
    const auto toLine = [&](std::int64_t line) {
        line = std::clamp<std::int64_t>(line, 0, lines - 1);
        return Position { line, clampColumn(line, wantedColumn_) };
    };
    bool keepsColumn = false;
    switch (event->key()) {
    case Qt::Key_Left:
        to = nextPosition(caret_, -1);
        break;
    case Qt::Key_Right:
        to = nextPosition(caret_, 1);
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
        if (s.isLong && !s.longLine->complete() && unfinishedLine_.lock() != s.longLine) {
            // The end of a long line is known once the worker has passed over it.
            const Located at = locate(line);
            pendingEnd_ = std::make_unique<PendingEnd>(PendingEnd { line, shift });
            requestCheckpoints(*at.segment, s.longLine);
            if (control)
                scrollToLine(line);
            event->accept();
            return;
        }
        to = { line, lineLength(line) };
        break;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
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
    moveCaret(at, event->modifiers() & Qt::ShiftModifier);
}

void ReportView::mouseMoveEvent(QMouseEvent* event)
{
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
    if (!finder.isAtBoundary() || (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        if (!finder.isAtBoundary())
            start = static_cast<int>(finder.toPreviousBoundary());
        finder.setPosition(local);
        end = static_cast<int>(finder.toNextBoundary());
    } else if (local > 0) {
        end = local;
        start = static_cast<int>(finder.toPreviousBoundary());
    }
    if (start < 0)
        start = 0;
    if (end < 0)
        end = static_cast<int>(s.text.size());
    anchor_ = { at.line, s.column + start };
    dragging_ = false;
    moveCaret({ at.line, s.column + end }, true);
}

void ReportView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0) {
            QFont f = font();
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
    viewport()->update();
}

void ReportView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

} // namespace pimlai
