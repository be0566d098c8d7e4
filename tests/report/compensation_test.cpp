#include "report/compensation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using pimlai::compensate;
using pimlai::CompensationWidth;

std::string bytes(std::initializer_list<unsigned char> list)
{
    return std::string(list.begin(), list.end());
}

struct CompensationCase {
    const char* name;
    CompensationWidth width;
    std::string line;
    std::string expected;
};

void PrintTo(const CompensationCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompensationTest : public testing::TestWithParam<CompensationCase> { };

TEST_P(CompensationTest, InsertsOneSpacePerMarkAtTheNextGap)
{
    const auto& c = GetParam();
    EXPECT_EQ(compensate(c.line, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, CompensationTest,
    testing::Values(CompensationCase { "OneMarkBeforeDoubleGap", 2,
                        bytes({ 0xA1, 0xD4, 0xA2, 0x20, 0x20, 0x41 }),
                        bytes({ 0xA1, 0xD4, 0xA2, 0x20, 0x20, 0x20, 0x41 }) },
        CompensationCase { "SingleSpaceInsideField", 2,
            bytes({ 0xA1, 0xD4, 0x20, 0xA2, 0xE8, 0x20, 0x20, 0x41 }),
            bytes({ 0xA1, 0xD4, 0x20, 0xA2, 0xE8, 0x20, 0x20, 0x20, 0x20, 0x41 }) },
        CompensationCase { "WidthOneEverySpaceIsAGap", 1, bytes({ 0xD4, 0x20, 0xD4, 0x20 }),
            bytes({ 0xD4, 0x20, 0x20, 0xD4, 0x20, 0x20 }) },
        CompensationCase { "NoneLeavesLineAlone", -1, bytes({ 0xA1, 0xD4, 0x20, 0x20, 0x41 }),
            bytes({ 0xA1, 0xD4, 0x20, 0x20, 0x41 }) },
        CompensationCase { "OnlySpaces", 2, "     ", "     " },
        CompensationCase { "Empty", 2, "", "" },
        CompensationCase { "MarksAtEndAddNothing", 2, bytes({ 0x41, 0x20, 0x20, 0xA1, 0xE8 }),
            bytes({ 0x41, 0x20, 0x20, 0xA1, 0xE8 }) },
        CompensationCase { "WidthThree", 3, bytes({ 0xA1, 0xE9, 0x20, 0x20, 0x20, 0x41 }),
            bytes({ 0xA1, 0xE9, 0x20, 0x20, 0x20, 0x20, 0x41 }) }),
    [](const testing::TestParamInfo<CompensationCase>& row) { return row.param.name; });

TEST(IsThaiMark, CoversExactlyTheNonSpacingMarks)
{
    for (int b = 0; b < 256; ++b) {
        const bool expected = b == 0xD1 || (b >= 0xD4 && b <= 0xDB) || (b >= 0xE7 && b <= 0xEE);
        EXPECT_EQ(pimlai::IsThaiMark(static_cast<unsigned char>(b)), expected) << "byte " << b;
    }
    EXPECT_TRUE(pimlai::IsThaiMark(0xDB));
    EXPECT_FALSE(pimlai::IsThaiMark(0xD2));
    EXPECT_FALSE(pimlai::IsThaiMark(0xD3));
}

} // namespace
