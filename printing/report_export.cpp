/*
 * Writes the pages through a TextOutput into a spool and commits the spool only after writing,
 * flushing and checking have all returned; an exception from any of these steps discards it and
 * passes on to the caller.
 */
#include "report_export.h"

#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "printing/text_output.h"
#include "report/io_error.h"

namespace pimlai {

void exportReportText(const std::string& target, const QString& label, const OpenReport& open,
    PageRange range, CompensationWidth width)
{
    const std::unique_ptr<PrintSpool> spool = PrintSpool::toFile(target, label);
    try {
        TextOutput output(*spool, label.toStdString());
        ReportFile report(open.path);
        try {
            writePagesTo(report, open.index, range, width, open.inUse, output);
            // Text still in the buffer must reach the spool before the check and the commit, or
            // the file would lose its end.
            output.flush();
        } catch (const IoError& error) {
            // The spool keeps why a write failed; the report's own errors pass on.
            if (error.fileName() != open.path)
                spool->checkWritten();
            throw;
        }
        spool->checkWritten();
        spool->commit();
    } catch (...) {
        spool->discard();
        throw;
    }
}

} // namespace pimlai
