#pragma once

#include "report/line_read.h"
#include "report/line_scan.h"
#include "report/report_file.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class QThread;

namespace pimlai {

class ReportView;

// The line marks of one page and the state of the scan that finds them (with the number of
// lines), shared by the view and the worker that adds to them; every access holds the lock.
// Marks never change once added.
struct PageLines {
    mutable std::mutex mutex;
    LineMarks marks;
    PageLineScanner scanner { 0 };
};

// Finds the rest of a page's line starts on a thread of its own, adding them to `lines` a block
// at a time and telling the view through its event queue now and then; it never touches the
// view itself. Destroying it stops the pass between two blocks and waits for the thread.
class LineIndexer {
public:
    // Continues the scan in `lines` through the report at `path`, which must still be the file
    // with identity `expected`; a file replaced in between is not scanned (the view learns of
    // the change by its own means). Notices carry `generation` so that the view can drop those
    // meant for an earlier page.
    LineIndexer(ReportView* view, std::uint64_t generation, std::string path, FileIdentity expected,
        std::shared_ptr<PageLines> lines);
    ~LineIndexer();
    LineIndexer(const LineIndexer&) = delete;
    LineIndexer& operator=(const LineIndexer&) = delete;

private:
    std::atomic<bool> stop_ { false };
    QThread* thread_ = nullptr;
};

// Finds the repair checkpoints of a long line on a thread of its own, so that a far sideways
// jump never passes over the line on the GUI thread; tells the view now and then, and when done.
// Destroying it stops the pass between two checkpoints and waits for the thread.
class LongLineBuilder {
public:
    LongLineBuilder(
        ReportView* view, std::string path, FileIdentity expected, std::shared_ptr<LongLine> line);
    ~LongLineBuilder();
    LongLineBuilder(const LongLineBuilder&) = delete;
    LongLineBuilder& operator=(const LongLineBuilder&) = delete;

    const LongLine* line() const { return line_.get(); }
    // True once the thread has ended, whether or not the line's end was reached.
    bool finished() const { return finished_.load(); }

private:
    std::shared_ptr<LongLine> line_;
    std::atomic<bool> stop_ { false };
    std::atomic<bool> finished_ { false };
    QThread* thread_ = nullptr;
};

} // namespace pimlai
