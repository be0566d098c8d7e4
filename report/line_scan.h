#pragma once

#include "offset_index.h"
#include "report_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pimlai {

// A line whose start the index keeps: its number in the page and where it starts.
struct LineMark {
    std::int64_t line = 0;
    ByteOffset offset = 0;
    bool operator==(const LineMark&) const = default;
};

// Every 64th line of a page is marked, and any line that starts more than kMarkGap bytes after
// the mark before it: the starts of the lines between two marks are found again by reading at
// most kMarkGap bytes from the first, and a line of any length costs one mark at most.
inline constexpr std::int64_t kMarkEvery = 64;
inline constexpr ByteOffset kMarkGap = 64 * 1024;

// Finds the lines of one page exactly as the page display reads them: a line feed ends a line, a
// form feed ends the line and the page, and so does the end of the file. A line feed that is the
// last byte of the file starts no further line, and the last line of a page is left out when a
// form feed ends it and it holds no text byte (it would show as an empty line after the page's
// last one). A page that starts at the end of the file is one empty line.
//
// It counts the lines and reports only the marked ones (see kMarkEvery): a page of millions of
// lines is counted at the speed of reading it. The bytes are fed block by block, so a long page
// can be scanned a piece at a time, stopped between blocks and resumed; a line is counted and
// reported once it is complete.
class PageLineScanner {
public:
    explicit PageLineScanner(ByteOffset pageStart) noexcept
        : pending_(pageStart)
        , position_(pageStart)
        , end_(pageStart)
    {
    }

    // The next bytes of the file, starting at position(). Appends the marks of the lines
    // completed within them to `marks` and returns true when the page ended in them.
    bool feed(std::string_view bytes, std::vector<LineMark>& marks);
    // The file ends at position(): completes the page.
    void finish(std::vector<LineMark>& marks);

    bool done() const noexcept { return done_; }
    // Lines complete so far (all of the page's once done()).
    std::int64_t lines() const noexcept { return lines_; }
    // Where the next byte to feed lies.
    ByteOffset position() const noexcept { return position_; }
    // The line bytes of the last complete line end before this offset (its ending byte may lie
    // inside; only text bytes of a span are ever shown).
    ByteOffset lastLineEnd() const noexcept { return end_; }
    // The start of the line not yet complete; it runs up to position() so far.
    ByteOffset pendingStart() const noexcept { return pending_; }
    bool pendingHasText() const noexcept { return pendingHasText_; }

private:
    void complete(std::vector<LineMark>& marks);

    ByteOffset pending_;
    ByteOffset position_;
    ByteOffset end_;
    std::int64_t lines_ = 0;
    LineMark lastMark_ { -kMarkEvery, 0 };
    bool pendingHasText_ = false;
    bool done_ = false;
};

// The marks of a page in little memory (two compact offset lists), for finding the mark a line
// is counted from.
class LineMarks {
public:
    void append(const std::vector<LineMark>& marks);
    void clear() noexcept;
    std::size_t size() const noexcept { return lines_.size(); }
    LineMark at(std::size_t i) const { return { lines_.at(i), offsets_.at(i) }; }
    // The number of the last mark at or before a line (the first mark is line 0 of the page).
    std::size_t markOf(std::int64_t line) const;
    std::size_t memoryBytes() const noexcept
    {
        return lines_.memoryBytes() + offsets_.memoryBytes();
    }

private:
    OffsetIndex lines_;
    OffsetIndex offsets_;
};

// The starts of `count` lines from a mark on (the mark's own first): a line feed starts each next
// one. Fewer when the file ends first or holds no such line feeds within kMarkGap of the mark any
// more, as a file that changed under the index may.
std::vector<ByteOffset> lineStartsFrom(ReportFile& file, LineMark mark, std::size_t count);

// Scans the rest of a page from the scanner's position to its end through an open report.
// Returns false when `keepGoing` said stop between two blocks.
template <typename KeepGoing>
bool scanPageLines(ReportFile& file, PageLineScanner& scanner, std::vector<LineMark>& marks,
    KeepGoing&& keepGoing);

// The scan of a whole page at once, for callers that need no progress.
struct PageLineMarks {
    std::vector<LineMark> marks;
    std::int64_t lines = 0;
    ByteOffset lastLineEnd = 0;
};
PageLineMarks scanPageLines(ReportFile& file, ByteOffset pageStart);

inline constexpr std::size_t kLineScanBlock = 256 * 1024;

} // namespace pimlai

#include "line_scan_impl.h"
