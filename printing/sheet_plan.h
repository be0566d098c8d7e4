#pragma once

#include "platform/page_layout.h"
#include "printing/print_job.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/page_index.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QPainter;

namespace pimlai {

// The sheets a print job would produce for a range of pages, as the printer text device feeds
// them: each report page starts a sheet, a page longer than a sheet goes on over the next ones,
// and a line wider than the sheet continues on the next line. It draws any one sheet without
// drawing the ones before it: a preview opens on a report of hundreds of thousands of pages as
// fast as on a short one. Where each page's sheets start is counted by a worker thread, which
// reads the pages in order; a sheet can be drawn as soon as its page is counted.
class SheetPlan {
public:
    // index must outlive the plan. The report is read in inUse, the encoding it was opened in.
    SheetPlan(std::string reportFileName, const PageIndex& index, PageRange range,
        CompensationWidth width, PageLayout layout, const EncodingInUse& inUse = {});
    ~SheetPlan();
    SheetPlan(const SheetPlan&) = delete;
    SheetPlan& operator=(const SheetPlan&) = delete;

    const PageLayout& layout() const { return layout_; }
    PageRange range() const { return range_; }

    // The sheets of the pages counted so far; the job's total once isComplete().
    int countedSheets() const;
    bool isComplete() const;
    // Why counting stopped early (the report could not be read), or empty.
    QString error() const;
    // Starts counting the pages in the background; nothing is counted before.
    void startCounting();
    // Blocks until every page is counted (tests, benchmarks).
    void waitUntilComplete();

    // The report page whose sheets include sheet (from 0), or 0 when not counted yet.
    int pageOfSheet(int sheet) const;
    // The first sheet (from 0) of a page of the range, once that page is counted.
    std::optional<int> firstSheetOfPage(int page) const;
    // Draws sheet (from 0) of the job on a painter set up as PageLayout::drawLine expects.
    // Returns false when that sheet is not counted yet. Throws IoError when the report cannot be
    // read.
    bool drawSheet(QPainter& painter, int sheet) const;

private:
    // Counts the sheets of pages first to last; false when it stopped before last.
    bool count(int first, int last);

    const std::string reportFileName_;
    const PageIndex& index_;
    const PageRange range_;
    const CompensationWidth width_;
    const PageLayout layout_;
    const EncodingInUse inUse_;

    mutable std::mutex mutex_;
    // The first sheet of each counted page, and one past the last sheet at the end.
    std::vector<int> firstSheet_ { 0 };
    bool complete_ = false;
    QString error_;
    bool counting_ = false;
    std::atomic<bool> stop_ { false };
    std::thread counter_;
};

} // namespace pimlai
