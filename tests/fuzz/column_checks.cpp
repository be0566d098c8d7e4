// The export's cutting of lines into cells, and its reading of numbers and dates.

#include "fuzz_report.h"

#include "report/cell_reading.h"
#include "report/column_cut.h"
#include "report/column_guess.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/line_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

namespace {

// The lines cut: a few lines in a row from one picked from the input, of each its first bytes,
// read and repaired in an encoding picked for the input, or as they are. Cutting a line and
// reading every cell as a number and a date is the costliest check for each byte, so the lines
// are bounded and each is cut one way.
constexpr std::size_t kMostLines = 4;
constexpr std::size_t kMostLineBytes = 128;

} // namespace

namespace {

std::string trimmedSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

} // namespace

// The lines, repaired in either encoding or as read, are cut into columns made from the input's own
// bytes, into the columns guessed from all of them, or into one range over the whole line: every
// row has every column, the one range gives the line itself, and each cell's number reads back the
// same from its plain form.
void checkColumns(const FuzzReport& report, const Pages& pages)
{
    const std::uint8_t* const data = report.data;
    const std::size_t size = report.bytes.size();
    std::vector<pimlai::ColumnRange> ranges;
    std::int64_t next = 1;
    for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
        const std::int64_t first = next + data[i] % 8;
        const std::int64_t last = first + data[i + 1] % 24;
        ranges.push_back({ "c" + std::to_string(i), first, last, pimlai::ColumnType::Text });
        next = last + 1;
    }
    const std::vector<pimlai::ColumnRange> whole { { "all", 1, INT64_MAX,
        pimlai::ColumnType::Text } };
    std::vector<std::string_view> all;
    for (const auto& page : pages) {
        for (const std::string& raw : page)
            all.push_back(std::string_view(raw).substr(0, kMostLineBytes));
    }
    // The lines as the export reads a report in one encoding or the other, or as bytes that may
    // be no UTF-8 at all.
    const std::size_t form = pick(report.seed, 6, 3);
    const auto encoding = form == 0 ? pimlai::ReportEncoding::Cp874 : pimlai::ReportEncoding::Utf8;
    const std::size_t first = pick(report.seed, 5, all.size());
    std::vector<std::string> lines;
    for (std::size_t i = first; i < all.size() && i < first + kMostLines; ++i) {
        lines.push_back(form == 2 ? std::string(all[i])
                                  : pimlai::lineToUtf8(pimlai::compensateLine(all[i],
                                                           pimlai::kCompensationDefault, encoding),
                                      encoding));
    }
    std::vector<pimlai::ColumnRange> guessed;
    if (const auto guess = pimlai::guessColumns(lines))
        guessed = guess->columns;
    const pimlai::ColumnCutter cutter(ranges);
    const pimlai::ColumnCutter wholeCutter(whole);
    const pimlai::ColumnCutter guessCutter(guessed);
    // Each line is cut one of the three ways, picked for the line.
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t way = pick(report.seed, 32 + i, 3);
        if (way == 0) {
            wholeCutter.cut(line, cells);
            require(cells.size() == 1 && cells[0] == trimmedSpaces(line),
                "one range over all is the line");
            continue;
        }
        const pimlai::ColumnCutter& columns = way == 1 ? cutter : guessCutter;
        columns.cut(line, cells);
        require(cells.size() == (way == 1 ? ranges.size() : guessed.size()),
            "every row has every column");
        for (const std::string& cell : cells) {
            require(cell == trimmedSpaces(cell), "cells are trimmed");
            if (const auto number = pimlai::readNumber(cell)) {
                const auto again = pimlai::readNumber(number->plain);
                require(again && again->plain == number->plain, "a plain number reads back");
            }
            if (const auto date = pimlai::readDate(cell))
                require(pimlai::isoDate(*date).size() == 10 && pimlai::spreadsheetDay(*date) > 0,
                    "a date is a spreadsheet day");
        }
    }
}

} // namespace fuzz
