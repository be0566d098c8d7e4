/*
 * Reads a range of a report's pages as repaired UTF-8 lines and turns the lines that are records
 * into rows for a SheetWriter. visitRepairedLines drives the work: it hands one line at a time to
 * a visitor, which returns false to end. mineReport first looks back before the range for carried
 * values, then tests a line for carry patterns, totals and records, in that order, and cuts a
 * record into cells. Cells are views into the line and into buffers that are reused, so a row must
 * be written before its visit ends. The writer is begun here but not finished.
 */
#include "report_mining.h"

#include "report/cell_reading.h"
#include "report/column_guess.h"
#include "report/line_text.h"
#include "report/page_reader.h"
#include "report/vector_state.h"

#include <algorithm>
#include <map>
#include <optional>

namespace pimlai {

namespace {

// forEachRepairedLine with the visitor called straight, for the export's own loop.
template <class Visit>
void visitRepairedLines(
    ReportFile& report, const PageIndex& index, const MiningSource& source, Visit&& visit)
{
    const MiningPages pages = source.pages;
    // The loop below compares page with pages.last only for equality, so a range that ends before
    // it starts has to be turned away here.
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
        // Asked before reading moves the position: a page that begins at the end of the file is
        // the last one whatever lastByte says.
        const bool startsAtEnd = report.eof();
        for (std::int64_t number = 1;; ++number) {
            ReadPageLine(report, lastByte, line);
            compensateLine(line, source.width, encoding, compensated);
            std::string_view text;
            // A code page 874 byte becomes at most three bytes of UTF-8, so 3n + 1 hold a line of
            // n bytes: 80 ask for 241.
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
            // text points into a buffer that a later line overwrites; a visitor copies what it
            // wants to keep.
            if (!visit(page, number, text))
                return;
            if (pageEnded(report, lastByte))
                break;
        }
        // A page whose last byte is no form feed has none after it, and from index.blankTail on no
        // further page is read.
        if (page == pages.last || startsAtEnd || lastByte != kFormFeed
            || report.position() >= index.blankTail)
            return;
    }
}

// The value a carried column's pattern takes from a line: its first group without the spaces
// around it; nothing when the line does not match. which names the pattern in an error.
std::optional<std::string> carriedValue(
    const CarriedColumn& column, std::string_view text, int page, std::int64_t line)
{
    std::optional<std::string_view> group;
    try {
        group = column.pattern->firstGroup(text);
    } catch (const PatternLimitError& error) {
        throw MiningPatternLimit("carry." + column.name, page, line, error.what());
    }
    // No match and an empty group are told apart: nothing leaves the value in force alone, while
    // an empty string replaces it.
    if (!group)
        return std::nullopt;
    const std::size_t first = group->find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::string();
    return std::string(group->substr(first, group->find_last_not_of(' ') - first + 1));
}

// The carried values in force where the pages begin: those of the last carry lines before them,
// read page by page backwards, only as far back as a value is still missing. False when stop
// asked to end.
bool carriedBefore(ReportFile& report, const PageIndex& index, const MiningSource& source,
    const MiningPlan& plan, std::vector<std::string>& carried, const std::function<bool()>& stop)
{
    const std::size_t count = plan.carried.size();
    std::vector<bool> known(count, false);
    std::size_t missing = count;
    std::vector<std::optional<std::string>> onPage(count);
    // Ends early once no value is missing; a pattern that matches nowhere before the range costs a
    // read back to page 1.
    for (int page = source.pages.first - 1; page >= 1 && missing > 0; --page) {
        MiningSource before = source;
        before.pages = { page, page };
        std::fill(onPage.begin(), onPage.end(), std::nullopt);
        bool stopped = false;
        visitRepairedLines(
            report, index, before, [&](int p, std::int64_t line, std::string_view text) {
                if (stop && stop()) {
                    stopped = true;
                    return false;
                }
                for (std::size_t i = 0; i < count; ++i) {
                    if (known[i])
                        continue;
                    if (std::optional<std::string> value
                        = carriedValue(plan.carried[i], text, p, line))
                        onPage[i] = std::move(value);
                }
                return true;
            });
        if (stopped)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!known[i] && onPage[i]) {
                carried[i] = std::move(*onPage[i]);
                known[i] = true;
                --missing;
            }
        }
    }
    return true;
}

