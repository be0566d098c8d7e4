#pragma once

// What every fuzz target shares: one input as a report in memory, the model the core is checked
// against, and the checks of each part of the core. A target runs some of the checks; report_fuzz
// runs them all.

#include "report/page_index.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// Past this many bytes only the first are examined, so that no input costs more than a
// millisecond or two: every byte goes through several checks, each under the sanitizers. A short
// report reaches as much of the core as a long one (CI's fuzzing keeps inputs to half this).
inline constexpr std::size_t kMostBytes = 1024;

void require(bool condition, const char* what);

// A number from 0 to count - 1 drawn from an input's seed and what it is drawn for: the costly
// checks look at a few places of each input, the places moving from input to input, so that a
// broken invariant still stops the fuzzer at the input that shows it, every time it is run.
std::size_t pick(std::uint64_t seed, std::uint64_t what, std::size_t count);

// One input as a report: its bytes sit in an in-memory file of this process, reached by its /proc
// name, so the core reads them by name as it reads any report and nothing touches a disk. Holds
// the model: where the pages start (just past each form feed), the text bytes (0x20 up) in order,
// and the page index as the scan finds it, checked against the model.
struct FuzzReport {
    std::string_view bytes;
    const std::uint8_t* data = nullptr;
    std::string path;
    std::vector<pimlai::ByteOffset> pageStart;
    std::string text;
    pimlai::PageIndex index;
    std::uint64_t seed = 0; // from the bytes examined, for pick()
};

FuzzReport loadReport(const std::uint8_t* data, std::size_t size);

using Pages = std::vector<std::vector<std::string>>;

// Reads every page from its index entry: a line per line feed plus the page's last, the lines
// joined being the text; then reads on from page 1 without a seek, as a print job does.
Pages checkPages(const FuzzReport& report);

// The scan with other block sizes and stopped at a page, and the page index and an index of
// large, uneven offsets against plain vectors.
void checkScan(const FuzzReport& report);

// Encoding detection on the report's first bytes.
void checkEncoding(const FuzzReport& report);

// Decoding of every line, and one more reading picked for each line: its repair, or its
// compensation in both encodings at one of the widths.
void checkLines(const FuzzReport& report, const Pages& pages);

// A search for a pattern made from the input's own bytes.
void checkSearch(const FuzzReport& report, const Pages& pages);

// The export's cutting of lines into cells and its reading of numbers and dates.
void checkColumns(const FuzzReport& report, const Pages& pages);

} // namespace fuzz
