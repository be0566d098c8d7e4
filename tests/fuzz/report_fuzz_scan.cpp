// The page scan and the page index alone.

#include "fuzz_report.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::checkScan(fuzz::loadReport(data, size));
    return 0;
}
