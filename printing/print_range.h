#pragma once

#include "platform/dialogs.h"
#include "printing/print_job.h"

namespace pimlai {

// The pages the print dialog's answer asks for: all pages is 1 to pageCount, the selection is the
// page on display, a page range is the dialog's from and to. The last page is cut to pageCount
// and the first raised to 1.
PageRange resolvePrintRange(const PrintDialogResult& answer, int pageCount, int currentPage);

} // namespace pimlai
