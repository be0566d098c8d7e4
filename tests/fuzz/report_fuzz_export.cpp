// The export's cutting of lines into cells and its reading of numbers and dates.

#include "fuzz_report.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::FuzzReport report = fuzz::loadReport(data, size);
    fuzz::checkColumns(report, fuzz::checkPages(report));
    return 0;
}
