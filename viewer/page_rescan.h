#pragma once

#include "platform/background_task.h"
#include "report/page_index.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pimlai {

// Scans a report for its pages again on a thread of its own, so that a report that keeps
// changing on disk never holds up the window while it is read through. One scan at a time:
// starting another or stopping ends the one running between two blocks and waits for its
// thread, and nothing more is heard of it. The thread reads only the file; the result reaches
// the handler through this object's event queue, on the thread this object lives on.
class PageRescan : public QObject {
    Q_OBJECT
public:
    struct Result {
        // The report named when the scan started.
        std::string path;
        // Its page table; `identity` is the file the scan read.
        PageIndex index;
        // Set when the report could not be opened or read.
        bool failed = false;
    };

    explicit PageRescan(QObject* parent);
    ~PageRescan() override;

    void setFinishedHandler(std::function<void(const Result&)> handler);

    // Stops any scan still running, then scans the report at `path`.
    void start(std::string path);
    void stop();
    bool running() const { return task_.running(); }

    // Called on the scan's thread before each block of the report is read, with the flag that
    // stop() raises. Tests hold a scan here to act while it runs.
    void setBeforeBlock(std::function<void(const std::atomic<bool>& stop)> hook);

private:
    void run(const std::string& path, const BackgroundTask::Control& control);

    std::function<void(const Result&)> finishedHandler_;
    std::function<void(const std::atomic<bool>&)> beforeBlock_;
    BackgroundTask task_ { this, QStringLiteral("PageRescan") };
};

} // namespace pimlai
