/*
 * Runs work on a thread of its own and delivers its reports as queued calls on the owner's thread.
 * Each report carries the generation of its run and compares it with the shared State on delivery,
 * so stop() and start() drop older reports by raising the number. The counter has no lock, so
 * start() and stop() belong on the owner's thread.
 */
#include "background_task.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace pimlai {

// Shared by the task and the reports in the owner's queue, which may outlive the task. Read and
// written on the owner's thread only, but for `owner`, which never changes.
struct BackgroundTask::Control::State {
    QObject* owner = nullptr;
    BackgroundTask* task = nullptr;
    // Numbers the runs: a report of an earlier run carries an older number.
    std::uint64_t generation = 0;
};

BackgroundTask::Control::Control(
    std::shared_ptr<State> state, std::uint64_t generation, std::shared_ptr<std::atomic<bool>> stop)
    : state_(std::move(state))
    , generation_(generation)
    , stop_(std::move(stop))
{
}

void BackgroundTask::Control::post(std::function<void()> report) const
{
    QMetaObject::invokeMethod(
        state_->owner,
        [state = state_, generation = generation_, report = std::move(report)] {
            if (state->generation == generation)
                report();
        },
        Qt::QueuedConnection);
}

void BackgroundTask::Control::finish(std::function<void()> report) const
{
    QMetaObject::invokeMethod(
        state_->owner,
        [state = state_, generation = generation_, report = std::move(report)] {
            if (state->generation != generation)
                return;
            // A matching generation also proves that the task still exists, since its destructor
            // raises the number through stop(). This blocks the owner until the work function
            // returns, so finish() belongs at the work's end.
            state->task->join();
            report();
        },
        Qt::QueuedConnection);
}

BackgroundTask::BackgroundTask(QObject* owner, QString name)
    : state_(std::make_shared<Control::State>())
    , name_(std::move(name))
    , stop_(std::make_shared<std::atomic<bool>>(false))
    , finished_(std::make_shared<std::atomic<bool>>(false))
{
    state_->owner = owner;
    state_->task = this;
}

BackgroundTask::~BackgroundTask()
{
    stop();
}

void BackgroundTask::start(Work work)
{
    stop();
    // stop() left the old flag raised, so this run needs its own.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    finished_ = std::make_shared<std::atomic<bool>>(false);
    // In a first run stop() makes this 1 and the increment here 2; a later stop() makes it 3, and
    // a queued report carrying 2 is dropped.
    const std::uint64_t generation = ++state_->generation;
    thread_ = QThread::create([work = std::move(work), control = Control(state_, generation, stop_),
                                  finished = finished_] {
        work(control);
        finished->store(true);
    });
    thread_->setObjectName(name_);
    thread_->start();
}

void BackgroundTask::stop()
{
    ++state_->generation;
    stop_->store(true);
    join();
}

void BackgroundTask::join()
{
    if (!thread_)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
}

} // namespace pimlai
