// Every check at once: the page scan and index, the reading of every page, the encoding guess,
// compensation and decoding, the search, and the export's cutting and number reading. It covers
// the most, so CI's minute goes to it; the targets beside it fuzz one part each.

#include "fuzz_report.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::FuzzReport report = fuzz::loadReport(data, size);
    fuzz::checkScan(report);
    const fuzz::Pages pages = fuzz::checkPages(report);
    fuzz::checkEncoding(report);
    fuzz::checkLines(report, pages);
    fuzz::checkSearch(report, pages);
    fuzz::checkColumns(report, pages);
    return 0;
}
