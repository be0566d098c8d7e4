#include "report/encoding.h"
#include "report/line_text.h"
#include "report/page_index.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using pimlai::CompensationWidth;
using pimlai::ReportEncoding;
using pimlai::test::TempDir;

constexpr CompensationWidth kWidths[] = { pimlai::kCompensationNone, 1, 2, 3 };

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

struct ShownPage {
    std::vector<std::string> utf8;
    std::vector<std::u16string> utf16;
};

// Every page as the view and the printer get it: read, compensated and decoded.
std::vector<ShownPage> shownPages(
    const std::string& path, ReportEncoding encoding, CompensationWidth width)
{
    const auto index = pimlai::scanPageBreaks(path);
    pimlai::ReportFile file(path);
    std::vector<ShownPage> pages;
    for (int page = 1; page <= index.PageCount(); ++page) {
        ShownPage shown;
        for (const auto& line : pimlai::test::readPage(file, index.pageOffset(page)).lines) {
            const std::string repaired = pimlai::compensateLine(line, width, encoding);
            shown.utf8.push_back(pimlai::lineToUtf8(repaired, encoding));
            shown.utf16.push_back(pimlai::decodeLine(repaired, encoding));
        }
        pages.push_back(std::move(shown));
    }
    return pages;
}

// Both copies of a report show and print the same text, line by line and page by page.
void expectSameText(const std::string& cp874Path, const std::string& utf8Path)
{
    ASSERT_EQ(pimlai::reportEncoding(cp874Path, pimlai::EncodingChoice::Automatic).encoding,
        ReportEncoding::Cp874);
    ASSERT_EQ(pimlai::reportEncoding(utf8Path, pimlai::EncodingChoice::Automatic).encoding,
        ReportEncoding::Utf8);
    const auto unrepaired = shownPages(cp874Path, ReportEncoding::Cp874, pimlai::kCompensationNone);
    for (const CompensationWidth width : kWidths) {
        SCOPED_TRACE("width " + std::to_string(width));
        const auto fromCp874 = shownPages(cp874Path, ReportEncoding::Cp874, width);
        const auto fromUtf8 = shownPages(utf8Path, ReportEncoding::Utf8, width);
        ASSERT_EQ(fromCp874.size(), fromUtf8.size());
        bool repaired = false;
        for (std::size_t page = 0; page < fromCp874.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_EQ(fromUtf8[page].utf8, fromCp874[page].utf8);
            EXPECT_EQ(fromUtf8[page].utf16, fromCp874[page].utf16);
            repaired = repaired || fromCp874[page].utf8 != unrepaired[page].utf8;
        }
        EXPECT_EQ(repaired, width != pimlai::kCompensationNone);
    }
}

TEST(Utf8Report, SampleCopyIsTheSampleInUtf8)
{
    const std::string sample = fileBytes(PIMLAI_SAMPLE_REPORT);
    ASSERT_FALSE(sample.empty());
    EXPECT_EQ(fileBytes(PIMLAI_SAMPLE_REPORT_UTF8), pimlai::cp874ToUtf8(sample));
}

TEST(Utf8Report, SampleShowsTheSameInBothEncodings)
{
    expectSameText(PIMLAI_SAMPLE_REPORT, PIMLAI_SAMPLE_REPORT_UTF8);
}

// A character cut by a page's end or a line's end shows as one U+FFFD on each side of the cut,
// and the rest of both lines keeps its columns.
TEST(Utf8Report, CharacterCutByPageOrLineEnd)
{
    TempDir dir;
    const std::string path
        = dir.write("cut.out", "A\u0E01\xE0\xB8\f\x81Z  \xE0\r\n\xB8\x81 9\n\xE0\xB8\x81\x20");
    const auto pages = shownPages(path, ReportEncoding::Utf8, pimlai::kCompensationDefault);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].utf16, (std::vector<std::u16string> { u"A\u0E01\uFFFD" }));
    EXPECT_EQ(pages[1].utf16,
        (std::vector<std::u16string> { u"\uFFFDZ  \uFFFD", u"\uFFFD 9", u"\u0E01 " }));
    EXPECT_EQ(pages[1].utf8[0], "\xEF\xBF\xBDZ  \xEF\xBF\xBD");
}

