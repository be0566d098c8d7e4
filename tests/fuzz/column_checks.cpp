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

// The lines cut, as read and repaired in both encodings. Each is cut three ways and every cell
// read as a number and a date, the costliest check for each byte, so only a report's first lines
// are cut.
constexpr std::size_t kMostLines = 3 * 8;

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

// Every line, repaired in both encodings, is cut into columns made from the input's own bytes
// and into the columns guessed from all of them: every row has every column, one range over the
// whole line gives the line itself, and each cell's number reads back the same from its plain form.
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
    std::vector<std::string> lines;
    for (const auto& page : pages) {
        for (const std::string& raw : page) {
            if (lines.size() >= kMostLines)
                break;
            for (const auto encoding :
                { pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8 })
                lines.push_back(pimlai::lineToUtf8(
                    pimlai::compensateLine(raw, pimlai::kCompensationDefault, encoding), encoding));
            lines.push_back(raw); // as bytes that may be no UTF-8 at all
        }
    }
    std::vector<pimlai::ColumnRange> guessed;
    if (const auto guess = pimlai::guessColumns(lines))
        guessed = guess->columns;
    const pimlai::ColumnCutter cutter(ranges);
    const pimlai::ColumnCutter wholeCutter(whole);
    const pimlai::ColumnCutter guessCutter(guessed);
    std::vector<std::string> cells;
    for (const std::string& line : lines) {
        wholeCutter.cut(line, cells);
        require(
            cells.size() == 1 && cells[0] == trimmedSpaces(line), "one range over all is the line");
        for (const auto* columns : { &cutter, &guessCutter }) {
            columns->cut(line, cells);
            require(cells.size() == (columns == &cutter ? ranges.size() : guessed.size()),
                "every row has every column");
            for (const std::string& cell : cells) {
                require(cell == trimmedSpaces(cell), "cells are trimmed");
                if (const auto number = pimlai::readNumber(cell)) {
                    const auto again = pimlai::readNumber(number->plain);
                    require(again && again->plain == number->plain, "a plain number reads back");
                }
                if (const auto date = pimlai::readDate(cell))
                    require(
                        pimlai::isoDate(*date).size() == 10 && pimlai::spreadsheetDay(*date) > 0,
                        "a date is a spreadsheet day");
            }
        }
    }
}

} // namespace fuzz
