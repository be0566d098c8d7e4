#include "page_text.h"

#include "line_indexer.h"
#include "report/cp874.h"
#include "report/io_error.h"
#include "report/line_bytes.h"
#include "report/line_text.h"
#include "report/long_line.h"

#include <QMetaObject>

#include <algorithm>

namespace pimlai {

namespace {

// Longer lines are read, repaired and laid out only around what is asked for.
constexpr ByteOffset kLongLineBytes = 8 * 1024;
// What the first screen of a page may read before the page is shown; the rest of the page is
// indexed by the worker.
constexpr std::int64_t kFirstScreenLines = 512;
constexpr ByteOffset kFirstScreenBytes = 1024 * 1024;
// Lines in sight of a big window at a small font, with room to scroll back and forth.
constexpr std::size_t kLinesKept = 1024;
// A single read serves the lines in sight when they lie this close together.
constexpr ByteOffset kPrefetchBytes = 1024 * 1024;
// The checkpoints of a long line the GUI thread finds itself for a window (a megabyte of the
// line); farther windows wait for the worker.
constexpr std::size_t kGuiCheckpoints = 16;
// Long lines kept with their checkpoints, beyond those of the lines in sight.
constexpr std::size_t kLongLinesKept = 8;

bool isLongLine(ByteOffset begin, ByteOffset end)
{
    return end - begin > kLongLineBytes;
}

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

// One page added: the report it comes from, kept open so that the page can be read whatever
// happens to the name, and where its lines start.
struct PageText::Segment {
    std::string path;
    std::shared_ptr<ReportFile> file;
    CompensationWidth width = kCompensationDefault;
    ReportEncoding encoding = ReportEncoding::Cp874;
    // Shared with the worker while it runs. Only the lines taken note of are used (`known`,
    // counted from `knownMarks` marks), with the scan's state at that moment: while the scan is
    // not done, the line it has begun shows as far as it has been read.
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

