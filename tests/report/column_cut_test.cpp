/*
 * Checks the way from a column description to the cells of a line. A spec is parsed into named,
 * typed ranges, a cutter built from them splits lines by display column, and a guesser finds such
 * ranges from the lines alone. Ranges count from 1 and include both ends, and a combining mark
 * shares the column of its letter. The cutter is held against a plain reference that goes
 * character by character. Guessed ranges go through the same cutter, with the guessed row shape
 * picking out the lines that are data.
 */
#include "report/column_cut.h"
#include "report/column_guess.h"
#include "report/line_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pimlai::ColumnRange;
using pimlai::ColumnType;

std::vector<std::string> cutLine(const std::string& spec, const std::string& line)
{
    std::string error;
    const auto columns = pimlai::parseColumnRanges(spec, error);
    // ASSERT_TRUE works only in functions that return void, so this records the failure and goes
    // on; the check below then keeps an empty optional from being dereferenced.
    EXPECT_TRUE(columns.has_value()) << error;
    std::vector<std::string> cells;
    if (columns)
        pimlai::ColumnCutter(*columns).cut(line, cells);
    return cells;
}

TEST(ColumnRanges, ReadsNamesRangesAndTypes)
{
    std::string error;
    // Each part is NAME:FROM-TO with an optional type, and text is the type when none is given.
    // Spaces around names and ranges are dropped, and columns between two ranges may belong to
    // neither.
    const auto columns = pimlai::parseColumnRanges(
        "code:1-5:text, ชื่อ : 9-38 ,date:41-50:date,debit:53-66:number", error);
    ASSERT_TRUE(columns.has_value()) << error;
    const std::vector<ColumnRange> expected {
        { "code", 1, 5, ColumnType::Text },
        { "ชื่อ", 9, 38, ColumnType::Text },
        { "date", 41, 50, ColumnType::Date },
        { "debit", 53, 66, ColumnType::Number },
    };
    EXPECT_EQ(*columns, expected);
}

TEST(ColumnRanges, SaysWhatIsWrong)
{
    // Messages are compared whole, so a change of wording has to be made here too. Both ends
    // belong to a range, so 1-5 and 5-9 overlap in column 5. The overlap message names the ranges
    // in the order of the spec, not by position: "a" 10-20 comes before "b" 1-30.
    const struct {
        const char* spec;
        const char* error;
    } cases[] = {
        { ":1-5", "a column has an empty name in \":1-5\"" },
        { "a:1-5,,b:7-8", "a column has an empty name in \"\"" },
        { "a:0-5", "bad range \"0-5\" for \"a\": give FROM-TO with 1 <= FROM <= TO" },
        { "a:6-5", "bad range \"6-5\" for \"a\": give FROM-TO with 1 <= FROM <= TO" },
        { "a:5", "bad range \"5\" for \"a\": give FROM-TO with 1 <= FROM <= TO" },
        { "a", "bad range \"\" for \"a\": give FROM-TO with 1 <= FROM <= TO" },
        { "a:x-5", "bad range \"x-5\" for \"a\": give FROM-TO with 1 <= FROM <= TO" },
        { "a:1-5:money", "bad type \"money\" for \"a\": give text, number or date" },
        { "a:1-5,b:5-9", "the ranges \"a\" 1-5 and \"b\" 5-9 overlap" },
        { "a:10-20,b:1-30", "the ranges \"a\" 10-20 and \"b\" 1-30 overlap" },
        { "a:1-5,a:7-9", "the name \"a\" is given twice" },
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(pimlai::parseColumnRanges(c.spec, error).has_value()) << c.spec;
        EXPECT_EQ(error, c.error);
    }
}