// A cell that starts or ends inside a run of characters without a space (a value wider than
// its column's range) is told to spilled, with its column; it takes the whole run when no other
// cell holds a part of it, as when the run reaches into the spaces between two columns.
template <class Spilled>
void wholeValues(std::string_view line, std::vector<std::string_view>& cells, Spilled&& spilled)
{
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string_view cell = cells[c];
        if (cell.empty())
            continue;
        // Cells have to be views into line, since their place is found by pointer difference. The
        // search for spaces can go byte by byte, as a space byte is part of no longer UTF-8
        // character.
        auto start = static_cast<std::size_t>(cell.data() - line.data());
        std::size_t end = start + cell.size();
        if ((start == 0 || line[start - 1] == ' ') && (end == line.size() || line[end] == ' '))
            continue;
        spilled(c);
        while (start > 0 && line[start - 1] != ' ')
            --start;
        while (end < line.size() && line[end] != ' ')
            ++end;
        // Two parts of one run both stay as cut. With the run 123456 at bytes 3 to 9, a cell 1234
        // grows to 123456 if nothing else lies there, but keeps 1234 when the next cell holds 56.
        // The cell itself is told by its start.
        const bool alone = std::none_of(cells.begin(), cells.end(), [&](std::string_view other) {
            if (other.empty() || other.data() == cell.data())
                return false;
            const auto otherStart = static_cast<std::size_t>(other.data() - line.data());
            return otherStart < end && start < otherStart + other.size();
        });
        if (alone)
            cells[c] = line.substr(start, end - start);
    }
}

// Amounts summed exactly: in millionths, in 128 bits.
__extension__ typedef __int128 Millionths;
// The scale of Millionths as a count of digits; millionths and amountText both rest on it, so type
// and constant must change together.
constexpr int kSumDecimals = 6;

// A number's plain text (readNumber's NumberCell::plain) in millionths, and its decimals.
Millionths millionths(std::string_view plain, int& decimals)
{
    // plain may hold only a leading minus, ASCII digits and one point, for the digits are not
    // checked. -12.5 runs: the digits give 125 with one decimal kept, five more tens make
    // 12500000, and the sign goes on last.
    const bool negative = !plain.empty() && plain.front() == '-';
    Millionths value = 0;
    decimals = -1;
    int kept = 0;
    for (const char c : plain.substr(negative ? 1 : 0)) {
        if (c == '.') {
            decimals = 0;
            continue;
        }
        if (decimals >= 0) {
            ++decimals;
            if (decimals > kSumDecimals)
                continue;
            ++kept;
        }
        value = value * 10 + (c - '0');
    }
    decimals = std::max(decimals, 0);
    for (; kept < kSumDecimals; ++kept)
        value *= 10;
    return negative ? -value : value;
}

