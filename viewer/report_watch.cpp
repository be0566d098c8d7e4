#include "report_watch.h"

#include "platform/native_name.h"
#include "report/io_error.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace pimlai {

namespace {
// Long enough to take a burst of writes as one change, short enough to refresh within a second.
constexpr int kSettleMs = 250;
} // namespace

ReportWatch::ReportWatch(QObject* parent)
    : QObject(parent)
    , watcher_(new QFileSystemWatcher(this))
{
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &ReportWatch::check);
    const auto poke = [this] {
        // Not restarted by every event: a report written without a pause still refreshes.
        if (!settle_.isActive())
            settle_.start();
    };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, poke);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, poke);
}

void ReportWatch::watch(const QString& path, const FileIdentity& scanned)
{
    stop();
    path_ = path;
    scanned_ = scanned;
    rewatch();
}

void ReportWatch::stop()
{
    settle_.stop();
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    if (!watcher_->directories().isEmpty())
        watcher_->removePaths(watcher_->directories());
    path_.clear();
}

void ReportWatch::rewatch()
{
    if (path_.isEmpty())
        return;
    // A file replaced by a rename drops out of the watch list; it is added again when a file of
    // that name is there.
    if (!watcher_->files().contains(path_) && QFileInfo::exists(path_))
        watcher_->addPath(path_);
    const QString folder = QFileInfo(path_).absolutePath();
    if (!watcher_->directories().contains(folder))
        watcher_->addPath(folder);
}

ReportWatch::State ReportWatch::state() const
{
    if (path_.isEmpty())
        return State::Same;
    try {
        return fileIdentity(nativeName(path_)) == scanned_ ? State::Same : State::Changed;
    } catch (const IoError&) {
        return State::Gone;
    }
}

void ReportWatch::check()
{
    rewatch();
    const State now = state();
    if (now != State::Same)
        emit changed(now);
}

} // namespace pimlai
