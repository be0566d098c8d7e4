#include "page_rescan.h"

#include "report/io_error.h"

#include <QThread>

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
    stop();
    stop_ = false;
    const std::uint64_t generation = ++generation_;
    thread_
        = QThread::create([this, path = std::move(path), generation] { run(path, generation); });
    thread_->setObjectName(QStringLiteral("PageRescan"));
    thread_->start();
}

void PageRescan::stop()
{
    ++generation_;
    stop_ = true;
    joinThread();
}

void PageRescan::joinThread()
{
    if (!thread_)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

void PageRescan::run(const std::string& path, std::uint64_t generation)
{
    auto result = std::make_shared<Result>();
    result->path = path;
    try {
        result->index = scanPageBreaks(path, kScanBlockSize, kAllPages, [this] {
            if (beforeBlock_)
                beforeBlock_(stop_);
            return !stop_.load(std::memory_order_relaxed);
        });
    } catch (const IoError&) {
        result->failed = true;
    } catch (const std::exception&) {
        // Memory ran out for the page table: an exception must not leave the thread, it would
        // end the program. The report is then as unreadable as a file that is gone.
        result->failed = true;
    }
    if (stop_.load())
        return;
    QMetaObject::invokeMethod(
        this, [this, generation, result] { finish(generation, *result); }, Qt::QueuedConnection);
}

void PageRescan::finish(std::uint64_t generation, const Result& result)
{
    if (generation != generation_)
        return;
    joinThread();
    if (finishedHandler_)
        finishedHandler_(result);
}

} // namespace pimlai
