#include "print_job.h"

#include "report/io_error.h"
#include "report/page_reader.h"

namespace pimlai {

bool writePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, TextDevice& device, const PageProgress& progress,
    const StopRequest& stop)
{
    if (range.last < range.first)
        return true;
    if (index.identity)
        report.expectIdentity(*index.identity);
    report.seek(index.pageOffset(range.first));
    // The last byte read carries over from page to page: an empty page at the very end of the
    // report then reads as one empty line.
    unsigned char lastByte = 0;
    std::string line;
    std::string compensated;
    const bool reportsProgress = static_cast<bool>(progress);
    const bool mayStop = static_cast<bool>(stop);
    for (int page = range.first;; ++page) {
        if (reportsProgress && !progress(page))
            return false;
        // Such a page reads no byte, so the last byte read still holds the form feed before it.
        const bool startsAtEnd = report.eof();
        for (;;) {
            if (mayStop && stop())
                return false;
            ReadPageLine(report, lastByte, line);
            if (line.empty()) {
                device.writeLine(line);
            } else {
                compensate(line, width, compensated);
                device.writeLine(compensated);
            }
            if (pageEnded(report, lastByte))
                break;
        }
        // A page ended by the end of the file is the report's last.
        if (page == range.last || startsAtEnd || lastByte != kFormFeed)
            return true;
        device.writeLine("\f");
    }
}

} // namespace pimlai
