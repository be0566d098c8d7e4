#pragma once

#include "report/line_scan.h"
#include "report/report_file.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class QThread;

namespace pimlai {

class ReportView;

// Finds the rest of a page's line starts on a thread of its own, handing them to the view in
// batches through its event queue; it never touches the view itself. Destroying it stops the
// pass between two blocks and waits for the thread.
class LineIndexer {
public:
    // Continues `scanner` in the report at `path`, which must still be the file with identity
    // `expected`; a file replaced in between is not scanned (the view learns of the change by
    // its own means). Batches carry `generation` so that the view can drop those of an earlier
    // page.
    LineIndexer(ReportView* view, std::uint64_t generation, std::string path, FileIdentity expected,
        PageLineScanner scanner);
    ~LineIndexer();
    LineIndexer(const LineIndexer&) = delete;
    LineIndexer& operator=(const LineIndexer&) = delete;

private:
    std::atomic<bool> stop_ { false };
    QThread* thread_ = nullptr;
};

} // namespace pimlai
