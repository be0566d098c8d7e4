#include "export/sheet_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pimlai::kXlsxCellUnits;
using pimlai::xlsxCellText;

// A cell is cut where a spreadsheet would cut it, counting UTF-16 units, and never leaves a Thai
// mark without the letter it is drawn on.
TEST(XlsxCellText, CutsByUtf16UnitsBeforeALetterAndItsMarks)
{
    const std::string full(kXlsxCellUnits, 'a');
    const std::string oneShort(kXlsxCellUnits - 1, 'a');
    const struct {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        { "fits exactly", full, full },
        { "one too many", full + "b", full },
        // ก (U+0E01) fits as the last unit; its marks do not, so it goes with them.
        { "letter and marks at the end", oneShort + "กิ่", oneShort },
        { "letter fits alone", oneShort + "ก", oneShort + "ก" },
        { "Thai letter past the end", full + "ก", full },
        // An emoji takes two units: one left is not room for it.
        { "two units past the end", oneShort + "\xF0\x9F\x98\x80", oneShort },
        { "short", "สมศักดิ์", "สมศักดิ์" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::string(xlsxCellText(c.text)), c.kept);
    }
}

TEST(SheetName, RefusedCharactersReservedNameAndLength)
{
    EXPECT_EQ(pimlai::sheetNameOf("a[b]:c*d?e/f\\g"), "a_b__c_d_e_f_g");
    EXPECT_EQ(pimlai::sheetNameOf("บัญชีแยกประเภท"), "บัญชีแยกประเภท");
    // Excel keeps History for itself, in any letter case.
    EXPECT_EQ(pimlai::sheetNameOf("History"), "History_");
    EXPECT_EQ(pimlai::sheetNameOf("HISTORY"), "HISTORY_");
    EXPECT_EQ(pimlai::sheetNameOf("History", " (2)"), "History (2)");
    EXPECT_EQ(pimlai::sheetNameOf("Histories"), "Histories");
    EXPECT_EQ(pimlai::sheetNameOf("'quoted'"), "quoted");
    EXPECT_EQ(pimlai::sheetNameOf(""), "Sheet");
    EXPECT_EQ(pimlai::sheetNameOf(std::string(40, 'x'), " (2)"), std::string(27, 'x') + " (2)");
}

} // namespace