TEST(ColumnCutter, CountsDisplayColumnsWhereAMarkTakesNone)
{
    // In the first case the vowel mark over the first letter takes no column, so four characters
    // fill columns 1 to 3 and "123" starts at 4. Cells come back in the order of the spec, and a
    // range past the end of the line gives an empty cell. The literal "\xFF" is kept apart from
    // "B" because the compiler would read B as one more hex digit.
    const struct {
        const char* name;
        std::string spec;
        std::string line;
        std::vector<std::string> cells;
    } cases[] = {
        { "marks stay with their letter", "a:1-3,b:4-6", "นิภา123", { "นิภา", "123" } },
        { "a mark on the range's last letter stays in it", "a:1-2,b:3-4", "กข\u0E48CD",
            { "กข\u0E48", "CD" } },
        { "trimmed, out of order, past the end", "b:6-9,a:1-4,c:20-30", " ab   xy   ",
            { "xy", "ab", "" } },
        { "gaps between ranges are dropped", "a:1-1,b:5-5", "A-->B<--", { "A", "B" } },
        { "a bad sequence is one column", "a:1-1,b:2-2",
            "\xFF"
            "B",
            { "\xFF", "B" } },
        { "a mark at the line's start", "a:1-1,b:2-2", "\u0E48XY", { "\u0E48X", "Y" } },
        { "an empty line", "a:1-3", "", { "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cutLine(c.spec, c.line), c.cells);
    }
}

// The cells by their definition: each character, one by one, goes to the range that holds its
// display column; then the spaces around each cell go.
std::vector<std::string> cellsOneByOne(
    const std::vector<ColumnRange>& columns, std::string_view line)
{
    std::vector<std::string> cells(columns.size());
    // Parsed ranges never overlap, so at most one of them takes a character, and a character in a
    // gap goes to none.
    pimlai::forEachDisplayColumn(line, [&](std::string_view bytes, std::int64_t column) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].first <= column && column <= columns[i].last)
                cells[i] += bytes;
    });
    for (std::string& cell : cells) {
        // A cell of nothing but spaces has no first position, and substr would throw if given
        // npos. Otherwise "  ab " has its first letter at 2 and its last at 3, which keeps 2
        // characters.
        const std::size_t first = cell.find_first_not_of(' ');
        cell = first == std::string::npos
            ? std::string()
            : cell.substr(first, cell.find_last_not_of(' ') - first + 1);
    }
    return cells;
}

TEST(ColumnCutter, CutsAsCharacterByCharacterWithEveryEdge)
{
    // The cutter steps over runs of ASCII and of Thai at once; every range edge at every column
    // of these lines must cut where going character by character does.
    const std::string lines[] = {
        "",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
        "  12,345.00          (1.00)         ",
        "00002  ฤทธิ์ ศักดิ์สิทธิ์    03/01/2566    158.39-",
        "กิ่งแก้ว มีสุข นิ่มนวล ผู้ใหญ่",
        "\u0E48\u0E48AB\u0E34CD",
        "A\u0E48B\u0E34\u0E48C ก\u0E31\u0E49\u0E49ข",
        "AB\xE0\xB8", // cut short at the end
        "A\xE0\xB8"
        "B\xE0\xB8\xFF"
        "C\xFF\xFE\xB8\xB4"
        "D",
        "\xE0\xA4\xB9\xC3\xA9 \xF0\x9F\x98\x80ก\u0E48\u20AC\u0E48x",
    };
    // The last column here is the largest 64-bit signed value, so any step that adds one to the
    // end of a range would overflow.
    std::vector<std::string> specs { "whole:1-9223372036854775807" };
    // With a = 3 and b = 7 the spec is "c:9-60,a:1-3,b:4-7": two ranges that touch, a gap at
    // column 8, and the rightmost range listed first. The loops make 152 such specs, so the edges
    // also fall next to marks and inside broken byte sequences.
    for (int a = 1; a <= 16; ++a)
        for (int b = a + 1; b <= 18; ++b)
            specs.push_back("c:" + std::to_string(b + 2) + "-60,a:1-" + std::to_string(a)
                + ",b:" + std::to_string(a + 1) + "-" + std::to_string(b));
    for (const std::string& spec : specs) {
        std::string error;
        const auto columns = pimlai::parseColumnRanges(spec, error);
        ASSERT_TRUE(columns.has_value()) << error;
        const pimlai::ColumnCutter cutter(*columns);
        for (const std::string& line : lines) {
            SCOPED_TRACE(spec + " on \"" + line + "\"");
            const std::vector<std::string> expected = cellsOneByOne(*columns, line);
            // The vector starts with a stale entry because cut must replace what it holds, not
            // append: callers reuse one vector for many lines.
            std::vector<std::string> cells { "left over" };
            cutter.cut(line, cells);
            EXPECT_EQ(cells, expected);
            // The overload that fills string views must give the same cells. They are copied into
            // strings for the comparison while the line is still alive.
            std::vector<std::string_view> views;
            cutter.cut(line, views);
            EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), expected);
        }
    }
}

