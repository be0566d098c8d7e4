#pragma once

#include "platform/background_task.h"
#include "platform/page_layout.h"
#include "printing/print_job.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/open_report.h"
#include "report/page_index.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QPainter;

namespace pimlai {

// The sheets a print job would produce for a range of pages, as the printer text device feeds
// them: each report page starts a sheet, a page longer than a sheet goes on over the next ones,
// and a line wider than the sheet continues on the next line. It draws any one sheet without
// drawing the ones before it: a preview opens on a report of hundreds of thousands of pages as
// fast as on a short one. Where each page's sheets start is counted in the background, reading
// the pages in order; a sheet can be drawn as soon as its page is counted.
class SheetPlan : public QObject {
    Q_OBJECT
public:
    // report must outlive the plan; its pages are read in the encoding it was opened in.
    SheetPlan(
        const OpenReport& report, PageRange range, CompensationWidth width, PageLayout layout);
    ~SheetPlan() override;
    SheetPlan(const SheetPlan&) = delete;
    SheetPlan& operator=(const SheetPlan&) = delete;

    const PageLayout& layout() const { return layout_; }
    PageRange range() const { return range_; }

    // The sheets of the pages counted so far; the job's total once isComplete().
    int countedSheets() const;
    bool isComplete() const;
    // Why counting stopped early (the report could not be read), or empty.
    QString error() const;
    // Starts counting the pages in the background; nothing is counted before. counted() tells
    // of the pages counted since, now and then and once at the end.
    void startCounting();
    // Blocks until every page is counted (tests, benchmarks).
    void waitUntilComplete();
    // Holds back the sheets of the pages after `page`: they are left out of countedSheets(),
    // pageOfSheet() and drawSheet(), and the plan is not complete, until a later page is given.
    // For a layout fitted to the pages measured so far, whose pages after those may not fit it.
    // Every page is shown unless this is called.
    void showThrough(int page);

    // The report page whose sheets include sheet (from 0), or 0 when not counted yet.
    int pageOfSheet(int sheet) const;
    // The first sheet (from 0) of a page of the range, once that page is counted.
    std::optional<int> firstSheetOfPage(int page) const;
    // Draws sheet (from 0) of the job on a painter set up as PageLayout::drawLine expects.
    // Returns false when that sheet is not counted yet. Throws IoError when the report cannot be
    // read.
    bool drawSheet(QPainter& painter, int sheet) const;

signals:
    // More pages have been counted, or counting has ended.
    void counted();

private:
    // Counts the sheets of the range's pages.
    void count(const BackgroundTask::Control& control);
    // The sheets of the pages counted and shown; the mutex is held.
    int shownSheets() const;

    const OpenReport& report_;
    const PageRange range_;
    const CompensationWidth width_;
    const PageLayout layout_;

    mutable std::mutex mutex_;
    // The first sheet of each counted page, and one past the last sheet at the end.
    std::vector<int> firstSheet_ { 0 };
    bool complete_ = false;
    QString error_;
    int lastShown_;
    bool counting_ = false;
    // Last: it ends the counting before the members counting uses go.
    BackgroundTask counter_ { this, QStringLiteral("SheetCounter") };
};

} // namespace pimlai
