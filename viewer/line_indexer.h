#pragma once

#include "report/line_scan.h"
#include "report/long_line.h"
#include "report/report_file.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace pimlai {

// The line marks of one page and the state of the scan that finds them (with the number of
// lines), shared by the page text and the worker that adds to them; every access holds the lock.
// Marks never change once added.
struct PageLines {
    mutable std::mutex mutex;
    LineMarks marks;
    PageLineScanner scanner { 0 };
};

// The work of the page text's two workers, run on a thread of their own; they never touch what
// reads their results, and call `notify` now and then so that it takes note. Each returns true
// when a last notice is due: it was not stopped (between two blocks, when `stop` is raised) and
// the report at `path` was still the file with identity `expected` (a file replaced in between is
// not read: the reader learns of the change by its own means).

// Finds the rest of a page's line starts, adding them to `lines` a block at a time.
bool indexPageLines(const std::string& path, FileIdentity expected, PageLines& lines,
    const std::atomic<bool>& stop, const std::function<void()>& notify);

// Finds the repair checkpoints of a long line, so that a far sideways jump never passes over the
// line on the GUI thread.
bool buildLongLine(const std::string& path, FileIdentity expected, LongLine& line,
    const std::atomic<bool>& stop, const std::function<void()>& notify);

} // namespace pimlai
