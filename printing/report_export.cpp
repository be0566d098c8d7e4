#include "report_export.h"

#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "printing/text_output.h"
#include "report/io_error.h"

namespace pimlai {

void exportReportText(const std::string& target, const QString& label,
    const std::string& reportFileName, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse)
{
    const std::unique_ptr<PrintSpool> spool = PrintSpool::toFile(target, label);
    try {
        TextOutput output(*spool, label.toStdString());
        ReportFile report(reportFileName);
        try {
            writePagesTo(report, index, range, width, inUse, output);
            output.flush();
        } catch (const IoError& error) {
            // The spool keeps why a write failed; the report's own errors pass on.
            if (error.fileName() != reportFileName)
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
