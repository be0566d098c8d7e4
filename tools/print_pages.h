#pragma once

#include "printing/print_job.h"
#include "tools/print_options.h"

#include <string>

namespace pimlai {

struct PageIndex;

// Prints the range of the report on a print queue or into a PDF file, as the options say. A
// failure is told in one line on standard error; the exit code is returned. Needs a
// QGuiApplication.
int printPages(const PrintOptions& options, const std::string& report, const PageIndex& index,
    PageRange range);

} // namespace pimlai
