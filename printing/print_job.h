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

// Writes pages range.first to range.last of the report to the device: each line compensated and
// followed by a line end, and a form feed and a line end between two pages, none after the last.
// Unlike the screen, an empty line that ends a page is written. A range with last < first writes
// nothing; the caller cuts last to the page count. Returns false when progress stopped the job.
bool writePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, TextDevice& device, const PageProgress& progress = {});

} // namespace pimlai
