#pragma once

#include "page_rescan.h"
#include "report/page_index.h"
#include "report/report_file.h"

#include <QObject>
#include <QString>

#include <functional>

namespace pimlai {

class ReportWatch;

// The report on display as it is on disk: the watch on its file, the scan of a changed report
// off the event thread (a newer change stops the scan of the one before), and whether it was
// found gone. It tells the window when there is a new page table to show and when the report
// can no longer be read; the window says what the report on display is.
class ReportWatcher : public QObject {
    Q_OBJECT
public:
    explicit ReportWatcher(QObject* parent);

    // Watches the named report from now on, as scanned with identity `scanned`; an empty name
    // watches nothing. A scan still running, of the report before, is stopped.
    void watch(const QString& fileName, const FileIdentity& scanned);
    // Ends a scan still running; nothing of it is applied.
    void stopRescan();
    // Called before a command reads the report: when the file is no longer the one scanned it is
    // scanned again here and the window is told (true is returned); a file that is gone is
    // noted, and the command's own read reports the error.
    bool refreshIfChanged();
    // Notes that the report is gone, once until it is watched again.
    void noteGone();

    // What the window is told. Called on the window's thread, from refreshIfChanged() (what they
    // throw reaches its caller) or when a scan ends. The report has changed on disk: its page
    // table as scanned, of file `identity`.
    void setChangedHandler(std::function<void(PageIndex index, const FileIdentity& identity)> h)
    {
        changed_ = std::move(h);
    }
    // The report could not be scanned again: what was found of it before means nothing now. It
    // is then noted gone.
    void setUnreadableHandler(std::function<void()> h) { unreadable_ = std::move(h); }
    // The report is gone (told once).
    void setGoneHandler(std::function<void()> h) { gone_ = std::move(h); }

private:
    void startRescan();
    void applyRescan(const PageRescan::Result& result);
    void lost();

    ReportWatch* watch_ = nullptr;
    PageRescan* rescan_ = nullptr;
    QString fileName_;
    // The file as it was when the scan under way began.
    FileIdentity rescanning_;
    bool noted_ = false;
    std::function<void(PageIndex, const FileIdentity&)> changed_;
    std::function<void()> unreadable_;
    std::function<void()> gone_;
};

} // namespace pimlai
