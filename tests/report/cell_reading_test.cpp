/*
 * Checks how the text of one report cell is read as a number or a date. A number cell yields a
 * plain decimal text and a double; the tests compare both, and hold the reader that gives the text
 * alone to the same verdicts and the same text. A date cell yields a year, month and day of the
 * common era, and the last test turns such dates into spreadsheet day counts and ISO text. A cell
 * that cannot be read gives an empty optional, never a zero or a partial value.
 */
#include "report/cell_reading.h"

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>

namespace {

using pimlai::DateCell;
using pimlai::readDate;
using pimlai::readNumber;

TEST(ReadNumber, ReadsTheFormsReportsPrint)
{
    // Three notations make a number negative: a minus before it, a minus after it, or brackets
    // around it. The plain text keeps the decimals as printed but drops extra zeros in front, with
    // one zero kept before the point. A zero loses its sign: "0.00-" gives "0.00", while "000.5-"
    // gives "-0.5".
    const struct {
        const char* cell;
        const char* plain;
        double value;
    } cases[] = {
        { "1,234.56", "1234.56", 1234.56 },
        { "  25,500.00 ", "25500.00", 25500.0 },
        { "-1,234.56", "-1234.56", -1234.56 },
        { "1,234.56-", "-1234.56", -1234.56 },
        { "(1,234.56)", "-1234.56", -1234.56 },
        { "( 7.5 )", "-7.5", -7.5 },
        { "1,234.56 -", "-1234.56", -1234.56 },
        { "+42", "42", 42 },
        { "1234567", "1234567", 1234567 },
        { "12,345,678.9", "12345678.9", 12345678.9 },
        { ".5", "0.5", 0.5 },
        { "007", "7", 7 },
        { "0.00-", "0.00", 0 },
        { "(0,000.00)", "0.00", 0 },
        { "000.5-", "-0.5", -0.5 },
        { "123,456,789,012,345,678,901,234,567,890,123,456,789,012,345,678.25",
            "123456789012345678901234567890123456789012345678.25", 1.2345678901234568e47 },
        // Thai digits ๑,๒๓๔.๕๖
        { "\u0E51,\u0E52\u0E53\u0E54.\u0E55\u0E56", "1234.56", 1234.56 },
        { "(\u0E50.\u0E59)", "-0.9", -0.9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::optional<pimlai::NumberCell> number = readNumber(c.cell);
        ASSERT_TRUE(number.has_value());
        EXPECT_EQ(number->plain, c.plain);
        // This comparison allows a few units in the last place; the next test asks for exact
        // equality.
        EXPECT_DOUBLE_EQ(number->value, c.value);
    }
}

// The cells lie on both sides of the lengths where a double stops being exact. For example
// 9,007,199,254,740,993 is 2^53 + 1, halfway between two doubles, so its value depends on correct
// rounding.
TEST(ReadNumber, ValueIsTheNearestDoubleToThePlainNumber)
{
    // Short numbers are worked out from their digits, longer ones by from_chars: both give the
    // double nearest to the number the CSV file shows.
    for (const char* cell :
        { "0.1", "0.3", "-1,234.56", "999,999,999,999.99", "123456789012345", "1234567890123456",
            "9,007,199,254,740,993", "0.0000000000000000000001", "0.00000000000000000000001",
            "1.0000000000000000000001", "(4,503,599,627,370,497)", "0.000", "98765.4321-" }) {
        SCOPED_TRACE(cell);
        const std::optional<pimlai::NumberCell> number = readNumber(cell);
        ASSERT_TRUE(number.has_value());
        double expected = 0;
        const char* end = number->plain.data() + number->plain.size();
        ASSERT_EQ(std::from_chars(number->plain.data(), end, expected).ec, std::errc());
        // Compared exactly, because a tolerance would hide a result that is one step off the
        // nearest double.
        EXPECT_EQ(number->value, expected);
    }
}

TEST(ReadNumber, RefusesWhatIsNoNumber)
{
    // Commas must part groups of exactly three digits, so "1,23" and "12,34,567" fail. Only one
    // sign notation may be used at a time, which rules out "-5-" and "(-5)". A point needs a digit
    // after it, though not before: "1." fails where ".5" is read. The last cell ends in a Thai
    // vowel mark, which is no digit.
    for (const char* cell : { "", "   ", "-", "()", "(5", "5)", "-5-", "(-5)", "(5)-", "1,23",
             "1,2345", ",123", "12,34,567", "1.", "1.2.3", "1 234", "abc", "12a", "5%", "--5",
             "1,234.5,6", "\u0E51\u0E31" }) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(readNumber(cell).has_value());
    }
}

TEST(ReadNumber, AsTextAcceptsWhatItAcceptsWithoutTheValue)
{
    // Without the value a number is taken or refused all the same: one too long for a double
    // too, which only working out its value shows.
    const std::string tooLarge = "1" + std::string(400, '0');
    const std::string fifteen = "123456789012345";
    // The cells of 15 and 16 digits sit around the length up to which every whole number fits a
    // double exactly. The 401 digits of tooLarge pass the largest double, about 1.8e308, but "0."
    // before them makes just 0.1 with a long tail of zeros.
    for (const std::string& cell : { std::string("1,234.56"), std::string("(0,000.00)"),
             std::string("\u0E51,\u0E52\u0E53\u0E54.\u0E55\u0E56"), fifteen, fifteen + "6",
             "-" + fifteen, fifteen + ".5", std::string("abc"), std::string("1,23"), std::string(),
             tooLarge, "-" + tooLarge, "(" + tooLarge + ".5)", "0." + tooLarge }) {
        SCOPED_TRACE(cell);
        pimlai::NumberCell asText;
        const std::optional<pimlai::NumberCell> number = readNumber(cell);
        // The text is compared only for accepted cells; what a refused cell leaves in asText is
        // not fixed here.
        ASSERT_EQ(pimlai::readNumberText(cell, asText), number.has_value());
        if (number) {
            EXPECT_EQ(asText.plain, number->plain);
        }
    }
    // The loop only compares the two readers, so it would also pass if both accepted this number.
    EXPECT_FALSE(readNumber(tooLarge).has_value());
}

// A zero counts only when another digit follows it, so "0" and "0.50" are ordinary numbers.
// Reading "0012" as a number would drop its zeros.
TEST(ReadNumber, LeadingZeroMarksACode)
{
    EXPECT_TRUE(pimlai::hasLeadingZero("0012"));
    EXPECT_TRUE(pimlai::hasLeadingZero(" \u0E50\u0E51"));
    EXPECT_FALSE(pimlai::hasLeadingZero("0"));
    EXPECT_FALSE(pimlai::hasLeadingZero("0.50"));
    EXPECT_FALSE(pimlai::hasLeadingZero("120"));
}

TEST(ReadDate, ReadsDayMonthYearInBothEras)
{
    // Buddhist era years are 543 ahead: 2567 gives 2024. Two-digit years are Buddhist too, so 67
    // stands for 2567 and 43 for 2543, which is 2000. The year 2024 is taken as it stands.
    const struct {
        const char* cell;
        DateCell date;
    } cases[] = {
        { "29/02/2567", { 2024, 2, 29 } },
        { "1/3/2567", { 2024, 3, 1 } },
        { "15-03-2024", { 2024, 3, 15 } },
        { "31.12.67", { 2024, 12, 31 } },
        { "01/01/43", { 2000, 1, 1 } },
        { "\u0E52\u0E59/\u0E50\u0E52/\u0E52\u0E55\u0E56\u0E57", { 2024, 2, 29 } },
        { "  5/6/2566 ", { 2023, 6, 5 } },
        { "28/02/1900", { 1900, 2, 28 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const std::optional<DateCell> date = readDate(c.cell);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(*date, c.date);
    }
}

TEST(ReadDate, RefusesWhatIsNoCalendarDate)
{
    // The day is checked against the converted year: 2566 is 2023, which has no 29 February, and
    // 1900 was no leap year either. Both separators must be the same, and a year has two or four
    // digits.
    for (const char* cell : { "", "29/02/2566", "29/02/2023", "31/04/2567", "0/1/2567", "1/13/2567",
             "1/0/2567", "29/02/1900", "1/1/567", "1/1/25670", "01/01", "1/1-2567", "001/1/2567",
             "1/1/2567x", "a/b/c", "1,234.56", "31/12/1899",
             // Ten characters, as dd/mm/yyyy, read at once: the same checks.
             "01/01-2567", "01:01:2567", "0a/01/2567", "01/01/256x", "00/01/2567", "01/00/2567",
             "32.01.2567", "01-1 -2567",
             // 2401 BE is 1858: before any day a spreadsheet holds.
             "2/1/2401" }) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(readDate(cell).has_value());
    }
}

TEST(ReadDate, SpreadsheetDaysAndIsoText)
{
    // Spreadsheets count a 29 February 1900 that never was as day 60, so the count goes from 59
    // straight to 61 and later days are one higher than the calendar gives.
    const struct {
        DateCell date;
        std::int64_t day;
        const char* iso;
    } cases[] = {
        { { 1900, 1, 1 }, 1, "1900-01-01" },
        { { 1900, 2, 28 }, 59, "1900-02-28" },
        { { 1900, 3, 1 }, 61, "1900-03-01" },
        { { 2024, 2, 29 }, 45351, "2024-02-29" },
        { { 2024, 3, 1 }, 45352, "2024-03-01" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pimlai::spreadsheetDay(c.date), c.day) << c.iso;
        EXPECT_EQ(pimlai::isoDate(c.date), c.iso);
    }
}

} // namespace
