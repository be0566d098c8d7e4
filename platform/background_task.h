#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace pimlai {

// Runs one piece of long work at a time on a thread of its own, for an owner that lives on the
// GUI thread. The work is told when to stop and reports to its owner through the owner's event
// queue; a report still queued when the work is stopped or started again is dropped, so the
// owner never hears of work it has given up. Starting again or stopping ends the work running
// (it stops at the next point where it looks) and waits for its thread; so does destruction.
class BackgroundTask {
public:
    // What the work is given.
    class Control {
    public:
        // Raised by stop(); the work looks at it between two steps.
        const std::atomic<bool>& stopFlag() const { return *stop_; }
        bool stopRequested() const { return stop_->load(std::memory_order_relaxed); }
        // Runs `report` on the owner's thread unless the work has been stopped or started again
        // by then.
        void post(std::function<void()> report) const;
        // The same, for the last report: the thread has been joined when `report` runs, so the
        // task is no longer running().
        void finish(std::function<void()> report) const;

    private:
        friend class BackgroundTask;
        struct State;
        Control(std::shared_ptr<State> state, std::uint64_t generation,
            std::shared_ptr<std::atomic<bool>> stop);
        std::shared_ptr<State> state_;
        std::uint64_t generation_;
        std::shared_ptr<std::atomic<bool>> stop_;
    };
    using Work = std::function<void(const Control&)>;

    // Reports reach `owner`, which must outlive the task; `name` names the thread.
    BackgroundTask(QObject* owner, QString name);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Stops the work running, if any, then runs this one.
    void start(Work work);
    // Ends the work running and waits for its thread; nothing more is heard of it.
    void stop();
    // Waits for the work to end by itself; its reports still queued are heard.
    void join();
    // True from start() until the thread is joined.
    bool running() const { return thread_ != nullptr; }
    // True once the work has returned, whether or not the thread is joined yet.
    bool finished() const { return finished_->load(); }

private:
    std::shared_ptr<Control::State> state_;
    QString name_;
    QThread* thread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<std::atomic<bool>> finished_;
};

} // namespace pimlai
