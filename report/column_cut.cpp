#include "column_cut.h"

#include <algorithm>
#include <charconv>

namespace pimlai {

namespace {

std::string_view trimmed(std::string_view text) noexcept
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<std::int64_t> columnNumber(std::string_view digits)
{
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || stop != end || value < 1)
        return std::nullopt;
    return value;
}

std::string rangeText(const ColumnRange& column)
{
    return "\"" + column.name + "\" " + std::to_string(column.first) + "-"
        + std::to_string(column.last);
}

} // namespace

std::optional<ColumnType> parseColumnType(std::string_view text)
{
    if (text == "text")
        return ColumnType::Text;
    if (text == "number")
        return ColumnType::Number;
    if (text == "date")
        return ColumnType::Date;
    return std::nullopt;
}

const char* columnTypeName(ColumnType type) noexcept
{
    switch (type) {
    case ColumnType::Number:
        return "number";
    case ColumnType::Date:
        return "date";
    case ColumnType::Text:
        break;
    }
    return "text";
}

std::optional<std::vector<ColumnRange>> parseColumnRanges(std::string_view text, std::string& error)
{
    std::vector<ColumnRange> columns;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t comma = text.find(',', at);
        if (comma == std::string_view::npos)
            comma = text.size();
        const std::string_view item = trimmed(text.substr(at, comma - at));
        at = comma + 1;

        const std::size_t colon = item.find(':');
        ColumnRange column;
        column.name = std::string(trimmed(item.substr(0, colon)));
        if (column.name.empty()) {
            error = "a column has an empty name in \"" + std::string(item) + "\"";
            return std::nullopt;
        }
        const std::string_view rest
            = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        const std::size_t typeColon = rest.find(':');
        const std::string_view range = trimmed(rest.substr(0, typeColon));
        const std::size_t dash = range.find('-');
        const std::optional<std::int64_t> first
            = dash == std::string_view::npos ? std::nullopt : columnNumber(range.substr(0, dash));
        const std::optional<std::int64_t> last
            = dash == std::string_view::npos ? std::nullopt : columnNumber(range.substr(dash + 1));
        if (!first || !last || *last < *first) {
            error = "bad range \"" + std::string(range) + "\" for \"" + column.name
                + "\": give FROM-TO with 1 <= FROM <= TO";
            return std::nullopt;
        }
        column.first = *first;
        column.last = *last;
        if (typeColon != std::string_view::npos) {
            const std::string_view typeName = trimmed(rest.substr(typeColon + 1));
            const std::optional<ColumnType> type = parseColumnType(typeName);
            if (!type) {
                error = "bad type \"" + std::string(typeName) + "\" for \"" + column.name
                    + "\": give text, number or date";
                return std::nullopt;
            }
            column.type = *type;
        }
        for (const ColumnRange& other : columns) {
            if (other.name == column.name) {
                error = "the name \"" + column.name + "\" is given twice";
                return std::nullopt;
            }
            if (other.first <= column.last && column.first <= other.last) {
                error = "the ranges " + rangeText(other) + " and " + rangeText(column) + " overlap";
                return std::nullopt;
            }
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

std::int64_t displayWidth(std::string_view line) noexcept
{
    return forEachDisplayColumn(line, [](std::string_view, std::int64_t) {});
}

ColumnCutter::ColumnCutter(std::span<const ColumnRange> columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        ranges_.push_back({ columns[i].first, columns[i].last, i });
    std::sort(ranges_.begin(), ranges_.end(),
        [](const Range& a, const Range& b) { return a.first < b.first; });
}

void ColumnCutter::cut(std::string_view line, std::vector<std::string>& cells) const
{
    cells.resize(ranges_.size());
    for (std::string& cell : cells)
        cell.clear();
    if (ranges_.empty())
        return;
    // Columns only grow along a line (a mark repeats the one before), so the range a character
    // falls in is found by walking the ranges once.
    std::size_t range = 0;
    std::string* cell = nullptr;
    std::int64_t cellLast = -1;
    forEachDisplayColumn(line, [&](std::string_view bytes, std::int64_t column) {
        if (column > cellLast) {
            while (range < ranges_.size() && ranges_[range].last < column)
                ++range;
            if (range == ranges_.size() || ranges_[range].first > column) {
                cell = nullptr;
                // Nothing to keep up to the next range's start.
                cellLast = range == ranges_.size() ? INT64_MAX : ranges_[range].first - 1;
                return;
            }
            cell = &cells[ranges_[range].cell];
            cellLast = ranges_[range].last;
        }
        if (cell && !(cell->empty() && bytes == " "))
            cell->append(bytes);
    });
    for (std::string& text : cells) {
        const std::size_t end = text.find_last_not_of(' ');
        text.resize(end == std::string::npos ? 0 : end + 1);
    }
}

} // namespace pimlai
