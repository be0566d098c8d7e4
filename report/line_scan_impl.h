/*
 * Feeds a report to the line scanner block by block, asking before each read whether to go on.
 */
#pragma once

#include <memory>

namespace pimlai {

template <typename KeepGoing>
bool scanPageLines(
    ReportFile& file, PageLineScanner& scanner, std::vector<LineMark>& marks, KeepGoing&& keepGoing)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(kLineScanBlock);
    // The scanner's own position counts, so a stopped scan can be taken up again.
    file.seek(scanner.position());
    while (!scanner.done()) {
        // Marks already found stay in `marks`.
        if (!keepGoing())
            return false;
        const std::size_t n = file.readRaw(buffer.get(), kLineScanBlock);
        // No more bytes: the scanner must close its last line itself.
        if (n == 0)
            scanner.finish(marks);
        else
            scanner.feed(std::string_view(buffer.get(), n), marks);
    }
    return true;
}

} // namespace pimlai
