#include "sheet_plan.h"

#include "platform/native_name.h"
#include "report/io_error.h"
#include "report/line_text.h"
#include "report/page_reader.h"
#include "report/report_file.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <utility>

namespace pimlai {

namespace {

// Goes through the lines of one page of the job the way the printer text device places them:
// draw(row, piece) for every piece drawn, rows counted from the top of the page's first sheet.
// Returns the last row drawn on, or -1 when the page draws nothing. Stops once the rows up to
// lastRowWanted are placed, or when stop is set; a line of any length is read a part at a time,
// so drawing the first sheets of a page that is one enormous line reads only its start.
int placePage(ReportFile& report, const PageIndex& index, PageRange range, int page,
    CompensationWidth width, const EncodingInUse& inUse, int columns,
    const std::function<void(int, const QString&)>& draw,
    int lastRowWanted = std::numeric_limits<int>::max(), const std::atomic<bool>* stop = nullptr)
{
    // The last byte read carries over from page to page within a job; only an empty page at the
    // very end of the report tells the difference.
    unsigned char lastByte = page == range.first ? 0 : kFormFeed;
    report.seek(pageTextOffset(index, page, inUse));
    int row = 0;
    int lastDrawn = -1;
    LinePieceStream pieces(columns);
    const auto place = [&](int piece, const QString& text) {
        if (draw)
            draw(row + piece, text);
        lastDrawn = row + piece;
    };
    std::string line;
    std::string compensated;
    for (;;) {
        bool ended = readPageLinePart(report, lastByte, line, kLinePartBytes);
        LineCompensator compensator(width, inUse.encoding);
        for (;;) {
            const std::size_t end = ended ? line.size() : linePartEnd(line, inUse.encoding);
            compensator.feed(std::string_view(line).substr(0, end), compensated);
            const std::u16string text = decodeLine(compensated, inUse.encoding);
            pieces.add(QStringView(text.data(), qsizetype(text.size())), place);
            line.erase(0, end);
            if (ended)
                break;
            if (lastDrawn > lastRowWanted || (stop && *stop))
                return lastDrawn;
            ended = appendPageLine(report, lastByte, line, kLinePartBytes);
        }
        row += std::max(pieces.finish(place), 1);
        if (pageEnded(report, lastByte) || row > lastRowWanted || (stop && *stop))
            break;
    }
    return lastDrawn;
}

} // namespace

SheetPlan::SheetPlan(
    const OpenReport& report, PageRange range, CompensationWidth width, PageLayout layout)
    : report_(report)
    , range_(range)
    , width_(width)
    , layout_(std::move(layout))
    , lastShown_(range.last)
{
    firstSheet_.reserve(std::size_t(std::max(0, range_.last - range_.first + 1)) + 1);
}

void SheetPlan::startCounting()
{
    // All of it in the background: a single page may be one line of hundreds of megabytes.
    if (std::exchange(counting_, true))
        return;
    counter_.start([this](const BackgroundTask::Control& control) { count(control); });
}

SheetPlan::~SheetPlan() = default;

void SheetPlan::count(const BackgroundTask::Control& control)
{
    const int perSheet = layout_.linesPerSheet();
    const int columns = layout_.columnsPerLine();
    const std::atomic<bool>& stop = control.stopFlag();
    // Often enough for the count on screen to move smoothly, rarely enough to cost nothing.
    constexpr auto kNoticeInterval = std::chrono::milliseconds(100);
    auto lastNotice = std::chrono::steady_clock::now();
    try {
        ReportFile report(report_.path);
        if (report_.index.identity)
            report.expectIdentity(*report_.index.identity);
        for (int page = range_.first; page <= range_.last && !stop; ++page) {
            const int lastRow = placePage(report, report_.index, range_, page, width_,
                report_.inUse, columns, nullptr, std::numeric_limits<int>::max(), &stop);
            if (stop)
                return;
            const int sheets = lastRow < 0 ? 1 : lastRow / perSheet + 1;
            {
                const std::lock_guard lock(mutex_);
                firstSheet_.push_back(firstSheet_.back() + sheets);
            }
            // The first page at once: its sheets are the first the preview shows.
            const auto now = std::chrono::steady_clock::now();
            if (page == range_.first || now - lastNotice >= kNoticeInterval) {
                control.post([this] { emit counted(); });
                lastNotice = now;
            }
        }
    } catch (const IoError& error) {
        {
            const std::lock_guard lock(mutex_);
            error_ = ioErrorText(error);
        }
        control.finish([this] { emit counted(); });
        return;
    }
    if (stop)
        return;
    {
        const std::lock_guard lock(mutex_);
        complete_ = true;
    }
    control.finish([this] { emit counted(); });
}

int SheetPlan::shownSheets() const
{
    const std::size_t shownPages = std::size_t(std::max(0, lastShown_ - range_.first + 1));
    return firstSheet_[std::min(shownPages, firstSheet_.size() - 1)];
}

int SheetPlan::countedSheets() const
{
    const std::lock_guard lock(mutex_);
    return shownSheets();
}

bool SheetPlan::isComplete() const
{
    const std::lock_guard lock(mutex_);
    return complete_ && lastShown_ >= range_.last;
}

QString SheetPlan::error() const
{
    const std::lock_guard lock(mutex_);
    return error_;
}

void SheetPlan::waitUntilComplete()
{
    startCounting();
    counter_.join();
}

void SheetPlan::showThrough(int page)
{
    const std::lock_guard lock(mutex_);
    lastShown_ = page;
}

int SheetPlan::pageOfSheet(int sheet) const
{
    const std::lock_guard lock(mutex_);
    if (sheet < 0 || sheet >= shownSheets())
        return 0;
    const auto after = std::upper_bound(firstSheet_.begin(), firstSheet_.end(), sheet);
    return range_.first + int(after - firstSheet_.begin()) - 1;
}

std::optional<int> SheetPlan::firstSheetOfPage(int page) const
{
    const std::lock_guard lock(mutex_);
    const long long at = static_cast<long long>(page) - range_.first;
    if (page < range_.first || page > std::min(range_.last, lastShown_)
        || at + 1 >= static_cast<long long>(firstSheet_.size()))
        return std::nullopt;
    return firstSheet_[std::size_t(at)];
}

bool SheetPlan::drawSheet(QPainter& painter, int sheet) const
{
    const int page = pageOfSheet(sheet);
    if (page == 0)
        return false;
    int first = 0;
    {
        const std::lock_guard lock(mutex_);
        first = firstSheet_[std::size_t(page - range_.first)];
    }
    const int perSheet = layout_.linesPerSheet();
    const int wanted = sheet - first;
    ReportFile report(report_.path);
    if (report_.index.identity)
        report.expectIdentity(*report_.index.identity);
    placePage(
        report, report_.index, range_, page, width_, report_.inUse, layout_.columnsPerLine(),
        [&](int row, const QString& piece) {
            if (row / perSheet == wanted)
                layout_.drawLine(painter, row % perSheet, piece);
        },
        (wanted + 1) * perSheet - 1);
    return true;
}

} // namespace pimlai
