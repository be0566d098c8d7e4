#include "column_cut.h"

#include "repair_rule.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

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

std::string ColumnRangesError::message() const
{
    switch (kind) {
    case Kind::EmptyName:
        return "a column has an empty name in \"" + subject + "\"";
    case Kind::BadRange:
        return "bad range \"" + subject + "\" for \"" + column
            + "\": give FROM-TO with 1 <= FROM <= TO";
    case Kind::BadType:
        return "bad type \"" + subject + "\" for \"" + column + "\": give text, number or date";
    case Kind::NameTwice:
        return "the name \"" + subject + "\" is given twice";
    case Kind::Overlap:
        break;
    }
    return "the ranges " + subject + " and " + column + " overlap";
}

std::optional<std::vector<ColumnRange>> parseColumnRanges(
    std::string_view text, ColumnRangesError& error)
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
            error = { ColumnRangesError::Kind::EmptyName, std::string(item), {} };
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
            error = { ColumnRangesError::Kind::BadRange, std::string(range), column.name };
            return std::nullopt;
        }
        column.first = *first;
        column.last = *last;
        if (typeColon != std::string_view::npos) {
            const std::string_view typeName = trimmed(rest.substr(typeColon + 1));
            const std::optional<ColumnType> type = parseColumnType(typeName);
            if (!type) {
                error = { ColumnRangesError::Kind::BadType, std::string(typeName), column.name };
                return std::nullopt;
            }
            column.type = *type;
        }
        for (const ColumnRange& other : columns) {
            if (other.name == column.name) {
                error = { ColumnRangesError::Kind::NameTwice, column.name, {} };
                return std::nullopt;
            }
            if (other.first <= column.last && column.first <= other.last) {
                error = { ColumnRangesError::Kind::Overlap, rangeText(other), rangeText(column) };
                return std::nullopt;
            }
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

std::optional<std::vector<ColumnRange>> parseColumnRanges(std::string_view text, std::string& error)
{
    ColumnRangesError found;
    std::optional<std::vector<ColumnRange>> columns = parseColumnRanges(text, found);
    if (!columns)
        error = found.message();
    return columns;
}

std::int64_t displayWidth(std::string_view line) noexcept
{
    return forEachDisplayColumn(line, [](std::string_view, std::int64_t) {});
}

ColumnCutter::ColumnCutter(std::span<const ColumnRange> columns)
    : cells_(columns.size())
{
    struct Range {
        std::int64_t first;
        std::int64_t last;
        std::size_t cell;
    };
    std::vector<Range> ranges;
    for (std::size_t i = 0; i < columns.size(); ++i)
        ranges.push_back({ columns[i].first, columns[i].last, i });
    std::sort(ranges.begin(), ranges.end(),
        [](const Range& a, const Range& b) { return a.first < b.first; });
    // A column two ranges share belongs to the first of them.
    std::int64_t taken = 0; // the columns the ranges before took
    for (const Range& range : ranges) {
        if (range.last <= taken)
            continue;
        cuts_.push_back({ std::max(range.first, taken + 1) - 1, range.last, range.cell });
        taken = range.last;
    }
}

namespace {

// trimmed for cells, which are mostly spaces when their figures stand to the right: eight bytes
// at a time.
std::string_view cellText(std::string_view text) noexcept
{
    constexpr std::uint64_t kSpaces = 0x2020202020202020u;
    const char* first = text.data();
    const char* end = first + text.size();
    std::uint64_t word = 0;
    while (end - first >= 8 && (std::memcpy(&word, first, 8), word == kSpaces))
        first += 8;
    while (first != end && *first == ' ')
        ++first;
    while (end - first >= 8 && (std::memcpy(&word, end - 8, 8), word == kSpaces))
        end -= 8;
    while (end != first && end[-1] == ' ')
        --end;
    return first == end ? std::string_view()
                        : std::string_view(first, static_cast<std::size_t>(end - first));
}

// How many of the eight bytes at bytes are ASCII before the first that is not.
std::size_t asciiBytes(const char* bytes) noexcept
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    const std::uint64_t high = word & 0x8080808080808080u;
    if (high == 0)
        return 8;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
}

// The length of the run of ASCII bytes at the start of text.
std::size_t asciiRun(std::string_view text) noexcept
{
    std::size_t run = 0;
    while (text.size() - run >= 8) {
        const std::size_t ascii = asciiBytes(text.data() + run);
        run += ascii;
        if (ascii < 8)
            return run;
    }
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80)
        ++run;
    return run;
}

} // namespace

