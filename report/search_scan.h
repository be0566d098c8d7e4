#pragma once

// The byte scans the searches of a report share.

#include "page_index.h"

namespace pimlai::search_detail {

// The first byte in [p, end) equal to a or b, or null.
const char* findEither(const char* p, const char* end, char a, char b) noexcept;
// The last byte in [begin, end) equal to a or b, or null.
const char* findLastEither(const char* begin, const char* end, char a, char b) noexcept;
// The page (1-based) that holds the offset.
int pageOf(const PageIndex& index, ByteOffset offset);

} // namespace pimlai::search_detail
