#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pimlai {

// A cell that reads as a number. plain is the number as a spreadsheet takes it from text: an
// optional minus, the digits as the report printed them (ASCII, no separators, no leading zeros)
// and the decimals exactly as printed, so no amount is rounded on its way to a CSV file.
struct NumberCell {
    std::string plain;
    double value = 0;
};

// Reads a report's way of printing an amount (UTF-8 text, spaces around it ignored): digits, Thai
// digits (U+0E50 to U+0E59) read as 0 to 9, thousands separators in groups of three, a decimal
// point; negative with a minus before or after (1,234.56-) or in parentheses ((1,234.56)), one
// of the three at a time. Nothing for an empty cell or anything else.
std::optional<NumberCell> readNumber(std::string_view cell);
// The same into number, whose plain keeps its room from cell to cell; false for no number (and
// number then holds nothing of use).
bool readNumber(std::string_view cell, NumberCell& number);
// The same for output that shows the plain number only (CSV): true exactly where readNumber is,
// but number.value is not always worked out and then holds nothing of use.
bool readNumberText(std::string_view cell, NumberCell& number);

// True when the cell starts with a zero followed by another digit, as codes (0012) do and amounts
// never do: such a column is kept as text so the zeros stay.
bool hasLeadingZero(std::string_view cell) noexcept;

// A calendar date of the Gregorian calendar (Christian Era years).
struct DateCell {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const DateCell&) const = default;
};

// The earliest year a spreadsheet can hold a date in.
inline constexpr int kFirstDateYear = 1900;

// Reads day/month/year with "/", "-" or "." (the same twice), day and month of one or two
// digits, ASCII or Thai. A four-digit year above 2400 is a Buddhist Era year (less 543); a
// two-digit year yy is the Buddhist Era year 25yy; other four-digit years are Christian Era.
// Nothing for an empty cell, anything else, a day the month does not have (29 February only in
// a leap year), or a year before kFirstDateYear.
std::optional<DateCell> readDate(std::string_view cell);

// yyyy-mm-dd.
std::string isoDate(DateCell date);
// The same into out.
void isoDate(DateCell date, std::string& out);

// The spreadsheet's day number of the date: 1 is 1 January 1900, and 29 February 1900, a day the
// spreadsheet counts though the calendar has none, puts every later day one further.
std::int64_t spreadsheetDay(DateCell date) noexcept;

} // namespace pimlai