// Columns only grow along a line (a mark repeats the one before), so the characters of a cell are
// one run of bytes. The line is walked once, knowing the display column of the next character
// that is not a mark; each edge of a cell is where the first character past its column stands.
// A run of ASCII takes one column a byte, so the edges in it are found by counting, and a run of
// Thai is stepped over without decoding.
template <class Put> void ColumnCutter::cutInto(std::string_view line, Put&& put) const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t size = line.size();
    const Cut* cut = cuts_.data();
    const Cut* const lastCut = cut + cuts_.size();
    if (cut == lastCut)
        return;
    bool open = false; // the begin of *cut was found, at start
    std::size_t start = 0;
    std::int64_t limit = cut->begin;
    // The character at offset at takes column: the edges before it are there.
    const auto reach = [&](std::int64_t column, std::size_t at) {
        while (column > limit) {
            if (!open) {
                start = at;
                limit = cut->end;
            } else {
                put(cut->cell, cellText(line.substr(start, at - start)));
                if (++cut == lastCut)
                    return false;
                limit = cut->begin;
            }
            open = !open;
        }
        return true;
    };
    std::size_t at = 0;
    std::int64_t next = 1;
    while (at < size) {
        if (bytes[at] < 0x80) {
            // Columns next, next + 1, ... one a byte: the edge for limit stands limit - next + 1
            // bytes on (limit is never below next - 1).
            const std::size_t run = asciiRun(line.substr(at));
            while (static_cast<std::uint64_t>(limit - next + 1) < run) {
                if (!reach(limit + 1, at + static_cast<std::size_t>(limit - next + 1)))
                    return;
            }
            at += run;
            next += static_cast<std::int64_t>(run);
            continue;
        }
        // Thai letters and marks: E0 B8 xx and E0 B9 xx.
        const std::size_t before = at;
        while (size - at >= 3 && bytes[at] == 0xE0 && (bytes[at + 1] | 1u) == 0xB9
            && (bytes[at + 2] & 0xC0u) == 0x80) {
            const bool mark = isThaiMarkUtf8(bytes[at + 1], bytes[at + 2]);
            // A mark takes the column of the character before it (the first at the line's start).
            if (!reach(mark ? std::max<std::int64_t>(next - 1, 1) : next, at))
                return;
            next += mark ? 0 : 1;
            at += 3;
        }
        if (at != before)
            continue;
        const Utf8Step step = nextUtf8(line.substr(at));
        const bool mark = step.character != kBadSequence && IsThaiMarkCharacter(step.character);
        if (!reach(mark ? std::max<std::int64_t>(next - 1, 1) : next, at))
            return;
        next += mark ? 0 : 1;
        at += step.size;
    }
    // The line ends inside a cell: it takes the rest.
    if (open)
        put(cut->cell, cellText(line.substr(start)));
}

void ColumnCutter::cut(std::string_view line, std::vector<std::string_view>& cells) const
{
    cells.assign(cells_, std::string_view());
    cutInto(line, [&](std::size_t cell, std::string_view text) { cells[cell] = text; });
}

void ColumnCutter::cut(std::string_view line, std::vector<std::string>& cells) const
{
    cells.resize(cells_);
    for (std::string& cell : cells)
        cell.clear();
    cutInto(line, [&](std::size_t cell, std::string_view text) { cells[cell].assign(text); });
}

} // namespace pimlai
