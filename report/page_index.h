#pragma once

#include "offset_index.h"
#include "report_file.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace pimlai {

inline constexpr ByteOffset kNoBlankTail = std::numeric_limits<ByteOffset>::max();

// Where every page of a report begins. A form feed ends a page, so a report has one page more
// than it has form feeds, except that what follows the last form feed is no page when it is
// nothing but line ends and spaces: business systems end their reports so, and that would be a
// blank sheet at the end of every print job. A report of one form feed is one empty page; one
// ending in two form feeds keeps the empty page between them.
struct PageIndex {
    // Entry i is the offset just past the i-th form feed, the start of page i + 1. Entry 0 is
    // page 1, which always starts at offset 0. Empty until a report has been scanned. Kept
    // compact: a report of nothing but form feeds has as many pages as bytes.
    OffsetIndex PageStart;
    // The report as it was when the scan began; reading its pages later checks it is still so.
    // Empty for an index that no scan made.
    std::optional<FileIdentity> identity;
    // False when the scan stopped early, at the page it was asked to find: PageCount() then
    // counts only the pages found so far, and the report may have more.
    bool complete = true;
    // Just past the last form feed when only line ends and spaces follow it: the end of the last
    // page, so a walk over the pages that reads on past the pages the scan found stops there.
    // kNoBlankTail when the report has no such tail, or for an index that no scan made.
    ByteOffset blankTail = kNoBlankTail;

    int PageCount() const noexcept { return static_cast<int>(PageStart.size()); }

    // The offset page n (1-based) starts at; page 1 and below start at 0.
    // Throws std::out_of_range for a page past PageCount().
    ByteOffset pageOffset(int page) const;
};

// Just past the report's last form feed when nothing but line ends (CR, LF) and spaces follows
// it, kNoBlankTail otherwise. Reads the file backward from its end, so it costs little more than
// the tail itself; leaves the file's position anywhere. Throws IoError when the file cannot be
// read.
ByteOffset findBlankTail(ReportFile& file);

// Big enough that a scan costs little more than reading the file; the result does not
// depend on it.
inline constexpr std::size_t kScanBlockSize = 256 * 1024;

inline constexpr int kAllPages = std::numeric_limits<int>::max();

// Reads the named report once from start to end and records where its pages begin. With a
// lastPage below kAllPages the scan stops as soon as that page's start is known, so a job that
// reads on from there need not wait for the rest of a large report. `keepGoing`, when given, is
// asked before each block is read; when it says no, the scan ends there, incomplete, so that a
// scan on a thread of its own can be stopped. A page asked for that would start at the report's
// blank tail is not there: the scan is then complete without it. Throws IoError when the report
// cannot be opened or read.
PageIndex scanPageBreaks(const std::string& path, std::size_t blockSize = kScanBlockSize,
    int lastPage = kAllPages, const std::function<bool()>& keepGoing = {});

} // namespace pimlai
