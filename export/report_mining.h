#pragma once

#include "export/sheet_writer.h"
#include "report/column_cut.h"
#include "report/compensation.h"
#include "report/compiled_pattern.h"
#include "report/encoding.h"
#include "report/page_index.h"
#include "report/report_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pimlai {

// The pages a job reads: first to last; a last page past the report's end stops at its end.
struct MiningPages {
    int first = 1;
    int last = kAllPages;
};

// How a report is read: in which encoding, with which compensation, and which pages.
struct MiningSource {
    EncodingInUse inUse;
    CompensationWidth width = kCompensationDefault;
    MiningPages pages;
};

// Calls visit(page, line, text) for each line of the pages, text being the repaired line as
// UTF-8 (a bad sequence as U+FFFD) and line its number on its page (1-based); visit returns
// false to stop. Throws IoError when the report cannot be read, ReportChanged when it is no
// longer the one index was scanned from.
void forEachRepairedLine(ReportFile& report, const PageIndex& index, const MiningSource& source,
    const std::function<bool(int page, std::int64_t line, std::string_view text)>& visit);

// Up to maxLines repaired lines from the start of the pages, for finding columns and checking
// ranges against the lines.
std::vector<std::string> firstRepairedLines(
    ReportFile& report, const PageIndex& index, const MiningSource& source, std::size_t maxLines);

// A heading printed once above its rows (a branch, an account): the first group of the last line
// that matched pattern, on this page or before (before the first page exported too), fills
// column name of every following row.
struct CarriedColumn {
    std::string name;
    std::shared_ptr<const CompiledPattern> pattern;
};

// What makes a row and what its cells are.
struct MiningPlan {
    // The carried columns come first in each row, then these.
    std::vector<CarriedColumn> carried;
    std::vector<ColumnRange> columns;
    // The lines that are rows: those records matches, or when there is no pattern those of
    // rowShape (see guessColumns).
    std::shared_ptr<const CompiledPattern> records;
    std::string rowShape;
    // Lines that print the report's own totals, checked against the rows (see MiningResult);
    // such a line is never a row. None: no check.
    std::shared_ptr<const CompiledPattern> totals;
};

// The total lines a check of totals takes when none are given: those that start, after spaces,
// with one of the words reports put before a total, in either case.
inline constexpr const char* kDefaultTotalsPattern
    = "(?i)^\\s*(?:รวมทั้งสิ้น|ยอดรวม|รวม|Total|Sub-total|Grand total)";

// A figure of a total line that is not the sum of its column's rows since the last total line of
// the same label: both as text, the sum with the printed figure's decimals and separators.
struct TotalDifference {
    int page = 0;
    std::int64_t line = 0;
    std::size_t column = 0;
    std::string printed;
    std::string sum;
};

// A cell of a number or date column that did not read as one: page and line.
struct CellPlace {
    int page = 0;
    std::int64_t line = 0;
};

// A value that ran over the edge of its column's range: page, line and the column (its index in
// MiningPlan::columns).
struct SpillPlace {
    int page = 0;
    std::int64_t line = 0;
    std::size_t column = 0;
};

struct MiningResult {
    std::int64_t rows = 0;
    // Values that ran over an edge of their column's range, and the first few of them. Such a
    // cell holds the whole value when no other column takes a part of it, and is cut otherwise.
    std::int64_t spills = 0;
    std::vector<SpillPlace> firstSpills;
    // The check of totals: the total lines, those whose every figure agreed, the figures
    // compared, the differences, and the total lines that could not be checked (their label
    // first met with no row before them, or no figure in a number column).
    std::int64_t totalLines = 0;
    std::int64_t agreeingTotalLines = 0;
    std::int64_t totalFigures = 0;
    std::vector<TotalDifference> totalDifferences;
    std::vector<CellPlace> uncheckedTotals;
    // Cells of number and date columns kept as text, and the first few of them.
    std::int64_t badCells = 0;
    std::vector<CellPlace> firstBadCells;
    // The stop request ended the job early.
    bool stopped = false;
};

inline constexpr std::size_t kBadCellsNamed = 5;

// A pattern of the plan reached one of PCRE2's limits on a line (see PatternLimitError): the line
// could be neither taken nor left, so the export ends there. which is "records" or
// "carry.NAME"; limit names the limit and its value.
class MiningPatternLimit : public std::runtime_error {
public:
    MiningPatternLimit(std::string which, int page, std::int64_t line, std::string limit);
    const std::string& which() const noexcept { return which_; }
    int page() const noexcept { return page_; }
    std::int64_t line() const noexcept { return line_; }
    const std::string& limit() const noexcept { return limit_; }

private:
    std::string which_;
    int page_;
    std::int64_t line_;
    std::string limit_;
};

// The sheet's columns: the carried ones, then the cut ones.
std::vector<SheetColumn> sheetColumns(const MiningPlan& plan);

// The lines columns are found from (guessColumns) and ranges checked against: a listing shows
// its shape long before this, and a large report need not be read twice.
inline constexpr std::size_t kColumnSampleLines = 5000;

// Writes the header and the rows of the pages to writer (finish() is left to the caller, who
// may throw the output away when no row came). stop is asked before every line; pageStarted,
// when given, is told the number of each page as its first line is read. Throws what
// forEachRepairedLine and the writer throw, and MiningPatternLimit.
MiningResult mineReport(ReportFile& report, const PageIndex& index, const MiningSource& source,
    const MiningPlan& plan, SheetWriter& writer, const std::function<bool()>& stop = {},
    const std::function<void(int page)>& pageStarted = {});

} // namespace pimlai
