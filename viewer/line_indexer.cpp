#include "line_indexer.h"

#include "report/io_error.h"
#include "report_view.h"

#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <vector>

namespace pimlai {

namespace {

// A batch goes to the view at this many lines, or this often, whichever comes first: often
// enough for the scroll bar and the progress to move smoothly, rarely enough to cost nothing.
constexpr std::size_t kBatchLines = 64 * 1024;
constexpr auto kBatchInterval = std::chrono::milliseconds(100);

} // namespace

LineIndexer::LineIndexer(ReportView* view, std::uint64_t generation, std::string path,
    FileIdentity expected, PageLineScanner scanner)
{
    QPointer<ReportView> target(view);
    thread_ = QThread::create(
        [this, target, generation, path = std::move(path), expected, scanner]() mutable {
            const auto post = [&](std::vector<ByteOffset>&& starts) {
                auto batch = std::make_shared<std::vector<ByteOffset>>(std::move(starts));
                QMetaObject::invokeMethod(
                    target.data(),
                    [target, generation, batch, scanner] {
                        if (target)
                            target->onLines(generation, *batch, scanner);
                    },
                    Qt::QueuedConnection);
            };
            std::vector<ByteOffset> starts;
            try {
                ReportFile file(path);
                if (!(file.identity() == expected))
                    return;
                auto last = std::chrono::steady_clock::now();
                scanPageLines(file, scanner, starts, [&] {
                    if (stop_.load(std::memory_order_relaxed))
                        return false;
                    const auto now = std::chrono::steady_clock::now();
                    if (starts.size() >= kBatchLines || now - last >= kBatchInterval) {
                        post(std::exchange(starts, {}));
                        last = now;
                    }
                    return true;
                });
            } catch (const IoError&) {
                // The page ends where the file could be read; the view shows what was found.
                scanner.finish(starts);
            }
            if (!stop_.load())
                post(std::move(starts));
        });
    thread_->start();
}

LineIndexer::~LineIndexer()
{
    stop_ = true;
    thread_->wait();
    delete thread_;
}

} // namespace pimlai
