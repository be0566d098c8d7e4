#pragma once

#include "export/record_pattern.h"
#include "export/sheet_writer.h"
#include "report/column_cut.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/page_index.h"
#include "report/report_file.h"

#include <cstdint>
#include <functional>
#include <memory>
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
// that matched pattern, on this page or before, fills column name of every following row.
struct CarriedColumn {
    std::string name;
    std::shared_ptr<const RecordPattern> pattern;
};

// What makes a row and what its cells are.
struct MiningPlan {
    // The carried columns come first in each row, then these.
    std::vector<CarriedColumn> carried;
    std::vector<ColumnRange> columns;
    // The lines that are rows: those records matches, or when there is no pattern those of
    // rowShape (see guessColumns).
    std::shared_ptr<const RecordPattern> records;
    std::string rowShape;
};

// A cell of a number or date column that did not read as one: page and line.
struct CellPlace {
    int page = 0;
    std::int64_t line = 0;
};

struct MiningResult {
    std::int64_t rows = 0;
    // Cells of number and date columns kept as text, and the first few of them.
    std::int64_t badCells = 0;
    std::vector<CellPlace> firstBadCells;
    // The stop request ended the job early.
    bool stopped = false;
};

inline constexpr std::size_t kBadCellsNamed = 5;

// The sheet's columns: the carried ones, then the cut ones.
std::vector<SheetColumn> sheetColumns(const MiningPlan& plan);

// The lines columns are found from (guessColumns) and ranges checked against: a listing shows
// its shape long before this, and a large report need not be read twice.
inline constexpr std::size_t kColumnSampleLines = 5000;

// Writes the header and the rows of the pages to writer (finish() is left to the caller, who
// may throw the output away when no row came). stop is asked before every line; pageStarted,
// when given, is told the number of each page as its first line is read. Throws what
// forEachRepairedLine and the writer throw.
MiningResult mineReport(ReportFile& report, const PageIndex& index, const MiningSource& source,
    const MiningPlan& plan, SheetWriter& writer, const std::function<bool()>& stop = {},
    const std::function<void(int page)>& pageStarted = {});

} // namespace pimlai
