#pragma once

#include "platform/page_layout.h"
#include "printing/print_job.h"
#include "report/open_report.h"

#include <QFont>

#include <functional>
#include <optional>
#include <string>

class QPrinter;
class QWidget;

namespace pimlai {

// Prints pages range.first to range.last of the report on the printer in the print font (face
// name and point size only), through the printer text device. A job of more than a few pages
// shows a progress dialog over parent whose Cancel discards the document. Throws IoError when the
// report cannot be read and PrinterError when the printer cannot print; nothing half-printed is
// sent then. An empty range (last before first) prints nothing at all, not even a blank sheet.
// Returns false when the user cancelled. With fitToSheet the font size is the largest at which
// every page of the range fits one sheet (see PageLayout::fitted); otherwise the lines wider than
// the sheet are counted into outcome->widerLines when given. The report is read in the encoding
// it was opened in. What a finished print job did: the lines wider than the sheet (see
// above), the sheets printed and the print server's job number when the document went to a print
// queue (0 for a file).
struct PrintOutcome {
    int widerLines = 0;
    int sheets = 0;
    int queueJob = 0;
    // The family that printed the Thai letters the print font has none of; empty when it has
    // them all.
    QString thaiStandIn;
};

bool printReport(QWidget* parent, QPrinter& printer, const QFont& printFont,
    const OpenReport& report, PageRange range, CompensationWidth width, bool fitToSheet = false,
    PrintOutcome* outcome = nullptr);

// The widest line (in columns, after compensation) and the longest page (in lines) of the
// range, as the print job would write them. Throws IoError when the report cannot be read.
TextExtent measurePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse = {});
// The same, telling onPage before each page the extent of the pages before it (nothing before
// the first); onPage returning false or stop returning true (asked before every line) gives
// nothing.
std::optional<TextExtent> measurePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse,
    const std::function<bool(int page, TextExtent before)>& onPage, const StopRequest& stop = {});
// The same with a progress window over parent for more than a few pages, whose Cancel gives
// nothing: a long report takes a while to read through.
std::optional<TextExtent> measureForFit(QWidget* parent, ReportFile& report, const PageIndex& index,
    PageRange range, CompensationWidth width, const EncodingInUse& inUse = {});

} // namespace pimlai