// value with decimals digits after the point (rounded half away from zero) and thousands
// separators, as reports print amounts.
std::string amountText(Millionths value, int decimals)
{
    const bool negative = value < 0;
    Millionths magnitude = negative ? -value : value;
    Millionths unit = 1;
    for (int i = decimals; i < kSumDecimals; ++i)
        unit *= 10;
    // Half a unit is added before the division. 1234.565 at 2 decimals is 1234565000 with unit
    // 10000, and comes to 123457, printed 1,234.57.
    magnitude = (magnitude + unit / 2) / unit;
    // Written backwards, then turned round.
    std::string text;
    int written = 0;
    // The loop goes on past the last digit until one stands before the point, so five hundredths
    // at 2 decimals give 0.05 and zero gives 0.00.
    do {
        if (decimals > 0 && written == decimals)
            text.push_back('.');
        else if (written > decimals && (written - decimals) % 3 == 0)
            text.push_back(',');
        text.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
        ++written;
    } while (magnitude > 0 || written <= decimals);
    // An amount rounded to zero loses its sign: -0.004 at 2 decimals is 0.00, which then equals a
    // printed 0.00 when check compares texts.
    if (negative && text.find_first_not_of("0.,") != std::string::npos)
        text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

// What names a total line's kind: its text before the first digit or gap of two spaces, so
// "รวมหน้านี้" and "รวมแผนก" are told apart and "Total dept 5" and "Total dept 6" are not.
std::string totalLabel(std::string_view line)
{
    // Only ASCII digits end the label. A line that is blank or begins with a digit has the empty
    // label, and such lines share it.
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    std::size_t end = first;
    while (end < line.size() && !(line[end] >= '0' && line[end] <= '9')
        && !(line[end] == ' ' && end + 1 < line.size() && line[end + 1] == ' '))
        ++end;
    while (end > first && line[end - 1] == ' ')
        --end;
    return std::string(line.substr(first, end - first));
}

// The running sums of the number columns, and where each label's last total line left them.
class TotalsCheck {
public:
    explicit TotalsCheck(const MiningPlan& plan)
        : plan_(plan)
        , sums_(plan.columns.size())
    {
    }

    void addRow(std::size_t column, std::string_view plain)
    {
        int decimals = 0;
        sums_[column] += millionths(plain, decimals);
    }

    // Sums run on without being reset; a label's figure is the growth since its own last line, so
    // page and grand totals can be mixed. Rows of 100 and 50, "Page total" 150, a row of 30, "Page
    // total" again: 180 - 150 = 30. "Grand total" then has no earlier line and is held against
    // 180.
    void check(std::string_view line, const std::vector<std::string_view>& cells, int page,
        std::int64_t number, MiningResult& result)
    {
        ++result.totalLines;
        const std::string label = totalLabel(line);
        const auto last = last_.find(label);
        // A new label before the first row has nothing to be compared with, as when the range
        // starts between the rows and their total.
        const bool unchecked = last == last_.end() && result.rows == 0;
        bool figures = false;
        bool agrees = true;
        for (std::size_t c = 0; c < cells.size() && !unchecked; ++c) {
            if (plan_.columns[c].type != ColumnType::Number || cells[c].empty()
                || !readNumber(cells[c], number_))
                continue;
            figures = true;
            ++result.totalFigures;
            int decimals = 0;
            const Millionths printed = millionths(number_.plain, decimals);
            const Millionths sum = sums_[c] - (last == last_.end() ? 0 : last->second[c]);
            // Both are rounded to the decimals printed before they are compared, so a sum of
            // 10.004 agrees with 10.00.
            if (amountText(sum, decimals) != amountText(printed, decimals)) {
                agrees = false;
                result.totalDifferences.push_back(
                    { page, number, c, std::string(cells[c]), amountText(sum, decimals) });
            }
        }
        if (unchecked || !figures)
            result.uncheckedTotals.push_back({ page, number });
        else if (agrees)
            ++result.agreeingTotalLines;
        // Kept after a difference too, so one wrong total does not make the next of its label
        // differ as well.
        last_[label] = sums_;
    }

private:
    const MiningPlan& plan_;
    std::vector<Millionths> sums_;
    std::map<std::string, std::vector<Millionths>> last_;
    NumberCell number_;
};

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
    // The visitor adds a line before it counts, so zero has to be answered here.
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
    // Carried columns come first; mineReport fills its row in the same order, and the two must
    // stay in step.
    for (const CarriedColumn& carried : plan.carried)
        columns.push_back({ carried.name, ColumnType::Text });
    for (const ColumnRange& range : plan.columns)
        columns.push_back({ range.name, range.type });
    return columns;
}

