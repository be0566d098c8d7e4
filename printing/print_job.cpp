#include "print_job.h"

#include "report/io_error.h"
#include "report/page_reader.h"

namespace pimlai {

bool writePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, TextDevice& device, const PageProgress& progress)
{
    // The last byte read carries over from page to page: an empty page at the very end of the
    // report then reads as one empty line.
    unsigned char lastByte = 0;
    for (int page = range.first; page <= range.last; ++page) {
        if (progress && !progress(page))
            return false;
        report.seek(index.pageOffset(page));
        for (;;) {
            const std::string line = ReadPageLine(report, lastByte);
            device.write(compensate(line, width));
            device.writeLineEnd();
            if (lastByte == kFormFeed && page != range.last) {
                device.write("\f");
                device.writeLineEnd();
            }
            if (pageEnded(report, lastByte))
                break;
        }
    }
    return true;
}

} // namespace pimlai
