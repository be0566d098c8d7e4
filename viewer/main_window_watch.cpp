#include "main_window.h"

#include "page_rescan.h"
#include "platform/application.h"
#include "platform/native_name.h"
#include "report/io_error.h"
#include "report_view.h"
#include "report_watch.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

using namespace pimlai;

void TfmMain::createReportWatch()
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
                noteReportGone();
            } else {
                startRescan();
            }
        });
    });

    // The pass over a long page shows beside the command's status, which it must not replace.
    indexStatus_ = new QLabel(statusBar());
    indexStatus_->setObjectName(QStringLiteral("IndexProgress"));
    statusBar()->addPermanentWidget(indexStatus_);
    indexStatus_->hide();
    connect(view_.get(), &ReportView::indexProgress, this,
        [this](std::int64_t scanned, std::int64_t total) {
            const auto percent
                = total > 0 ? std::clamp<std::int64_t>(scanned * 100 / total, 0, 99) : 0;
            indexStatus_->setText(tr("Reading lines: %1 %").arg(percent));
            indexStatus_->show();
        });
    connect(view_.get(), &ReportView::indexFinished, indexStatus_, &QLabel::hide);
    // The clipboard would hold a huge selection whole, several times over: say why nothing was
    // copied rather than leave the old clipboard looking like the copy.
    connect(view_.get(), &ReportView::copyRefused, this, [this](std::int64_t bytes) {
        const std::int64_t mebibyte = 1024 * 1024;
        setStatusText(
            tr("Selection too large to copy: %1 MB").arg((bytes + mebibyte - 1) / mebibyte));
    });

    view_->setReadCheck([this] { return !refreshIfChanged(); });
}

void TfmMain::watchScannedReport(const QString& fileName, const FileIdentity& scanned)
{
    // A scan still running is of the report scanned before this one.
    rescan_->stop();
    reportGone_ = false;
    if (fileName.isEmpty())
        watch_->stop();
    else
        watch_->watch(fileName, scanned);
}

bool TfmMain::refreshIfChanged()
{
    switch (watch_->state()) {
    case ReportWatch::State::Same:
        return false;
    case ReportWatch::State::Gone:
        // The command's own read reports the error.
        noteReportGone();
        return false;
    case ReportWatch::State::Changed:
        refreshChangedReport();
        return true;
    }
    return false;
}

void TfmMain::noteReportGone()
{
    if (reportGone_)
        return;
    reportGone_ = true;
    // The page stays on screen: the view still holds the file it was read from.
    setStatusText(tr("Report file is gone: ") + displayName(reportFileName_));
}

void TfmMain::stopReportRescan()
{
    rescan_->stop();
}

void TfmMain::startRescan()
{
    const std::string path = nativeName(reportFileName_);
    FileIdentity now;
    try {
        now = fileIdentity(path);
    } catch (const IoError&) {
        rescan_->stop();
        noteReportGone();
        return;
    }
    // The folder's other files, or a second event for the same write, must not start a long
    // scan over for a file that has not changed since it began.
    if (rescan_->running() && now == rescanning_)
        return;
    rescanning_ = now;
    rescan_->start(path);
}

void TfmMain::refreshChangedReport()
{
    // The command reads the report now: a scan under way would come too late.
    rescan_->stop();
    const std::string path = nativeName(reportFileName_);
    FileIdentity identity;
    PageIndex index;
    try {
        identity = fileIdentity(path);
        index = scanPageBreaks(path);
    } catch (const IoError&) {
        cancelFind();
        noteReportGone();
        return;
    }
    showChangedReport(std::move(index), identity);
}

void TfmMain::applyRescan(const PageRescan::Result& result)
{
    if (result.path != nativeName(reportFileName_))
        return;
    if (result.failed || !result.index.identity) {
        cancelFind();
        noteReportGone();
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
        cancelFind();
        noteReportGone();
        return;
    }
    showChangedReport(result.index, *result.index.identity);
}

void TfmMain::showChangedReport(PageIndex index, const FileIdentity& identity)
{
    cancelFind();
    const std::string path = nativeName(reportFileName_);
    try {
        // A report rewritten in the other encoding is read in it from now on.
        resolveEncoding(reportFileName_);
    } catch (const IoError&) {
        noteReportGone();
        return;
    }
    index_ = std::move(index);
    watchScannedReport(reportFileName_, identity);
    maxPage_->setText(QString::number(index_.PageCount()));
    bool shown = false;
    const int current = currentPage_->text().toInt(&shown);
    // After Close the view stays empty; the next page turn starts from the new page table.
    if (shown && current >= 1) {
        const int page = std::min(current, index_.PageCount());
        const ReportView::Place place = view_->place();
        ReportFile file(path);
        view_->clear();
        dspPage(file, page);
        currentPage_->setText(QString::number(page));
        if (page == current)
            view_->restorePlace(place);
    }
    setStatusText(tr("Report changed on disk: %1 pages").arg(index_.PageCount()));
}

void TfmMain::showPage(int page)
{
    if (page < 1 || page > index_.PageCount())
        throw std::out_of_range("no page " + std::to_string(page));
    ReportFile file(nativeName(reportFileName_));
    showPage(file, page);
}
