/*
 * Works out the columns of a report from its lines alone, in several passes over the same list.
 * Each line is split into fields at wide gaps and reduced to a shape, and the most frequent shape
 * decides which lines are rows. The display columns those rows fill, laid over one another, give
 * the ranges. The line above the first row gives the names, and the rows cut by the finished
 * ranges give the types. The order matters: names and types both need the ranges, and every pass
 * tells rows by the shapes kept from the first.
 */
#include "column_guess.h"

#include "cell_reading.h"

#include <algorithm>
#include <map>

namespace pimlai {

namespace {

// Spaces in a row that part two fields; one space stays inside a field ("Somchai Jaidee").
constexpr std::size_t kFieldGap = 2;

struct Field {
    // A view into the line that was split, so the line must outlive the field.
    std::string_view text;
    std::int64_t first; // display columns
    std::int64_t last;
};

std::vector<Field> fieldsOf(std::string_view line)
{
    std::vector<Field> fields;
    std::size_t spaces = 0;
    std::size_t fieldStart = std::string_view::npos;
    std::size_t fieldEnd = 0;
    std::int64_t first = 0;
    std::int64_t last = 0;
    forEachDisplayColumn(line, [&](std::string_view bytes, std::int64_t column) {
        // The visitor gets pieces of line itself, so the pointer difference is the byte offset.
        // Bytes and display columns drift apart in Thai text, so both are tracked.
        const auto at = static_cast<std::size_t>(bytes.data() - line.data());
        if (bytes == " ") {
            ++spaces;
            return;
        }
        // A field is closed only when the next character after the gap arrives. A single space
        // therefore stays inside it, and leading or trailing spaces never enter one.
        if (fieldStart != std::string_view::npos && spaces >= kFieldGap) {
            fields.push_back({ line.substr(fieldStart, fieldEnd - fieldStart), first, last });
            fieldStart = std::string_view::npos;
        }
        if (fieldStart == std::string_view::npos) {
            fieldStart = at;
            first = column;
        }
        spaces = 0;
        fieldEnd = at + bytes.size();
        last = column;
    });
    if (fieldStart != std::string_view::npos)
        fields.push_back({ line.substr(fieldStart, fieldEnd - fieldStart), first, last });
    return fields;
}

char fieldClass(std::string_view text)
{
    if (readDate(text))
        return 'D';
    if (readNumber(text))
        return 'N';
    return 'T';
}

// Display columns shared by the two. Field 5-12 and column 10-20 share 12 - 10 + 1 = 3; zero or
// less means they do not touch.
std::int64_t overlap(const Field& field, const ColumnRange& column)
{
    return std::min(field.last, column.last) - std::max(field.first, column.first) + 1;
}

// Meaningful only when the two do not overlap, the one case it is called for.
std::int64_t distance(const Field& field, const ColumnRange& column)
{
    if (field.last < column.first)
        return column.first - field.last;
    return field.first - column.last;
}

} // namespace

std::string lineShape(std::string_view line)
{
    std::string shape;
    for (const Field& field : fieldsOf(line))
        shape += fieldClass(field.text);
    return shape;
}

bool isRuleLine(std::string_view line) noexcept
{
    return line.find_first_not_of(" -=_*+.:|") == std::string_view::npos;
}

std::optional<GuessedColumns> guessColumns(std::span<const std::string> lines)
{
    std::vector<std::string> shapes;
    shapes.reserve(lines.size());
    std::map<std::string, std::size_t> counts;
    for (const std::string& line : lines) {
        shapes.push_back(lineShape(line));
        if (shapes.back().size() >= 2)
            ++counts[shapes.back()];
    }
    GuessedColumns guess;
    std::size_t best = 0;
    // Goes through the lines rather than the map, whose order is alphabetical, so that with the
    // strict comparison the first shape met wins a tie.
    for (const std::string& shape : shapes) {
        if (shape.size() < 2)
            continue;
        const std::size_t count = counts[shape];
        if (count > best) {
            best = count;
            guess.rowShape = shape;
        }
    }
    if (best == 0)
        return std::nullopt;

    std::vector<bool> used;
    // A row exists from here on, so this ends up below lines.size().
    std::size_t firstRow = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (shapes[i] != guess.rowShape)
            continue;
        firstRow = std::min(firstRow, i);
        forEachDisplayColumn(lines[i], [&](std::string_view bytes, std::int64_t column) {
            if (bytes == " ")
                return;
            const auto at = static_cast<std::size_t>(column);
            // Display columns are 1-based, so entry 0 stays false and the scan below starts at 1.
            if (used.size() <= at)
                used.resize(at + 1);
            used[at] = true;
        });
    }
    for (std::size_t column = 1; column < used.size(); ++column) {
        if (!used[column])
            continue;
        ColumnRange range;
        range.first = static_cast<std::int64_t>(column);
        // Stops on the last filled column of the run: with 1 to 4 and 8 to 20 filled, the ranges
        // are 1-4 and 8-20.
        while (column + 1 < used.size() && used[column + 1])
            ++column;
        range.last = static_cast<std::int64_t>(column);
        guess.columns.push_back(range);
    }

