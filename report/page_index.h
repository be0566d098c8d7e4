#pragma once

#include "offset_index.h"
#include "report_file.h"

#include <cstddef>
#include <string>

namespace pimlai {

// Where every page of a report begins. A form feed ends a page, so a report has one page more
// than it has form feeds; a report ending in a form feed has an empty last page.
struct PageIndex {
    // Entry i is the offset just past the i-th form feed, the start of page i + 1. Entry 0 is
    // page 1, which always starts at offset 0. Empty until a report has been scanned. Kept
    // compact: a report of nothing but form feeds has as many pages as bytes.
    OffsetIndex PageStart;

    int PageCount() const noexcept { return static_cast<int>(PageStart.size()); }

    // The offset page n (1-based) starts at; page 1 and below start at 0.
    // Throws std::out_of_range for a page past PageCount().
    ByteOffset pageOffset(int page) const;
};

// Big enough that a scan costs little more than reading the file; the result does not
// depend on it.
inline constexpr std::size_t kScanBlockSize = 256 * 1024;

// Reads the named report once from start to end and records where its pages begin.
// Throws IoError when the report cannot be opened or read.
PageIndex scanPageBreaks(const std::string& path, std::size_t blockSize = kScanBlockSize);

} // namespace pimlai
