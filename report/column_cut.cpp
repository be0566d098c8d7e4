#include "column_cut.h"

#include "repair_rule.h"

#include <algorithm>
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

// Walks a line character by character, knowing the display column of the next character that
// is not a mark. Runs of ASCII are stepped over by their length, without decoding.
class ColumnWalk {
public:
    explicit ColumnWalk(std::string_view line) noexcept
        : line_(line)
    {
    }

    // Steps over the characters in display columns up to limit; returns the offset of the first
    // character past it (the line's size when there is none).
    std::size_t skipThrough(std::int64_t limit) noexcept
    {
        while (at_ < line_.size()) {
            const auto lead = static_cast<unsigned char>(line_[at_]);
            if (lead < 0x80) {
                if (next_ > limit)
                    break;
                // Every ASCII character takes the next column: step over as many as are left up
                // to limit in one go.
                const auto room = static_cast<std::uint64_t>(limit - next_) + 1;
                const std::size_t end = line_.size() - at_ <= room
                    ? line_.size()
                    : at_ + static_cast<std::size_t>(room);
                std::size_t stop = at_ + 1;
                for (std::uint64_t word = 0; stop + 8 <= end; stop += 8) {
                    std::memcpy(&word, line_.data() + stop, 8);
                    if ((word & 0x8080808080808080u) != 0)
                        break;
                }
                while (stop < end && static_cast<unsigned char>(line_[stop]) < 0x80)
                    ++stop;
                next_ += static_cast<std::int64_t>(stop - at_);
                at_ = stop;
                continue;
            }
            if (lead == 0xE0) {
                const std::size_t before = at_;
                if (stepOverThai(limit))
                    break;
                if (at_ != before)
                    continue;
            }
            const Utf8Step step = nextUtf8(line_.substr(at_));
            const bool mark = step.character != kBadSequence && IsThaiMarkCharacter(step.character);
            if ((mark ? markColumn() : next_) > limit)
                break;
            if (!mark)
                ++next_;
            at_ += step.size;
        }
        return at_;
    }

private:
    // A mark takes the column of the character it stands on (the first at the line's start).
    std::int64_t markColumn() const noexcept { return next_ > 1 ? next_ - 1 : 1; }

    // Steps over the run of Thai letters and marks at at_ (E0 B8 xx and E0 B9 xx, a Thai name's
    // bytes), if any; true when it stopped at a character past limit.
    bool stepOverThai(std::int64_t limit) noexcept
    {
        // In locals, which the bytes cannot alias, to keep them in registers.
        const auto* bytes = reinterpret_cast<const unsigned char*>(line_.data());
        const std::size_t size = line_.size();
        std::size_t at = at_;
        std::int64_t next = next_;
        bool past = false;
        while (size - at >= 3 && bytes[at] == 0xE0 && (bytes[at + 1] | 1u) == 0xB9
            && (bytes[at + 2] & 0xC0u) == 0x80) {
            const bool mark = isThaiMarkUtf8(bytes[at + 1], bytes[at + 2]);
            // A mark takes the column of the letter before it (see markColumn).
            if ((mark ? std::max<std::int64_t>(next - 1, 1) : next) > limit) {
                past = true;
                break;
            }
            next += mark ? 0 : 1;
            at += 3;
        }
        at_ = at;
        next_ = next;
        return past;
    }

    std::string_view line_;
    std::size_t at_ = 0;
    std::int64_t next_ = 1;
};

} // namespace

// Columns only grow along a line (a mark repeats the one before), so the characters of a range
// are one run of bytes, found by walking the line once over the ranges in order. A column two
// ranges share belongs to the first of them.
template <class Put> void ColumnCutter::cutInto(std::string_view line, Put&& put) const
{
    ColumnWalk walk(line);
    std::int64_t taken = 0; // the columns before the ranges still to come took
    for (const Range& range : ranges_) {
        if (range.last <= taken)
            continue;
        const std::size_t begin = walk.skipThrough(std::max(range.first, taken + 1) - 1);
        if (begin == line.size())
            break;
        const std::size_t end = walk.skipThrough(range.last);
        taken = range.last;
        put(range.cell, cellText(line.substr(begin, end - begin)));
    }
}

void ColumnCutter::cut(std::string_view line, std::vector<std::string_view>& cells) const
{
    cells.assign(ranges_.size(), std::string_view());
    cutInto(line, [&](std::size_t cell, std::string_view text) { cells[cell] = text; });
}

void ColumnCutter::cut(std::string_view line, std::vector<std::string>& cells) const
{
    cells.resize(ranges_.size());
    for (std::string& cell : cells)
        cell.clear();
    cutInto(line, [&](std::size_t cell, std::string_view text) { cells[cell].assign(text); });
}

} // namespace pimlai
