#pragma once

// The search of a report for a regular expression, line by line in each line as shown; the
// search of report_search.cpp hands a pattern that is one to these.

#include "open_report.h"
#include "report_search.h"

#include <functional>

namespace pimlai::search_detail {

SearchResult findRegex(const OpenReport& report, const SearchPattern& pattern, ByteOffset from,
    SearchDirection direction, CompensationWidth width, const SearchControl& control);

FindAllOutcome findAllRegex(const OpenReport& report, const SearchPattern& pattern,
    const std::function<void(FoundMatch&&)>& found, const SearchControl& control,
    const FindAllOptions& options, int firstPage, int lastPage);

} // namespace pimlai::search_detail
