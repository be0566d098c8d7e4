// Compensation and decoding of the lines as read, and the search.

#include "fuzz_report.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::FuzzReport report = fuzz::loadReport(data, size);
    const fuzz::Pages pages = fuzz::checkPages(report);
    fuzz::checkLines(report, pages);
    fuzz::checkSearch(report, pages);
    return 0;
}