// The repaired line of a code page 874 report, as the export reads it.
std::string repaired(const std::string& cp874Line)
{
    // The compensation works on the code page 874 bytes, so it has to run before the conversion to
    // UTF-8.
    return pimlai::lineToUtf8(pimlai::compensateLine(cp874Line, pimlai::kCompensationDefault,
                                  pimlai::ReportEncoding::Cp874),
        pimlai::ReportEncoding::Cp874);
}

TEST(GuessColumns, FindsThePayrollListing)
{
    std::ifstream in(PIMLAI_SAMPLE_REPORT, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    // A form feed ends a line just as a newline does, and other control characters, such as a
    // carriage return, are dropped. Thai letters are bytes above 0x7F, negative where char is
    // signed; without the cast below they would count as less than 0x20 and be lost.
    for (char c : all.str()) {
        if (c == '\n' || c == '\f') {
            lines.push_back(repaired(line));
            line.clear();
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            line += c;
        }
    }
    const auto guess = pimlai::guessColumns(lines);
    ASSERT_TRUE(guess.has_value());
    // Stops the test here on a wrong count, since the loop below indexes four columns.
    ASSERT_EQ(guess->columns.size(), 4u);
    const char* names[] = { "รหัส", "ชื่อ-นามสกุล", "แผนก", "จำนวนเงิน" };
    // The code column holds digits, such as 0002, yet must be guessed as text, or its leading
    // zeros would be lost.
    const ColumnType types[]
        = { ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Number };
    for (std::size_t c = 0; c < 4; ++c) {
        EXPECT_EQ(guess->columns[c].name, names[c]);
        EXPECT_EQ(guess->columns[c].type, types[c]) << c;
    }

    // One row per person, every name whole in its column.
    const pimlai::ColumnCutter cutter(guess->columns);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> cells;
    for (const std::string& l : lines) {
        // Only lines with the guessed shape are people; the count of 18 below shows that no
        // heading or total slips in and nobody is left out.
        if (pimlai::lineShape(l) != guess->rowShape)
            continue;
        cutter.cut(l, cells);
        rows.push_back(cells);
    }
    // Must stop the test on a mismatch, because rows[17] is read below.
    ASSERT_EQ(rows.size(), 18u);
    EXPECT_EQ(
        rows[1], (std::vector<std::string> { "0002", "สมหญิง รักษ์ไทย", "การเงิน", "31,250.00" }));
    EXPECT_EQ(rows[17], (std::vector<std::string> { "0018", "ชัยวัฒน์ ทรัพย์มาก", "ไอที", "38,500.00" }));
}

// The ranges follow the data, not the ruled line: the name rule runs to column 25, but the longest
// name ends at 18. That name has more characters than columns, since its marks take none.
TEST(GuessColumns, TypesNamesAndRowsOfALedger)
{
    const std::vector<std::string> lines {
        "สาขา: กรุงเทพ",
        "",
        "Code   Name                Date             Debit      Credit",
        "=====  ==================  ==========  ==========  ==========",
        "00101  สมศักดิ์ ทองคำ         29/02/2567    1,234.56",
        "00102  Anne Smith          01/03/2567                 (50.00)",
        "00103  นิ่มนวล               2/3/67          12.00-",
        "       Total                             1,246.56       50.00",
    };
    const auto guess = pimlai::guessColumns(lines);
    ASSERT_TRUE(guess.has_value());
    const std::vector<ColumnRange> expected {
        { "Code", 1, 5, ColumnType::Text },
        { "Name", 8, 18, ColumnType::Text },
        { "Date", 28, 37, ColumnType::Date },
        { "Debit", 42, 49, ColumnType::Number },
        { "Credit", 55, 61, ColumnType::Number },
    };
    EXPECT_EQ(guess->columns, expected);
    // One letter stands for each filled field: number, text, date, number. An empty cell adds
    // none, so a row with only a debit and a row with only a credit have the same shape. The code
    // counts as N here although its column is typed as text.
    EXPECT_EQ(guess->rowShape, "NTDN");
}

TEST(GuessColumns, NothingWithoutFields)
{
    // A single space does not split a field, as "Anne Smith" shows above, so no line here has more
    // than one field and there are no columns to find.
    EXPECT_FALSE(pimlai::guessColumns(std::vector<std::string> { "one field", "", "another" }));
}

} // namespace
