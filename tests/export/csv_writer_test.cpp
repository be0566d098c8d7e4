#include "export/sheet_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pimlai::SheetCell;

// The CSV text of the rows, with the pieces the sink got.
std::string csvOf(const std::vector<std::vector<SheetCell>>& rows, std::size_t* pieces = nullptr)
{
    std::string out;
    std::size_t count = 0;
    const auto writer = pimlai::makeCsvWriter(
        [&](std::string_view bytes) {
            out += bytes;
            ++count;
        },
        false, pimlai::CsvFormulas::Raw);
    writer->begin(std::vector<pimlai::SheetColumn> { { "a,b" }, { "c" } });
    for (const auto& row : rows)
        writer->writeRow(row);
    writer->finish();
    if (pieces)
        *pieces = count;
    return out;
}

// A text field by the rule itself: quoted when it holds a quote, a comma or a line end, its
// quotes doubled.
std::string fieldByRule(const std::string& text)
{
    if (text.find_first_of("\",\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

TEST(CsvWriter, QuotesAFieldWhereverItsSpecialCharacterStands)
{
    // Fields are searched eight bytes at a time, then byte by byte: each special character at
    // each place of fields of up to three words and a tail.
    std::vector<std::vector<SheetCell>> rows;
    std::vector<std::string> texts;
    texts.reserve(4 * 27 * 27);
    for (const char special : { '"', ',', '\r', '\n' })
        for (std::size_t size = 1; size <= 27; ++size)
            for (std::size_t at = 0; at < size; ++at) {
                std::string text(size, 'x');
                text.replace(0, std::min<std::size_t>(size, 6), "ทอง"); // bytes above 0x7F
                text[at] = special;
                texts.push_back(text);
            }
    texts.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZ -.()/");
    std::string expected = "\"a,b\",c\r\n";
    for (const std::string& text : texts) {
        rows.push_back(
            { { SheetCell::Kind::Text, text, 0 }, { SheetCell::Kind::Number, "-1.5", -1.5 } });
        expected += fieldByRule(text) + ",-1.5\r\n";
    }
    EXPECT_EQ(csvOf(rows), expected);
}

TEST(CsvWriter, RowsLongerThanAPieceAndEmptyCells)
{
    const std::string quotes(300 * 1024, '"');
    const std::string plain(200 * 1024, 'y');
    const std::vector<std::vector<SheetCell>> rows {
        { { SheetCell::Kind::Text, "first", 0 }, {} },
        { { SheetCell::Kind::Text, quotes, 0 }, { SheetCell::Kind::Date, "2024-02-29", 45351 } },
        { {}, { SheetCell::Kind::Text, plain, 0 } },
    };
    std::size_t pieces = 0;
    const std::string csv = csvOf(rows, &pieces);
    EXPECT_EQ(
        csv, "\"a,b\",c\r\nfirst,\r\n\"" + quotes + quotes + "\",2024-02-29\r\n," + plain + "\r\n");
    EXPECT_GE(pieces, 2u);
}

TEST(CsvWriter, TextThatASpreadsheetWouldTakeForAFormulaIsNeutralised)
{
    struct Case {
        SheetCell::Kind kind;
        const char* text;
        const char* neutralised;
    };
    const Case cases[] = {
        { SheetCell::Kind::Text, "=HYPERLINK(\"http://x\",\"x\")",
            "\"'=HYPERLINK(\"\"http://x\"\",\"\"x\"\")\"" },
        { SheetCell::Kind::Text, "+1+1", "'+1+1" },
        { SheetCell::Kind::Text, "-2+3", "'-2+3" },
        { SheetCell::Kind::Text, "@SUM(A1)", "'@SUM(A1)" },
        { SheetCell::Kind::Text, "\t=1", "'\t=1" },
        { SheetCell::Kind::Text, "\r=1,2", "\"'\r=1,2\"" },
        // Only the first character counts; Thai and plain text are left alone.
        { SheetCell::Kind::Text, "a=1", "a=1" },
        { SheetCell::Kind::Text, " =1", " =1" },
        { SheetCell::Kind::Text, "สมศักดิ์ -1", "สมศักดิ์ -1" },
        { SheetCell::Kind::Text, "", "" },
        // Numbers and dates are values, never formulas.
        { SheetCell::Kind::Number, "-1234.56", "-1234.56" },
        { SheetCell::Kind::Date, "2024-02-29", "2024-02-29" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<SheetCell> row { { c.kind, c.text, 0 } };
        for (const pimlai::CsvFormulas formulas :
            { pimlai::CsvFormulas::Neutralised, pimlai::CsvFormulas::Raw }) {
            std::string out;
            const auto writer = pimlai::makeCsvWriter(
                [&](std::string_view bytes) { out += bytes; }, false, formulas);
            writer->begin(std::vector<pimlai::SheetColumn> { { "-x" } });
            writer->writeRow(row);
            writer->finish();
            if (formulas == pimlai::CsvFormulas::Neutralised)
                EXPECT_EQ(out, "'-x\r\n" + std::string(c.neutralised) + "\r\n");
            else
                EXPECT_EQ(out, "-x\r\n" + fieldByRule(c.text) + "\r\n");
        }
    }
}

} // namespace
