/*
 * Checks windows cut from a very long line in a file against the same line repaired and decoded
 * whole in memory. The first test builds that whole as UTF-16 for each width, with a running count
 * of cells beside it, and judges fromColumn, fromCell and length by both. The second puts a code
 * page 874 line next to its UTF-8 conversion and expects equal columns and cells. One LongLine
 * answers the queries of a width in turn, so later answers rest on state that earlier ones left.
 */
#include "report/compensation.h"
#include "report/cp874.h"
#include "report/line_bytes.h"
#include "report/long_line.h"
#include "report/utf8.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using pimlai::ByteOffset;
using pimlai::CompensationWidth;
using pimlai::LongLine;
using pimlai::ReportFile;
using pimlai::test::TempDir;

constexpr auto kUtf8 = pimlai::ReportEncoding::Utf8;

// UTF-8 lines of a few hundred thousand bytes of Thai fields, so that the edges of the stretches
// counted at once fall inside characters: one of whole characters with carriage returns among
// them, even inside a character, and one with bad sequences and a character past U+FFFF.
std::vector<std::string> longUtf8Lines()
{
    // The fixed seed builds the same lines on every run, so a failure can be repeated.
    std::mt19937 random(20261216);
    // Pieces may join: E0 B8 followed by 81 82 reads as one whole Thai character and a stray byte,
    // while other neighbours leave both sequences broken.
    const std::vector<std::vector<std::string>> pieceSets = {
        { "ก", "ิ", "่", " ", "  ", "   ", "A", "\r", "ั", "\xE0\xB8\r\x82" },
        { "ก", "ิ", "่", " ", "  ", "   ", "A", "ั", "๎", "็", "\xE0\xB8", "\x81\x82", "\xFF",
            "\xF0\x9F\x98\x80", std::string(9, ' '), std::string(64, 'B') },
    };
    std::vector<std::string> lines;
    for (const auto& pieces : pieceSets) {
        std::string line;
        while (line.size() < 3 * LongLine::kCheckpointBytes + 123)
            line += pieces[random() % pieces.size()];
        lines.push_back(line);
    }
    return lines;
}

// The second half of a surrogate pair: it fills a column of its own but no cell, and no window may
// begin on it.
bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A window is the stretch of the whole line, decoded, at the columns and cells it names.
TEST(LongLineUtf8, WindowsAreSlicesOfTheDecodedRepairedLine)
{
    TempDir dir;
    for (const std::string& raw : longUtf8Lines()) {
        ReportFile file(dir.write("wide.out", "head\n" + raw + "\nnext"));
        std::string text;
        pimlai::appendTextBytes(raw, text);
        // The five bytes of "head" and its line feed come first, so an offset counted from the
        // file's start instead of the line's would show.
        const auto begin = ByteOffset { 5 };
        const auto end = begin + static_cast<ByteOffset>(raw.size());
        for (const CompensationWidth width : { -1, 1, 2, 3 }) {
            const std::u16string whole = pimlai::decodeUtf8(pimlai::compensateUtf8(text, width));
            // Entry i is the number of cells before unit i: a consonant, a mark and an A give 0,
            // 1, 1, 2. The extra last entry is what a column at or past the end is checked
            // against.
            std::vector<std::int64_t> cellsBefore { 0 };
            for (const char16_t unit : whole)
                cellsBefore.push_back(cellsBefore.back()
                    + (pimlai::IsThaiMarkCharacter(unit) || isLowSurrogate(unit) ? 0 : 1));
            const auto size = static_cast<std::int64_t>(whole.size());
            LongLine line(begin, end, width, kUtf8);
            for (const std::int64_t column : { std::int64_t { 200000 }, std::int64_t { 0 },
                     std::int64_t { 65530 }, size - 10, size + 5 }) {
                const LongLine::Window w = line.fromColumn(file, column, 100);
                auto at = static_cast<std::size_t>(std::min(column, size));
                // A column asked for in the middle of a pair moves on to the next whole character,
                // so w.column may be one more than the request.
                if (at < whole.size() && isLowSurrogate(whole[at]))
                    ++at;
                const std::u16string shown = pimlai::decodeUtf8(w.text);
                EXPECT_EQ(w.column, static_cast<std::int64_t>(at)) << width << " " << column;
                EXPECT_EQ(shown, whole.substr(at, shown.size())) << width << " " << column;
                EXPECT_GE(shown.size(), std::min<std::size_t>(100, whole.size() - at));
                // When the hundredth unit is the first half of a pair, its second half comes
                // along, which makes 101.
                EXPECT_LE(shown.size(), 101u);
                EXPECT_EQ(w.cells, cellsBefore[at]);
            }
            for (const std::int64_t cell : { cellsBefore.back() * 3 / 4, std::int64_t { 7 } }) {
                const LongLine::Window w = line.fromCell(file, cell, 50);
                const auto at = static_cast<std::size_t>(w.column);
                // Must hold before whole[at] is read below.
                ASSERT_LT(at, whole.size());
                EXPECT_GE(w.cells, cell);
                EXPECT_EQ(w.cells, cellsBefore[at]);
                // A window found by cell begins on a character that has a cell, so no mark is
                // parted from the one it sits on.
                EXPECT_FALSE(pimlai::IsThaiMarkCharacter(whole[at]));
                const std::u16string shown = pimlai::decodeUtf8(w.text);
                EXPECT_EQ(shown, whole.substr(at, shown.size()));
            }
            EXPECT_EQ(line.length(file), size);
        }
    }
}

// The same long line in code page 874 and in UTF-8 has the same columns and cells everywhere.
TEST(LongLineUtf8, TheSameLineInBothEncodingsLinesUp)
{
    TempDir dir;
    std::mt19937 random(14);
    const std::string pieces[] = { "\xA1", "\xD4", "\xE8", " ", "  ", "   ", "A", "\xD1", "\r" };
    std::string cp874;
    while (cp874.size() < 2 * LongLine::kCheckpointBytes + 7)
        cp874 += pieces[random() % std::size(pieces)];
    // Thai characters grow from one byte to three, so the byte offsets of the two files drift
    // apart while their columns must not.
    const std::string utf8 = pimlai::cp874ToUtf8(cp874);
    ReportFile tisFile(dir.write("tis.out", cp874));
    ReportFile utfFile(dir.write("utf.out", utf8));
    LongLine tis(0, static_cast<ByteOffset>(cp874.size()), 2);
    LongLine utf(0, static_cast<ByteOffset>(utf8.size()), 2, kUtf8);
    EXPECT_EQ(utf.length(utfFile), tis.length(tisFile));
    for (const std::int64_t column : { 0, 70000, 131071, 150000 }) {
        const LongLine::Window a = tis.fromColumn(tisFile, column, 80);
        const LongLine::Window b = utf.fromColumn(utfFile, column, 80);
        EXPECT_EQ(b.column, a.column);
        EXPECT_EQ(b.cells, a.cells);
        // The bytes differ between the encodings, so the texts are compared as UTF-16.
        EXPECT_EQ(pimlai::decodeUtf8(b.text), pimlai::decodeCp874(a.text)) << column;
    }
}

} // namespace