    // Repairs and decodes the text bytes of a line of this page.
    QString repaired(const std::string& text) const
    {
        return toQString(compensateLine(text, width, encoding), encoding);
    }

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

PageText::PageText(QObject* parent)
    : QObject(parent)
{
}

PageText::~PageText()
{
    stopLongLineBuilder();
    stopIndexer();
}

void PageText::stopIndexer()
{
    indexer_.stop();
}

void PageText::stopLongLineBuilder()
{
    longLineBuilder_.stop();
    building_.reset();
}

void PageText::clear()
{
    stopIndexer();
    stopLongLineBuilder();
    longLines_.clear();
    segments_.clear();
    lines_.clear();
}

void PageText::appendPage(
    const std::string& path, ByteOffset pageStart, CompensationWidth width, ReportEncoding encoding)
{
    appendPage(std::make_shared<ReportFile>(path), pageStart, width, encoding);
}

void PageText::appendPage(std::shared_ptr<ReportFile> opened, ByteOffset pageStart,
    CompensationWidth width, ReportEncoding encoding)
{
    // Only the last page may still be indexed: the one before is finished here first.
    finishIndexing();
    auto segment = std::make_unique<Segment>();
    segment->path = opened->path();
    segment->file = std::move(opened);
    const std::string path = segment->path;
    segment->width = width;
    segment->encoding = encoding;
    segment->pageStart = pageStart;
    const FileIdentity identity = segment->file->identity();
    segment->total = std::max<ByteOffset>(0, identity.size - pageStart);

    // Enough of the page for a screen, read here so the page is shown at once; small pages are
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
        indexer_.start([this, path, identity, shared](const BackgroundTask::Control& control) {
            const auto notify = [this, &control] { control.post([this] { onLines(); }); };
            if (indexPageLines(path, identity, *shared, control.stopFlag(), notify))
                notify();
        });
        emit indexProgress(scanner.position() - pageStart, total);
    }
}

bool PageText::indexing() const
{
    return indexer_.running();
}

void PageText::forget(std::int64_t line) const
{
    std::erase_if(lines_, [line](const auto& entry) { return entry.first == line; });
}

void PageText::forgetProvisionalLine()
{
    // The line read while the scan had not finished it is cut where the scan stood; once the scan
    // moves on it is read again.
    if (segments_.empty() || !segments_.back()->provisionalLine())
        return;
    const std::int64_t line = lineCount() - 1;
    forget(line);
    emit lineChanged(line);
}

void PageText::finishIndexing()
{
    if (!indexer_.running())
        return;
    stopIndexer();
    forgetProvisionalLine();
    Segment& segment = *segments_.back();
    {
        // The worker has stopped: the rest of the scan is this object's alone.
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
}

void PageText::onLines()
{
    if (segments_.empty())
        return;
    Segment& segment = *segments_.back();
    forgetProvisionalLine();
    segment.takeNote();
    const PageLineScanner& after = segment.scanner;
    if (after.done()) {
        indexer_.join();
        emit indexFinished();
    } else {
        emit indexProgress(after.position() - segment.pageStart, segment.total);
    }
    emit linesAdded();
}

std::int64_t PageText::lineCount() const
{
    std::int64_t n = 0;
    for (const auto& segment : segments_)
        n += segment->lines();
    return n;
}

PageText::Located PageText::locate(std::int64_t line) const
{
    for (const auto& segment : segments_) {
        const std::int64_t n = segment->lines();
        if (line < n)
            return { segment.get(), line };
        line -= n;
    }
    return { nullptr, 0 };
}

const PageText::Line& PageText::line(std::int64_t line) const
{
    const auto found = std::find_if(
        lines_.begin(), lines_.end(), [line](const auto& entry) { return entry.first == line; });
    if (found != lines_.end())
        return *found->second;
    if (lines_.size() >= kLinesKept)
        lines_.erase(lines_.begin(), lines_.begin() + kLinesKept / 2);
    auto entry = std::make_unique<Line>();
    const Located at = locate(line);
    if (at.segment) {
        const ByteOffset begin = at.segment->begin(at.index);
        const ByteOffset end = at.segment->end(at.index);
        entry->bytes = end - begin;
        if (isLongLine(begin, end))
            entry->longLine = longLineOf(*at.segment, begin, end);
        else
            entry->text = at.segment->repaired(readLineText(*at.segment->file, begin, end));
    }
    lines_.emplace_back(line, std::move(entry));
    return *lines_.back().second;
}

void PageText::prefetch(std::int64_t first, std::int64_t last) const
{
    // The lines of a screen usually follow each other in the file: one read serves them all.
    std::vector<std::int64_t> wanted;
    for (std::int64_t line = first; line <= last; ++line) {
        if (std::none_of(lines_.begin(), lines_.end(),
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
        if (isLongLine(lb, le))
            continue;
        const auto from = static_cast<std::size_t>(
            std::min<ByteOffset>(lb - begin, static_cast<ByteOffset>(raw.size())));
        const auto to = static_cast<std::size_t>(
            std::min<ByteOffset>(le - begin, static_cast<ByteOffset>(raw.size())));
        std::string text;
        appendTextBytes(std::string_view(raw).substr(from, to - from), text);
        auto entry = std::make_unique<Line>();
        entry->bytes = le - lb;
        entry->text = at.segment->repaired(text);
        lines_.emplace_back(line, std::move(entry));
    }
}

QString PageText::lineText(std::int64_t line) const
{
    const Located at = locate(line);
    if (!at.segment)
        return {};
    const ByteOffset begin = at.segment->begin(at.index);
    const ByteOffset end = at.segment->end(at.index);
    return at.segment->repaired(readLineText(*at.segment->file, begin, end));
}

QString PageText::windowText(
    std::int64_t line, std::int64_t fromColumn, std::int64_t toColumn) const
{
    const Located at = locate(line);
    if (!at.segment || toColumn <= fromColumn)
        return {};
    if (!isLongLine(at.segment->begin(at.index), at.segment->end(at.index)))
        return lineText(line).mid(fromColumn, toColumn - fromColumn);
    // The line's checkpoints, found while it was drawn, spare a pass from its start.
    return toQString(this->line(line)
                         .longLine
                         ->fromColumn(*at.segment->file, fromColumn,
                             static_cast<std::size_t>(toColumn - fromColumn))
                         .text,
        at.segment->encoding);
}

std::int64_t PageText::lineLength(std::int64_t line) const
{
    const Located at = locate(line);
    if (!at.segment)
        return 0;
    const Line& held = this->line(line);
    return held.isLong() ? held.longLine->length(*at.segment->file) : held.text.size();
}

std::int64_t PageText::knownLength(std::int64_t line) const
{
    const Line& held = this->line(line);
    return held.isLong() ? held.longLine->knownColumns() : held.text.size();
}

std::optional<PageText::Window> PageText::cellWindow(
    std::int64_t line, std::int64_t cell, std::size_t count) const
{
    const Located at = locate(line);
    const std::shared_ptr<LongLine> longLine = this->line(line).longLine;
    if (!at.segment || !longLine)
        return Window {};
    ReportFile& file = *at.segment->file;
    std::optional<LongLine::Window> w = longLine->tryFromCell(file, cell, count, kGuiCheckpoints);
    if (!w && unfinishedLine_.lock() == longLine)
        w = longLine->fromCell(file, cell, count);
    if (!w) {
        requestCheckpoints(*at.segment, longLine);
        return std::nullopt;
    }
    return Window { toQString(w->text, at.segment->encoding), w->column, w->cells };
}

std::int64_t PageText::cellsBefore(std::int64_t line, std::int64_t column) const
{
    const Located at = locate(line);
    const std::shared_ptr<LongLine> longLine = this->line(line).longLine;
    if (!at.segment || !longLine)
        return 0;
    return longLine->fromColumn(*at.segment->file, column, 0).cells;
}

bool PageText::endKnown(std::int64_t line) const
{
    const std::shared_ptr<LongLine>& longLine = this->line(line).longLine;
    return !longLine || longLine->complete() || unfinishedLine_.lock() == longLine;
}

void PageText::requestEnd(std::int64_t line) const
{
    const Located at = locate(line);
    const std::shared_ptr<LongLine> longLine = this->line(line).longLine;
    if (at.segment && longLine)
        requestCheckpoints(*at.segment, longLine);
}

ByteOffset PageText::bytesOfLines(std::int64_t from, std::int64_t to) const
{
    ByteOffset bytes = 0;
    std::int64_t first = 0;
    for (const auto& segment : segments_) {
        const std::int64_t n = segment->lines();
        const std::int64_t a = std::max(from, first) - first;
        const std::int64_t b = std::min(to, first + n - 1) - first;
        if (a <= b)
            bytes += std::max<ByteOffset>(0, segment->end(b) - segment->begin(a));
        first += n;
    }
    return bytes;
}

std::shared_ptr<LongLine> PageText::longLineOf(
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

void PageText::requestCheckpoints(
    const Segment& segment, const std::shared_ptr<LongLine>& line) const
{
    if (building_ == line)
        return;
    auto* self = const_cast<PageText*>(this);
    // Started once the event that asked is done, so that it returns at once whatever the thread
    // does; a request for another line takes the worker's place.
    QMetaObject::invokeMethod(
        self,
        [self, weak = std::weak_ptr<LongLine>(line), path = segment.path,
            identity = segment.file->identity()] {
            const std::shared_ptr<LongLine> wanted = weak.lock();
            if (!wanted || wanted->complete() || self->building_ == wanted)
                return;
            self->stopLongLineBuilder();
            self->building_ = wanted;
            self->longLineBuilder_.start(
                [self, wanted, path, identity](const BackgroundTask::Control& control) {
                    const LongLine* const line = wanted.get();
                    if (buildLongLine(
                            path, identity, *wanted, control.stopFlag(), [self, line, &control] {
                                control.post([self, line] { self->onCheckpoints(line); });
                            }))
                        control.finish([self, line] { self->onCheckpoints(line); });
                });
        },
        Qt::QueuedConnection);
}

void PageText::onCheckpoints(const LongLine* line)
{
    if (building_.get() != line || !line)
        return;
    if (longLineBuilder_.finished()) {
        const auto kept = std::find_if(longLines_.begin(), longLines_.end(),
            [line](const auto& l) { return l.get() == line; });
        if (kept != longLines_.end() && !(*kept)->complete())
            unfinishedLine_ = *kept;
        stopLongLineBuilder();
    }
    emit checkpointsFound();
}

} // namespace pimlai
