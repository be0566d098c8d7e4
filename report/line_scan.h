#pragma once

#include "report_file.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace pimlai {

// Finds where the lines of one page start, exactly as the page display reads them: a line feed
// ends a line, a form feed ends the line and the page, and so does the end of the file. A line
// feed that is the last byte of the file starts no further line, and the last line of a page is
// left out when a form feed ends it and it holds no text byte (it would show as an empty line
// after the page's last one). A page that starts at the end of the file is one empty line.
//
// The bytes are fed block by block, so a long page can be scanned a piece at a time, stopped
// between blocks and resumed; a line is reported once it is complete.
class PageLineScanner {
public:
    explicit PageLineScanner(ByteOffset pageStart) noexcept
        : pending_(pageStart)
        , position_(pageStart)
        , end_(pageStart)
    {
    }

    // The next bytes of the file, starting at position(). Appends the starts of the lines
    // completed within them to `starts` and returns true when the page ended in them.
    bool feed(std::string_view bytes, std::vector<ByteOffset>& starts);
    // The file ends at position(): completes the page.
    void finish(std::vector<ByteOffset>& starts);

    bool done() const noexcept { return done_; }
    // Where the next byte to feed lies.
    ByteOffset position() const noexcept { return position_; }
    // The line bytes of the last line reported end before this offset (its ending byte may lie
    // inside; only text bytes of a span are ever shown).
    ByteOffset lastLineEnd() const noexcept { return end_; }
    // The start of the line not yet complete; it runs up to position() so far.
    ByteOffset pendingStart() const noexcept { return pending_; }
    bool pendingHasText() const noexcept { return pendingHasText_; }

private:
    ByteOffset pending_;
    ByteOffset position_;
    ByteOffset end_;
    bool pendingHasText_ = false;
    bool anyLine_ = false;
    bool done_ = false;
};

// Scans the rest of a page from the scanner's position to its end through an open report.
// Returns false when `keepGoing` said stop between two blocks.
template <typename KeepGoing>
bool scanPageLines(ReportFile& file, PageLineScanner& scanner, std::vector<ByteOffset>& starts,
    KeepGoing&& keepGoing);

// The scan of a whole page at once, for callers that need no progress.
std::vector<ByteOffset> scanPageLines(ReportFile& file, ByteOffset pageStart);

inline constexpr std::size_t kLineScanBlock = 256 * 1024;

} // namespace pimlai

#include "line_scan_impl.h"
