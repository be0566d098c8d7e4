#pragma once

#include "tools/print_options.h"

namespace pimlai {

// Writes the columns of the chosen pages of the report as a spreadsheet, as options.exportOptions
// say. A failure is told in one line on standard error; returns the exit code (2 for a bad
// profile or a range past the report's lines, 1 when the export fails or no line is a row).
// Needs a QCoreApplication.
int exportCommand(const PrintOptions& options);

} // namespace pimlai
