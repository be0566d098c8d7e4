#pragma once

#include "printing/print_job.h"
#include "report/open_report.h"

#include <QString>

#include <string>

namespace pimlai {

// Saves pages range.first to range.last of the report as UTF-8 text, exactly as pimlai-print
// --text writes them, into the file named target (bytes, as the file system takes them; label
// names it in messages). The file is written whole or not at all: into a temporary file beside
// it, every write checked, synced, then renamed over it; a symbolic link is followed. Throws
// IoError or ReportChanged when the report cannot be read as scanned, PrinterError when the file
// cannot be written; the target is then as it was. The report is read in the encoding it was
// opened in.
void exportReportText(const std::string& target, const QString& label, const OpenReport& report,
    PageRange range, CompensationWidth width);

} // namespace pimlai
