#include "report_watcher.h"

#include "platform/application.h"
#include "platform/native_name.h"
#include "report/io_error.h"
#include "report_watch.h"

namespace pimlai {

ReportWatcher::ReportWatcher(QObject* parent)
    : QObject(parent)
{
    watch_ = new ReportWatch(this);
    // A report of a gigabyte still being written changes several times a second: its pages are
    // found again off the event thread while the page on display stays, and a newer change
    // stops the scan of the one before.
    rescan_ = new PageRescan(this);
    rescan_->setObjectName(QStringLiteral("PageRescan"));
    rescan_->setFinishedHandler([this](const PageRescan::Result& result) {
        runGuarded([this, &result] { applyRescan(result); });
    });
    connect(watch_, &ReportWatch::changed, this, [this](ReportWatch::State state) {
        runGuarded([this, state] {
            if (state == ReportWatch::State::Gone) {
                rescan_->stop();
                noteGone();
            } else {
                startRescan();
            }
        });
    });
}

void ReportWatcher::watch(const QString& fileName, const FileIdentity& scanned)
{
    // A scan still running is of the report scanned before this one.
    rescan_->stop();
    noted_ = false;
    fileName_ = fileName;
    if (fileName.isEmpty())
        watch_->stop();
    else
        watch_->watch(fileName, scanned);
}

void ReportWatcher::stopRescan()
{
    rescan_->stop();
}

bool ReportWatcher::refreshIfChanged()
{
    switch (watch_->state()) {
    case ReportWatch::State::Same:
        return false;
    case ReportWatch::State::Gone:
        // The command's own read reports the error.
        noteGone();
        return false;
    case ReportWatch::State::Changed:
        break;
    }
    // The command reads the report now: a scan under way would come too late.
    rescan_->stop();
    const std::string path = nativeName(fileName_);
    FileIdentity identity;
    PageIndex index;
    try {
        identity = fileIdentity(path);
        index = scanPageBreaks(path);
    } catch (const IoError&) {
        lost();
        return true;
    }
    if (changed_)
        changed_(std::move(index), identity);
    return true;
}

void ReportWatcher::lost()
{
    if (unreadable_)
        unreadable_();
    noteGone();
}

void ReportWatcher::noteGone()
{
    if (noted_)
        return;
    noted_ = true;
    if (gone_)
        gone_();
}

void ReportWatcher::startRescan()
{
    const std::string path = nativeName(fileName_);
    FileIdentity now;
    try {
        now = fileIdentity(path);
    } catch (const IoError&) {
        rescan_->stop();
        noteGone();
        return;
    }
    // The folder's other files, or a second event for the same write, must not start a long
    // scan over for a file that has not changed since it began.
    if (rescan_->running() && now == rescanning_)
        return;
    rescanning_ = now;
    rescan_->start(path);
}

void ReportWatcher::applyRescan(const PageRescan::Result& result)
{
    if (result.path != nativeName(fileName_))
        return;
    if (result.failed || !result.index.identity) {
        lost();
        return;
    }
    try {
        // Changed again since the scan opened it: that page table is no longer the file's, and
        // the newer change is scanned instead.
        if (!(fileIdentity(result.path) == *result.index.identity)) {
            startRescan();
            return;
        }
    } catch (const IoError&) {
        lost();
        return;
    }
    if (changed_)
        changed_(result.index, *result.index.identity);
}

} // namespace pimlai
