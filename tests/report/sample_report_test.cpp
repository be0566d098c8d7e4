/*
 * Runs the three-page sample report through the page index and the page reader, compensates its
 * lines and checks that their columns then line up. displayColumns measures where the fields of a
 * line start and how wide it is; the data rows of a page are held against that page's own header
 * and the width of its first line. The rows must also differ before compensation, or the test
 * would prove nothing.
 */
#include "report/compensation.h"
#include "report/page_index.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pimlai::IsThaiMark;

struct Columns {
    std::vector<int> fieldStarts; // display column of each field's first byte
    int width = 0; // display columns of the whole line
};

// Columns as a fixed-pitch Thai font shows the line: marks take no column, and a field begins
// after a gap of two or more spaces.
Columns displayColumns(const std::string& line)
{
    Columns columns;
    int spaces = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            ++spaces;
        } else {
            // The first field needs no gap before it. "ab  cd" gives starts 0 and 4 and a width of
            // 6.
            if (columns.width == 0 || spaces >= 2)
                columns.fieldStarts.push_back(columns.width);
            spaces = 0;
        }
        if (!IsThaiMark(byte))
            ++columns.width;
    }
    return columns;
}

bool isDataRow(const std::string& line)
{
    return line.size() > 4 && line.compare(0, 2, "00") == 0;
}

TEST(SampleReport, ColumnsLineUpAfterCompensation)
{
    const std::string path = PIMLAI_SAMPLE_REPORT;
    const auto index = pimlai::scanPageBreaks(path);
    ASSERT_EQ(index.PageCount(), 3);
    pimlai::ReportFile file(path);
    for (int page = 1; page <= index.PageCount(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto lines = pimlai::test::readPage(file, index.pageOffset(page)).lines;
        // Index 12 is the highest used below, so a shorter page must end the test here.
        ASSERT_GE(lines.size(), 13u);
        EXPECT_NE(lines[0].find(std::to_string(page) + "/3"), std::string::npos);

        const auto columnsOf = [](const std::string& line) {
            return displayColumns(pimlai::compensate(line, pimlai::kCompensationDefault));
        };
        const Columns header = columnsOf(lines[3]);
        ASSERT_EQ(header.fieldStarts.size(), 4u);
        const int rightEdge = columnsOf(lines[0]).width;
        int rows = 0;
        bool rawRowsDiffer = false;
        for (const auto& line : lines) {
            if (!isDataRow(line))
                continue;
            ++rows;
            SCOPED_TRACE(line);
            const Columns row = columnsOf(line);
            EXPECT_EQ(row.fieldStarts, header.fieldStarts);
            EXPECT_EQ(row.width, rightEdge);
            rawRowsDiffer = rawRowsDiffer
                || displayColumns(line).fieldStarts != displayColumns(lines[5]).fieldStarts;
        }
        EXPECT_EQ(rows, 6);
        EXPECT_TRUE(rawRowsDiffer) << "the sample should need compensation";
        EXPECT_EQ(columnsOf(lines[12]).width, rightEdge) << "page total";
    }
}

} // namespace