// Words with every vowel and tone mark above and below a letter, marks stacked two high, and the
// Thai that takes a column of its own (sara am, sara aa, the leading vowels, paiyannoi).
const char* const kThaiWords[] = {
    "\u0E01\u0E31\u0E19", // กัน     mai han-akat
    "\u0E01\u0E34\u0E19", // กิน     sara i
    "\u0E14\u0E35", // ดี       sara ii
    "\u0E16\u0E36\u0E07", // ถึง     sara ue
    "\u0E21\u0E37\u0E2D", // มือ     sara uee
    "\u0E04\u0E38\u0E13", // คุณ     sara u
    "\u0E14\u0E39", // ดู       sara uu
    "\u0E1E\u0E3A\u0E23\u0E32\u0E2B\u0E3A\u0E21\u0E13", // พฺราหฺมณ phinthu
    "\u0E40\u0E1B\u0E47\u0E19", // เป็น    maitaikhu
    "\u0E41\u0E21\u0E48", // แม่     mai ek
    "\u0E1A\u0E49\u0E32\u0E19", // บ้าน    mai tho
    "\u0E42\u0E15\u0E4A\u0E30", // โต๊ะ    mai tri
    "\u0E08\u0E4B\u0E32", // จ๋า     mai chattawa
    "\u0E01\u0E32\u0E23\u0E4C\u0E14", // การ์ด  thanthakhat
    "\u0E19\u0E4D\u0E49\u0E32", // นํ้า    nikhahit
    "\u0E22\u0E21\u0E4E\u0E01", // ยม๎ก    yamakkan
    "\u0E17\u0E35\u0E48\u0E19\u0E35\u0E49", // ที่นี้  marks stacked
    "\u0E01\u0E38\u0E49\u0E07\u0E1B\u0E39\u0E48", // กุ้งปู่  below and above
    "\u0E19\u0E49\u0E33\u0E2F", // น้ำฯ   sara am, paiyannoi
    "\u0E2A\u0E31\u0E48\u0E07\u0E0B\u0E37\u0E49\u0E2D", // สั่งซื้อ
};

// Pads by characters, as a report writer does, so every mark makes its field one column short.
std::string padded(const std::string& utf8, std::size_t columns)
{
    std::size_t characters = 0;
    for (const char c : utf8)
        characters += (static_cast<unsigned char>(c) & 0xC0u) != 0x80 ? 1 : 0;
    return utf8 + std::string(columns > characters ? columns - characters : 0, ' ');
}

// Two pages of rows: code, word, amount; CR LF line ends, a form feed between the pages.
std::string wordReport()
{
    std::string report;
    int row = 0;
    for (const char* word : kThaiWords) {
        if (row == 10)
            report += '\f';
        char code[8];
        std::snprintf(code, sizeof code, "%04d", ++row);
        report += std::string(code) + "  " + padded(word, 14) + "  " + padded("\u0E1A", 3)
            + " 1,250.00\r\n";
    }
    return report;
}

TEST(Utf8Report, ThaiWordsShowTheSameInBothEncodings)
{
    TempDir dir;
    const std::string utf8 = wordReport();
    const std::string cp874 = pimlai::encodeText(utf8, ReportEncoding::Cp874);
    ASSERT_EQ(pimlai::cp874ToUtf8(cp874), utf8);
    expectSameText(dir.write("words.out", cp874), dir.write("words-utf8.out", utf8));
}

// Where each field of a repaired UTF-8 line starts on screen: marks take no column, and a gap
// of two spaces or more separates fields.
std::vector<int> fieldColumns(const std::u16string& text)
{
    std::vector<int> starts;
    int column = 0;
    int spaces = 0;
    for (const char16_t c : text) {
        if (c == u' ') {
            ++spaces;
        } else {
            if (column == 0 || spaces >= 2)
                starts.push_back(column);
            spaces = 0;
        }
        if (!pimlai::IsThaiMarkCharacter(c))
            ++column;
    }
    return starts;
}

TEST(Utf8Report, ThaiWordColumnsLineUp)
{
    const std::vector<int> expected = { 0, 6, 22, 26 };
    for (const char* word : kThaiWords) {
        SCOPED_TRACE(word);
        const std::string line
            = "0001  " + padded(word, 14) + "  " + padded("\u0E1A", 3) + " 1,250.00";
        const std::u16string shown = pimlai::decodeLine(
            pimlai::compensateLine(line, pimlai::kCompensationDefault, ReportEncoding::Utf8),
            ReportEncoding::Utf8);
        EXPECT_EQ(fieldColumns(shown), expected);
    }
}

} // namespace