    // The heading names the columns.
    std::vector<std::string> names(guess.columns.size());
    // Walks upwards from the line just above the first row; with the first row at 0 there is no
    // heading.
    for (std::size_t i = firstRow; i-- > 0;) {
        if (lines[i].find_first_not_of(' ') == std::string::npos || isRuleLine(lines[i])
            || shapes[i] == guess.rowShape)
            continue;
        for (const Field& field : fieldsOf(lines[i])) {
            std::size_t chosen = 0;
            std::int64_t bestOverlap = 0;
            std::int64_t nearest = INT64_MAX;
            for (std::size_t c = 0; c < guess.columns.size(); ++c) {
                const std::int64_t shared = overlap(field, guess.columns[c]);
                const std::int64_t away = shared > 0 ? 0 : distance(field, guess.columns[c]);
                // Any overlap beats any distance, and distance counts only until an overlap is
                // found. Ties stay with the column further left: field 10-15 shares two with both
                // 1-11 and 14-30, and goes to 1-11.
                if (shared > bestOverlap || (bestOverlap == 0 && shared <= 0 && away < nearest)) {
                    chosen = c;
                    bestOverlap = std::max<std::int64_t>(shared, 0);
                    nearest = away;
                }
            }
            std::string& name = names[chosen];
            // Several heading fields may fall to one column; they are joined in line order.
            name += name.empty() ? "" : " ";
            name += field.text;
        }
        break;
    }
    for (std::size_t c = 0; c < guess.columns.size(); ++c) {
        std::string name = names[c].empty() ? "Column " + std::to_string(c + 1) : names[c];
        // Names head the sheet's columns, so each is given once.
        std::string unique = name;
        // Compares with the final names of the columns before this one, so a second "Total"
        // becomes "Total (2)" and a third "Total (3)".
        for (int n = 2; std::any_of(guess.columns.begin(),
                 guess.columns.begin() + static_cast<std::ptrdiff_t>(c),
                 [&](const ColumnRange& other) { return other.name == unique; });
             ++n)
            unique = name + " (" + std::to_string(n) + ")";
        guess.columns[c].name = unique;
    }

    // Types from the rows' cells.
    const ColumnCutter cutter(guess.columns);
    // Both start true and one cell that does not fit clears them for good; filled keeps a column
    // without any cell from passing as a date.
    std::vector<bool> dates(guess.columns.size(), true);
    std::vector<bool> numbers(guess.columns.size(), true);
    std::vector<bool> filled(guess.columns.size(), false);
    std::vector<std::string> cells;
    for (std::size_t i = firstRow; i < lines.size(); ++i) {
        if (shapes[i] != guess.rowShape)
            continue;
        cutter.cut(lines[i], cells);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty())
                continue;
            filled[c] = true;
            if (dates[c] && !readDate(cells[c]))
                dates[c] = false;
            // A code such as "0001" reads as a number, but would lose its zeros as one, so it
            // makes the column text.
            if (numbers[c] && (hasLeadingZero(cells[c]) || !readNumber(cells[c])))
                numbers[c] = false;
        }
    }
    for (std::size_t c = 0; c < guess.columns.size(); ++c) {
        if (filled[c] && dates[c])
            guess.columns[c].type = ColumnType::Date;
        else if (filled[c] && numbers[c])
            guess.columns[c].type = ColumnType::Number;
    }
    return guess;
}

} // namespace pimlai
