#pragma once

#include "tools/print_options.h"

namespace pimlai {

class IoError;

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Prints, exports or writes out the chosen pages of the report. A failure is told in one line on
// standard error; the exit code is returned. Printing and PDF export need a QGuiApplication.
int runPrintCommand(const PrintOptions& options);

// One line on standard error, after the program's name.
void reportError(const QString& message);
// The report cannot be read: its name as given and the system's reason.
void reportUnreadable(const QString& report, const IoError& error);

} // namespace pimlai
