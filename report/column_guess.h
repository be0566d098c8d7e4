#pragma once

#include "column_cut.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pimlai {

// What a line looks like, for telling the rows of a listing from its headings and totals: its
// fields, split at two or more spaces in a row, each read as a date (D), a number (N, codes with
// leading zeros included) or text (T). "NTTN" for "0001   Somchai Jaidee   Accounts   25,500.00".
std::string lineShape(std::string_view line);

// True for a line of nothing but rule characters (- = _ * + . : |) and spaces, as drawn under
// headings and above totals.
bool isRuleLine(std::string_view line) noexcept;

// Columns found from the lines of a report themselves (repaired, UTF-8, in order):
//   - the rows are the lines of the most common shape of two or more fields (the first met of
//     the most common ones);
//   - the columns are the runs of display columns where some row has more than a space,
//     separated by display columns that are blank in every row;
//   - a column is named by the fields of the heading, the last line before the first row that is
//     neither blank, a rule nor a row: each field of the heading goes to the column it overlaps
//     most, or the nearest one; a column no field names is called "Column N";
//   - a column is a date column when every non-empty cell reads as a date, a number column when
//     every one reads as a number and none has a leading zero, and text otherwise.
struct GuessedColumns {
    std::vector<ColumnRange> columns;
    // The rows' shape (lineShape): the lines that are rows of the listing.
    std::string rowShape;
};

// Nothing when no line has two fields or more.
std::optional<GuessedColumns> guessColumns(std::span<const std::string> lines);

} // namespace pimlai
