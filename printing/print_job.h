#pragma once

#include "platform/text_device.h"
#include "report/compensation.h"
#include "report/page_index.h"
#include "report/report_file.h"

#include <functional>

namespace pimlai {

struct PageRange {
    int first = 1;
    int last = 1;
};

// Called before each page is written with the page number; returning false stops the job.
using PageProgress = std::function<bool(int page)>;
// Asked before every line; returning true stops the job. A page may be one line of millions of
// bytes or millions of short lines, so asking between pages alone could leave a stop unheard.
using StopRequest = std::function<bool()>;

// Writes pages range.first to range.last of the report to the device: each line compensated and
// followed by a line end, and a form feed and a line end between two pages, none after the last.
// Unlike the screen, an empty line that ends a page is written. A range with last < first writes
// nothing; a last page past the end of the report ends the job at the report's last page, so
// only range.first must have been found by the scan. Pages are read one after the other from
// where the previous one ended. Throws ReportChanged when the report is no longer the one the
// index was scanned from, and IoError when it cannot be read. Returns false when progress or
// stop stopped the job.
bool writePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, TextDevice& device, const PageProgress& progress = {},
    const StopRequest& stop = {});

} // namespace pimlai
