#include "report_mining.h"

#include "report/cell_reading.h"
#include "report/column_guess.h"
#include "report/line_text.h"
#include "report/page_reader.h"
#include "report/vector_state.h"

namespace pimlai {

namespace {

// forEachRepairedLine with the visitor called straight, for the export's own loop.
template <class Visit>
void visitRepairedLines(
    ReportFile& report, const PageIndex& index, const MiningSource& source, Visit&& visit)
{
    const MiningPages pages = source.pages;
    if (pages.last < pages.first)
        return;
    if (index.identity)
        report.expectIdentity(*index.identity);
    const ReportEncoding encoding = source.inUse.encoding;
    report.seek(pageTextOffset(index, pages.first, source.inUse));
    unsigned char lastByte = 0;
    std::string line;
    std::string compensated;
    // The UTF-8 of a code page 874 line, in room kept from line to line (grown, never cleared).
    std::string room;
    std::string repaired;
    for (int page = pages.first;; ++page) {
        const bool startsAtEnd = report.eof();
        for (std::int64_t number = 1;; ++number) {
            ReadPageLine(report, lastByte, line);
            compensateLine(line, source.width, encoding, compensated);
            std::string_view text;
            if (encoding != ReportEncoding::Utf8) {
                // As lineToUtf8 would give it.
                if (room.size() < 3 * compensated.size() + 1)
                    room.resize(3 * compensated.size() + 1);
                text = std::string_view(room.data(),
                    static_cast<std::size_t>(
                        putCp874AsUtf8(room.data(), compensated) - room.data()));
            } else if (isValidUtf8(compensated)) {
                text = compensated;
            } else {
                repaired = repairUtf8(compensated);
                text = repaired;
            }
            if (!visit(page, number, text))
                return;
            if (pageEnded(report, lastByte))
                break;
        }
        if (page == pages.last || startsAtEnd || lastByte != kFormFeed)
            return;
    }
}

} // namespace

void forEachRepairedLine(ReportFile& report, const PageIndex& index, const MiningSource& source,
    const std::function<bool(int page, std::int64_t line, std::string_view text)>& visit)
{
    visitRepairedLines(report, index, source, visit);
}

std::vector<std::string> firstRepairedLines(
    ReportFile& report, const PageIndex& index, const MiningSource& source, std::size_t maxLines)
{
    std::vector<std::string> lines;
    if (maxLines == 0)
        return lines;
    forEachRepairedLine(report, index, source, [&](int, std::int64_t, std::string_view text) {
        lines.emplace_back(text);
        return lines.size() < maxLines;
    });
    return lines;
}

std::vector<SheetColumn> sheetColumns(const MiningPlan& plan)
{
    std::vector<SheetColumn> columns;
    for (const CarriedColumn& carried : plan.carried)
        columns.push_back({ carried.name, ColumnType::Text });
    for (const ColumnRange& range : plan.columns)
        columns.push_back({ range.name, range.type });
    return columns;
}

MiningResult mineReport(ReportFile& report, const PageIndex& index, const MiningSource& source,
    const MiningPlan& plan, SheetWriter& writer, const std::function<bool()>& stop,
    const std::function<void(int page)>& pageStarted)
{
    writer.begin(sheetColumns(plan));
    clearUpperVectorHalves();
    MiningResult result;
    const ColumnCutter cutter(plan.columns);
    const bool values = writer.wantsValues();
    const std::size_t carriedCount = plan.carried.size();
    std::vector<std::string> carried(carriedCount);
    std::vector<std::string_view> cells;
    std::vector<std::string> plain(plan.columns.size());
    std::vector<NumberCell> numbers(plan.columns.size());
    std::vector<SheetCell> row(carriedCount + plan.columns.size());
    visitRepairedLines(
        report, index, source, [&](int page, std::int64_t number, std::string_view text) {
            if (stop && stop()) {
                result.stopped = true;
                return false;
            }
            if (number == 1 && pageStarted) {
                pageStarted(page);
                clearUpperVectorHalves();
            }
            for (std::size_t i = 0; i < carriedCount; ++i) {
                if (const auto group = plan.carried[i].pattern->firstGroup(text)) {
                    const std::size_t first = group->find_first_not_of(' ');
                    carried[i] = first == std::string_view::npos
                        ? std::string()
                        : std::string(
                            group->substr(first, group->find_last_not_of(' ') - first + 1));
                }
            }
            if (plan.records ? !plan.records->matches(text) : lineShape(text) != plan.rowShape)
                return true;
            for (std::size_t i = 0; i < carriedCount; ++i)
                row[i] = carried[i].empty() ? SheetCell {}
                                            : SheetCell { SheetCell::Kind::Text, carried[i], 0 };
            cutter.cut(text, cells);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                SheetCell& cell = row[carriedCount + c];
                const std::string_view content = cells[c];
                cell = SheetCell { SheetCell::Kind::Text, content, 0 };
                if (content.empty()) {
                    cell.kind = SheetCell::Kind::Empty;
                    continue;
                }
                switch (plan.columns[c].type) {
                case ColumnType::Text:
                    break;
                case ColumnType::Number:
                    if (values ? readNumber(content, numbers[c])
                               : readNumberText(content, numbers[c]))
                        cell = SheetCell { SheetCell::Kind::Number, numbers[c].plain,
                            numbers[c].value };
                    break;
                case ColumnType::Date:
                    if (const auto d = readDate(content)) {
                        isoDate(*d, plain[c]);
                        cell = SheetCell { SheetCell::Kind::Date, plain[c],
                            values ? static_cast<double>(spreadsheetDay(*d)) : 0.0 };
                    }
                    break;
                }
                if (cell.kind == SheetCell::Kind::Text
                    && plan.columns[c].type != ColumnType::Text) {
                    ++result.badCells;
                    if (result.firstBadCells.size() < kBadCellsNamed
                        && (result.firstBadCells.empty() || result.firstBadCells.back().page != page
                            || result.firstBadCells.back().line != number))
                        result.firstBadCells.push_back({ page, number });
                }
            }
            writer.writeRow(row);
            ++result.rows;
            return true;
        });
    return result;
}

} // namespace pimlai
