// The reading of pages, by index entry and on from page 1, and the encoding guess.

#include "fuzz_report.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::FuzzReport report = fuzz::loadReport(data, size);
    fuzz::checkPages(report);
    fuzz::checkEncoding(report);
    return 0;
}
