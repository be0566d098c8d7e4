/*
 * Instantiates the header's writePagesTo template for the TextDevice base, so lines reach the
 * device through virtual calls.
 */
#include "print_job.h"

namespace pimlai {

bool writePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse, TextDevice& device,
    const PageProgress& progress, const StopRequest& stop)
{
    return writePagesTo(report, index, range, width, inUse, device, progress, stop);
}

} // namespace pimlai
