#include "main_window.h"

#include "platform/native_name.h"
#include "report/io_error.h"
#include "report_view.h"
#include "report_watcher.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <algorithm>

using namespace pimlai;

void TfmMain::createReportWatch()
{
    watcher_ = new ReportWatcher(this);
    watcher_->setChangedHandler([this](PageIndex index, const FileIdentity& identity) {
        showChangedReport(std::move(index), identity);
    });
    watcher_->setUnreadableHandler([this] { cancelFind(); });
    // The page stays on screen: the view still holds the file it was read from.
    watcher_->setGoneHandler(
        [this] { setStatusText(tr("Report file is gone: ") + displayName(reportFileName())); });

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
    watcher_->watch(fileName, scanned);
}

bool TfmMain::refreshIfChanged()
{
    return watcher_->refreshIfChanged();
}

void TfmMain::noteReportGone()
{
    watcher_->noteGone();
}

void TfmMain::stopReportRescan()
{
    watcher_->stopRescan();
}

void TfmMain::showChangedReport(PageIndex index, const FileIdentity& identity)
{
    cancelFind();
    const std::string path = report_.path;
    try {
        // A report rewritten in the other encoding is read in it from now on.
        resolveEncoding(report_.path);
    } catch (const IoError&) {
        noteReportGone();
        return;
    }
    report_.index = std::move(index);
    watchScannedReport(reportFileName(), identity);
    maxPage_->setText(QString::number(report_.index.PageCount()));
    const int current = pageShown_.value_or(0);
    // After Close the view stays empty; the next page turn starts from the new page table.
    if (current >= 1) {
        const int page = std::min(current, report_.index.PageCount());
        const ReportView::Place place = view_->place();
        const auto file = std::make_shared<ReportFile>(path);
        view_->clear();
        dspPage(file, page);
        setPageShown(page);
        if (page == current)
            view_->restorePlace(place);
    }
    setStatusText(tr("Report changed on disk: %1 pages").arg(report_.index.PageCount()));
}

void TfmMain::showPage(int page)
{
    if (page < 1 || page > report_.index.PageCount())
        throw std::out_of_range("no page " + std::to_string(page));
    showPage(std::make_shared<ReportFile>(report_.path), page);
}