MiningPatternLimit::MiningPatternLimit(
    std::string which, int page, std::int64_t line, std::string limit)
    : std::runtime_error(which + ": the pattern reached " + limit + " at page:line "
        + std::to_string(page) + ":" + std::to_string(line))
    , which_(std::move(which))
    , page_(page)
    , line_(line)
    , limit_(std::move(limit))
{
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
    // One for each column: a cell views its text here until the row is written, and a shared
    // buffer would be overwritten by the next column.
    std::vector<std::string> plain(plan.columns.size());
    std::vector<NumberCell> numbers(plan.columns.size());
    std::vector<SheetCell> row(carriedCount + plan.columns.size());
    std::optional<TotalsCheck> totals;
    if (plan.totals)
        totals.emplace(plan);
    // This moves the report's position; the visit below seeks to the range again.
    if (carriedCount > 0 && !carriedBefore(report, index, source, plan, carried, stop)) {
        result.stopped = true;
        return result;
    }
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
            // Done before the line is sorted, since the value may stand on a heading that is no
            // record. A record that matches a carry pattern itself already gets the new value.
            for (std::size_t i = 0; i < carriedCount; ++i) {
                if (std::optional<std::string> value
                    = carriedValue(plan.carried[i], text, page, number))
                    carried[i] = std::move(*value);
            }
            if (plan.totals) {
                bool isTotal = false;
                try {
                    isTotal = plan.totals->matches(text);
                } catch (const PatternLimitError& error) {
                    throw MiningPatternLimit("check-totals", page, number, error.what());
                }
                // A total line is no row even if it fits the record test: taking it as one would
                // add its amount to the very sums it is checked against. Its spilled cells are not
                // counted in the result.
                if (isTotal) {
                    cutter.cut(text, cells);
                    wholeValues(text, cells, [](std::size_t) {});
                    totals->check(text, cells, page, number, result);
                    return true;
                }
            }
            bool isRow = false;
            try {
                isRow
                    = plan.records ? plan.records->matches(text) : lineShape(text) == plan.rowShape;
            } catch (const PatternLimitError& error) {
                throw MiningPatternLimit("records", page, number, error.what());
            }
            if (!isRow)
                return true;
            for (std::size_t i = 0; i < carriedCount; ++i)
                row[i] = carried[i].empty() ? SheetCell {}
                                            : SheetCell { SheetCell::Kind::Text, carried[i], 0 };
            cutter.cut(text, cells);
            wholeValues(text, cells, [&](std::size_t column) {
                ++result.spills;
                if (result.firstSpills.size() < kBadCellsNamed)
                    result.firstSpills.push_back({ page, number, column });
            });
            for (std::size_t c = 0; c < cells.size(); ++c) {
                SheetCell& cell = row[carriedCount + c];
                const std::string_view content = cells[c];
                // Starts as text, so a number or date that cannot be read keeps what the report
                // printed; the test after the switch knows it by that kind.
                cell = SheetCell { SheetCell::Kind::Text, content, 0 };
                if (content.empty()) {
                    cell.kind = SheetCell::Kind::Empty;
                    continue;
                }
                switch (plan.columns[c].type) {
                case ColumnType::Text:
                    break;
                case ColumnType::Number:
                    // A writer that takes only text, such as the CSV one, is spared the numeric
                    // value.
                    if (values ? readNumber(content, numbers[c])
                               : readNumberText(content, numbers[c])) {
                        cell = SheetCell { SheetCell::Kind::Number, numbers[c].plain,
                            numbers[c].value };
                        if (totals)
                            totals->addRow(c, numbers[c].plain);
                    }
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
                    // badCells counts cells, firstBadCells names lines: two bad cells on one line
                    // add 2 and one entry. Lines come in order, so looking at the last entry is
                    // enough.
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
