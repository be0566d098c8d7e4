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

// How often the view hears of the lines found: often enough for the scroll bar and the progress
// to move smoothly, rarely enough to cost nothing.
constexpr auto kNoticeInterval = std::chrono::milliseconds(100);
// A long line's part in sight is drawn at the first notice after the pass reaches it: soon
// enough to seem at once; each notice costs the GUI thread one window of the line.
constexpr auto kCheckpointNoticeInterval = std::chrono::milliseconds(25);

} // namespace

LineIndexer::LineIndexer(ReportView* view, std::uint64_t generation, std::string path,
    FileIdentity expected, std::shared_ptr<PageLines> lines)
{
    QPointer<ReportView> target(view);
    thread_ = QThread::create(
        [this, target, generation, path = std::move(path), expected, lines = std::move(lines)] {
            const auto notify = [&] {
                QMetaObject::invokeMethod(
                    target.data(),
                    [target, generation] {
                        if (target)
                            target->onLines(generation);
                    },
                    Qt::QueuedConnection);
            };
            PageLineScanner scanner = [&] {
                const std::lock_guard lock(lines->mutex);
                return lines->scanner;
            }();
            std::vector<LineMark> found;
            const auto publish = [&] {
                const std::lock_guard lock(lines->mutex);
                lines->marks.append(found);
                lines->scanner = scanner;
                found.clear();
            };
            try {
                ReportFile file(path);
                if (!(file.identity() == expected))
                    return;
                auto last = std::chrono::steady_clock::now();
                scanPageLines(file, scanner, found, [&] {
                    publish();
                    if (stop_.load(std::memory_order_relaxed))
                        return false;
                    const auto now = std::chrono::steady_clock::now();
                    if (now - last >= kNoticeInterval) {
                        notify();
                        last = now;
                    }
                    return true;
                });
            } catch (const IoError&) {
                // The page ends where the file could be read; the view shows what was found.
                scanner.finish(found);
            }
            if (!stop_.load()) {
                publish();
                notify();
            }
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

namespace pimlai {

LongLineBuilder::LongLineBuilder(
    ReportView* view, std::string path, FileIdentity expected, std::shared_ptr<LongLine> line)
    : line_(std::move(line))
{
    QPointer<ReportView> target(view);
    thread_ = QThread::create([this, target, path = std::move(path), expected] {
        const LongLine* const line = line_.get();
        const auto notify = [&] {
            QMetaObject::invokeMethod(
                target.data(),
                [target, line] {
                    if (target)
                        target->onCheckpoints(line);
                },
                Qt::QueuedConnection);
        };
        try {
            ReportFile file(path);
            if (!(file.identity() == expected))
                return;
            auto last = std::chrono::steady_clock::now();
            line_->build(file, [&] {
                if (stop_.load(std::memory_order_relaxed))
                    return false;
                const auto now = std::chrono::steady_clock::now();
                if (now - last >= kCheckpointNoticeInterval) {
                    notify();
                    last = now;
                }
                return true;
            });
        } catch (const IoError&) {
            // The view reads what it can of the line when it draws.
        }
        finished_ = true;
        if (!stop_.load())
            notify();
    });
    thread_->start();
}

LongLineBuilder::~LongLineBuilder()
{
    stop_ = true;
    thread_->wait();
    delete thread_;
}

} // namespace pimlai
