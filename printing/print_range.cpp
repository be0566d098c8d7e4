#include "print_range.h"

#include <algorithm>

namespace pimlai {

PageRange resolvePrintRange(const PrintDialogResult& answer, int pageCount, int currentPage)
{
    PageRange range;
    switch (answer.choice) {
    case PrintRangeChoice::AllPages:
        range = { 1, pageCount };
        break;
    case PrintRangeChoice::Selection:
        range = { currentPage, currentPage };
        break;
    case PrintRangeChoice::PageRange:
        range = { answer.fromPage, answer.toPage };
        break;
    }
    range.last = std::min(range.last, pageCount);
    // Every page number below 1 reads page 1: a range starting there would print page 1 twice.
    range.first = std::max(range.first, 1);
    return range;
}

} // namespace pimlai
