#include "page_rescan.h"

#include "report/io_error.h"

#include <exception>

namespace pimlai {

PageRescan::PageRescan(QObject* parent)
    : QObject(parent)
{
}

PageRescan::~PageRescan()
{
    stop();
}

void PageRescan::setFinishedHandler(std::function<void(const Result&)> handler)
{
    finishedHandler_ = std::move(handler);
}

void PageRescan::setBeforeBlock(std::function<void(const std::atomic<bool>&)> hook)
{
    beforeBlock_ = std::move(hook);
}

void PageRescan::start(std::string path)
{
    task_.start([this, path = std::move(path)](
                    const BackgroundTask::Control& control) { run(path, control); });
}

void PageRescan::stop()
{
    task_.stop();
}

void PageRescan::run(const std::string& path, const BackgroundTask::Control& control)
{
    auto result = std::make_shared<Result>();
    result->path = path;
    try {
        result->index = scanPageBreaks(path, kScanBlockSize, kAllPages, [this, &control] {
            if (beforeBlock_)
                beforeBlock_(control.stopFlag());
            return !control.stopRequested();
        });
    } catch (const IoError&) {
        result->failed = true;
    } catch (const std::exception&) {
        // Memory ran out for the page table: an exception must not leave the thread, it would
        // end the program. The report is then as unreadable as a file that is gone.
        result->failed = true;
    }
    if (control.stopFlag().load())
        return;
    control.finish([this, result] {
        if (finishedHandler_)
            finishedHandler_(*result);
    });
}

} // namespace pimlai
