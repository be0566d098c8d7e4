#pragma once

#include "tools/print_options.h"

namespace pimlai {

// Prints the chosen pages of the report on a print queue or into a PDF file, as the options say.
// A failure is told in one line on standard error; the exit code is returned. Needs a
// QGuiApplication.
int printCommand(const PrintOptions& options);

} // namespace pimlai
