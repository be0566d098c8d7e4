#include "line_indexer.h"

#include "report/io_error.h"

#include <chrono>
#include <vector>

namespace pimlai {

namespace {

// How often the lines found are told: often enough for the scroll bar and the progress to move
// smoothly, rarely enough to cost nothing.
constexpr auto kNoticeInterval = std::chrono::milliseconds(100);
// A long line's part in sight is drawn at the first notice after the pass reaches it: soon
// enough to seem at once; each notice costs the GUI thread one window of the line.
constexpr auto kCheckpointNoticeInterval = std::chrono::milliseconds(25);

} // namespace

bool indexPageLines(const std::string& path, FileIdentity expected, PageLines& lines,
    const std::atomic<bool>& stop, const std::function<void()>& notify)
{
    PageLineScanner scanner = [&] {
        const std::lock_guard lock(lines.mutex);
        return lines.scanner;
    }();
    std::vector<LineMark> found;
    const auto publish = [&] {
        const std::lock_guard lock(lines.mutex);
        lines.marks.append(found);
        lines.scanner = scanner;
        found.clear();
    };
    try {
        ReportFile file(path);
        if (!(file.identity() == expected))
            return false;
        auto last = std::chrono::steady_clock::now();
        scanPageLines(file, scanner, found, [&] {
            publish();
            if (stop.load(std::memory_order_relaxed))
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (now - last >= kNoticeInterval) {
                notify();
                last = now;
            }
            return true;
        });
    } catch (const IoError&) {
        // The page ends where the file could be read; what was found is kept.
        scanner.finish(found);
    }
    if (stop.load())
        return false;
    publish();
    return true;
}

bool buildLongLine(const std::string& path, FileIdentity expected, LongLine& line,
    const std::atomic<bool>& stop, const std::function<void()>& notify)
{
    try {
        ReportFile file(path);
        if (!(file.identity() == expected))
            return false;
        auto last = std::chrono::steady_clock::now();
        line.build(file, [&] {
            if (stop.load(std::memory_order_relaxed))
                return false;
            const auto now = std::chrono::steady_clock::now();
            if (now - last >= kCheckpointNoticeInterval) {
                notify();
                last = now;
            }
            return true;
        });
    } catch (const IoError&) {
        // What reads the line reads what it can of it on its own.
    }
    return !stop.load();
}

} // namespace pimlai
