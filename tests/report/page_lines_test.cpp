#include "report/compensation.h"
#include "report/line_bytes.h"
#include "report/line_scan.h"
#include "report/long_line.h"
#include "report/page_index.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using pimlai::ByteOffset;
using pimlai::compensate;
using pimlai::CompensationWidth;
using pimlai::Compensator;
using pimlai::LineMark;
using pimlai::LongLine;
using pimlai::PageLineScanner;
using pimlai::ReportFile;
using pimlai::test::TempDir;

constexpr CompensationWidth kWidths[] = { -1, 1, 2, 3 };

// The page display as it reads a page: lines until a form feed or the end of the file, an empty
// line ended by a form feed left out, each line repaired.
std::vector<std::string> referencePage(ReportFile& file, ByteOffset start, CompensationWidth width)
{
    std::vector<std::string> lines;
    file.seek(start);
    unsigned char lastByte = 0;
    for (;;) {
        const std::string line = pimlai::ReadPageLine(file, lastByte);
        if (lastByte == pimlai::kFormFeed && line.empty())
            break;
        lines.push_back(compensate(line, width));
        if (pimlai::pageEnded(file, lastByte))
            break;
    }
    return lines;
}

// The same page through the line index: the lines between marks found again from them, each
// line read from its span and repaired.
std::vector<std::string> indexedPage(ReportFile& file, const std::vector<ByteOffset>& starts,
    ByteOffset lastEnd, CompensationWidth width)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const ByteOffset end = i + 1 < starts.size() ? starts[i + 1] : lastEnd;
        lines.push_back(compensate(pimlai::readLineText(file, starts[i], end), width));
    }
    return lines;
}

struct Scanned {
    std::vector<LineMark> marks;
    std::int64_t lines = 0;
    ByteOffset lastEnd = 0;
};

// Feeds the bytes from the page start in blocks of the given size.
Scanned scanInBlocks(const std::string& bytes, ByteOffset start, std::size_t block)
{
    Scanned result;
    PageLineScanner scanner(start);
    std::size_t at = static_cast<std::size_t>(start);
    while (!scanner.done()) {
        if (at >= bytes.size()) {
            scanner.finish(result.marks);
            break;
        }
        const std::size_t n = std::min(block, bytes.size() - at);
        scanner.feed(std::string_view(bytes).substr(at, n), result.marks);
        at += n;
    }
    result.lines = scanner.lines();
    result.lastEnd = scanner.lastLineEnd();
    return result;
}

// Every line start, found again from the marks. Checks on the way that the marks keep what
// finding them again reads small: line 0 is marked, marks lie at most kMarkEvery lines apart and
// the lines between two marks start within kMarkGap of the first.
std::vector<ByteOffset> allStarts(ReportFile& file, const Scanned& scanned)
{
    std::vector<ByteOffset> starts;
    EXPECT_EQ(scanned.marks.empty(), scanned.lines == 0);
    if (scanned.marks.empty())
        return starts;
    EXPECT_EQ(scanned.marks.front().line, 0);
    for (std::size_t i = 0; i < scanned.marks.size(); ++i) {
        const LineMark mark = scanned.marks[i];
        const std::int64_t next
            = i + 1 < scanned.marks.size() ? scanned.marks[i + 1].line : scanned.lines;
        EXPECT_GT(next, mark.line);
        EXPECT_LE(next - mark.line, pimlai::kMarkEvery);
        const std::vector<ByteOffset> found
            = pimlai::lineStartsFrom(file, mark, static_cast<std::size_t>(next - mark.line));
        EXPECT_EQ(found.size(), static_cast<std::size_t>(next - mark.line));
        EXPECT_LE(found.back() - mark.offset, pimlai::kMarkGap);
        starts.insert(starts.end(), found.begin(), found.end());
    }
    return starts;
}

void expectSameAsPageDisplay(const std::string& path, const std::string& bytes)
{
    ReportFile file(path);
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    for (int page = 1; page <= index.PageCount(); ++page) {
        const ByteOffset start = index.pageOffset(page);
        for (const std::size_t block :
            { std::size_t { 1 }, std::size_t { 3 }, std::size_t { 17 }, std::size_t { 4096 } }) {
            const Scanned scanned = scanInBlocks(bytes, start, block);
            const std::vector<ByteOffset> starts = allStarts(file, scanned);
            ASSERT_EQ(static_cast<std::int64_t>(starts.size()), scanned.lines);
            for (const CompensationWidth width : kWidths) {
                ASSERT_EQ(indexedPage(file, starts, scanned.lastEnd, width),
                    referencePage(file, start, width))
                    << "page " << page << ", blocks of " << block << ", width " << width;
            }
        }
    }
}

// Hundreds of short lines, some empty, lines of 1,500 bytes (64 of them run past kMarkGap) and
// lines longer than kMarkGap, over three pages.
std::string manyLines()
{
    std::string bytes;
    for (int page = 0; page < 3; ++page) {
        for (int i = 0; i < 700; ++i) {
            if (i % 97 == 5)
                bytes += std::string(static_cast<std::size_t>(70000 + i), 'w');
            else if (i % 3 == 0 || (i > 300 && i < 420))
                bytes += std::string(1500, static_cast<char>('a' + i % 26));
            else if (i % 7 != 0)
                bytes += "line " + std::to_string(i);
            bytes += i % 2 == 0 ? "\r\n" : "\n";
        }
        bytes += page < 2 ? "\f" : "\n";
    }
    return bytes;
}

struct PageCase {
    const char* name;
    std::string bytes;
};

void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageLinesTest : public testing::TestWithParam<PageCase> { };

TEST_P(PageLinesTest, ShowsWhatThePageDisplayShows)
{
    TempDir dir;
    const std::string& bytes = GetParam().bytes;
    expectSameAsPageDisplay(dir.write("page.out", bytes), bytes);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageLinesTest,
    testing::Values(PageCase { "Empty", "" }, PageCase { "CrLfThenFormFeed", "AB\r\nC\f" },
        PageCase { "LineFeedBeforeFormFeed", "P1 first\r\nP1 last\n\fP2 only\n\fP3 end" },
        PageCase { "CrLfBeforeFormFeed", "A\r\n\r\fB" }, PageCase { "OnlyFormFeeds", "\f\f\f" },
        PageCase { "FinalLineFeed", "A\nB\n" }, PageCase { "LoneLineFeed", "\n" },
        PageCase { "EmptyLines", "\n\n\nA\n\n\f\n" }, PageCase { "NoFinalLineFeed", "A\r\nlast" },
        PageCase { "ControlsAndTabs", "a\tb\x01\x7f\r\n\x1b\f\x1b" },
        PageCase { "ThaiFields", "\xA1\xD4\xA2  A \xA1\xE8 \xA2   B\r\n\xD4 \xD4 \xD4  C\f" },
        PageCase { "LongLinesAcrossBlocks",
            std::string(70000, 'x') + "\n" + std::string(40, ' ') + "\f" + std::string(3, '\n') },
        // Marks by count and by distance, on both sides of the form feed and of the file's end.
        PageCase { "ManyLinesAndLongOnes", manyLines() }),
    [](const testing::TestParamInfo<PageCase>& row) { return row.param.name; });

TEST(PageLines, SampleReportAndSeedsShowWhatThePageDisplayShows)
{
    std::vector<std::string> paths { PIMLAI_SAMPLE_REPORT };
    for (const auto& entry : std::filesystem::directory_iterator(PIMLAI_FUZZ_SEEDS))
        paths.push_back(entry.path().string());
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(in), {});
        SCOPED_TRACE(path);
        expectSameAsPageDisplay(path, bytes);
    }
}

TEST(PageLines, ScanThroughTheFileStopsAndResumes)
{
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "line " + std::to_string(i) + "\r\n";
    bytes += "\fnext page";
    ReportFile file(dir.write("long.out", bytes));
    PageLineScanner scanner(0);
    std::vector<LineMark> marks;
    int blocks = 0;
    EXPECT_FALSE(pimlai::scanPageLines(file, scanner, marks, [&] { return blocks++ < 2; }));
    EXPECT_FALSE(scanner.done());
    EXPECT_EQ(scanner.position(), static_cast<ByteOffset>(2 * pimlai::kLineScanBlock));
    EXPECT_TRUE(pimlai::scanPageLines(file, scanner, marks, [] { return true; }));
    EXPECT_EQ(scanner.lines(), 100000);
    const pimlai::PageLineMarks whole = pimlai::scanPageLines(file, 0);
    EXPECT_EQ(marks, whole.marks);
    EXPECT_EQ(whole.lines, 100000);
    ASSERT_EQ(marks.size(), 100000u / pimlai::kMarkEvery + 1);
    EXPECT_EQ(marks[1000].line, 64000);
    EXPECT_EQ(marks[1000].offset, static_cast<ByteOffset>(bytes.find("line 64000\r\n")));
    EXPECT_EQ(scanner.lastLineEnd(), static_cast<ByteOffset>(bytes.find('\f')));
    const pimlai::PageLineMarks next
        = pimlai::scanPageLines(file, static_cast<ByteOffset>(bytes.find('\f') + 1));
    EXPECT_EQ(next.lines, 1);
    ASSERT_EQ(next.marks.size(), 1u);
    EXPECT_EQ(next.marks[0], (LineMark { 0, static_cast<ByteOffset>(bytes.find('\f') + 1) }));
}

TEST(LineMarks, FindsTheMarkALineIsCountedFrom)
{
    pimlai::LineMarks marks;
    marks.append({ { 0, 10 }, { 64, 900 }, { 70, 200000 }, { 134, 200500 } });
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(marks.at(2), (LineMark { 70, 200000 }));
    const std::pair<std::int64_t, std::size_t> cases[] = { { 0, 0 }, { 63, 0 }, { 64, 1 },
        { 69, 1 }, { 70, 2 }, { 133, 2 }, { 134, 3 }, { 5000, 3 } };
    for (const auto& [line, mark] : cases)
        EXPECT_EQ(marks.markOf(line), mark) << "line " << line;
}

TEST(LineMarks, StartsAreFoundOnlyWithinTheGapOfTheMark)
{
    TempDir dir;
    const std::string bytes = "a\nb\n" + std::string(200000, 'x') + "\nc\nd";
    ReportFile file(dir.write("changed.out", bytes));
    EXPECT_EQ(pimlai::lineStartsFrom(file, { 0, 0 }, 3), (std::vector<ByteOffset> { 0, 2, 4 }));
    // A file that changed under the index: no start past the gap, however far the file goes.
    EXPECT_EQ(pimlai::lineStartsFrom(file, { 0, 0 }, 5).size(), 3u);
    EXPECT_EQ(pimlai::lineStartsFrom(file, { 0, 200005 }, 3),
        (std::vector<ByteOffset> { 200005, 200007 }));
}

TEST(LineText, ReadsOnlyTheSpanAndWhatIsLeftOfIt)
{
    TempDir dir;
    ReportFile file(dir.write("short.out", "first\r\nsecond"));
    EXPECT_EQ(pimlai::readLineText(file, 0, 7), "first");
    EXPECT_EQ(pimlai::readLineText(file, 7, 13), "second");
    EXPECT_EQ(pimlai::readLineText(file, 7, 13, 3), "sec");
    // The file shrank under the index: what is left of the line, nothing from elsewhere.
    EXPECT_EQ(pimlai::readLineText(file, 7, 40), "second");
    EXPECT_EQ(pimlai::readLineText(file, 30, 40), "");
}

TEST(Compensator, PiecesGiveTheWholeLine)
{
    const std::string line = "\xA1\xD4 \xA2\xE8  A\xD4\xD4 \xD4   B \xA1\xE9\xE9  ";
    for (const CompensationWidth width : kWidths) {
        for (std::size_t cut = 0; cut <= line.size(); ++cut) {
            std::string out;
            Compensator compensator(width);
            compensator.feed(line.substr(0, cut), out);
            compensator.feed(line.substr(cut), out);
            EXPECT_EQ(out, compensate(line, width)) << "width " << width << ", cut " << cut;
        }
    }
}

// Lines of a few hundred thousand bytes of Thai fields, so that windows fall on both sides of
// several checkpoints: one with carriage returns among the text, and one of text bytes only,
// with gaps long and short, which is counted a whole vector at a time.
std::vector<std::string> longThaiLines()
{
    std::mt19937 random(20240607);
    const std::vector<std::vector<std::string>> pieceSets = {
        { "\xA1", "\xD4", "\xE8", " ", "  ", "   ", "A", "\r", "\xD1" },
        { "\xA1", "\xD4", "\xE8", " ", "  ", "   ", "A", "\xDB", "\xD1", "\xEE", "\xE7",
            std::string(9, ' '), std::string(70, ' '), std::string(64, 'B') },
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

TEST(LongLine, WindowsAreSlicesOfTheRepairedLine)
{
    TempDir dir;
    for (const std::string& raw : longThaiLines()) {
        ReportFile file(dir.write("wide.out", "head\n" + raw + "\nnext"));
        std::string text;
        pimlai::appendTextBytes(raw, text);
        const auto begin = ByteOffset { 5 };
        const auto end = begin + static_cast<ByteOffset>(raw.size());
        for (const CompensationWidth width : kWidths) {
            const std::string whole = compensate(text, width);
            std::vector<std::int64_t> cellsBefore { 0 };
            for (const char c : whole)
                cellsBefore.push_back(cellsBefore.back()
                    + (pimlai::takesNoColumn(static_cast<unsigned char>(c)) ? 0 : 1));
            LongLine line(begin, end, width);
            // Far first, so that later windows come from checkpoints already found.
            for (const std::int64_t column : { std::int64_t { 200000 }, std::int64_t { 0 },
                     std::int64_t { 65530 }, static_cast<std::int64_t>(whole.size()) - 10,
                     static_cast<std::int64_t>(whole.size()) + 5 }) {
                const LongLine::Window w = line.fromColumn(file, column, 100);
                const auto at = static_cast<std::size_t>(
                    std::min<std::int64_t>(column, static_cast<std::int64_t>(whole.size())));
                EXPECT_EQ(w.column, static_cast<std::int64_t>(at)) << width << " " << column;
                EXPECT_EQ(w.text, whole.substr(at, 100)) << width << " " << column;
                EXPECT_EQ(w.cells, cellsBefore[at]);
                // Where a column is drawn, with no text wanted.
                EXPECT_EQ(line.fromColumn(file, column, 0).cells, cellsBefore[at]) << column;
            }
            for (const std::int64_t cell : { std::int64_t { 131072 }, std::int64_t { 7 } }) {
                const LongLine::Window w = line.fromCell(file, cell, 50);
                const auto at = static_cast<std::size_t>(w.column);
                EXPECT_GE(w.cells, cell);
                EXPECT_EQ(w.cells, cellsBefore[at]);
                EXPECT_FALSE(pimlai::takesNoColumn(static_cast<unsigned char>(whole[at])));
                EXPECT_EQ(w.text, whole.substr(at, 50));
            }
            EXPECT_EQ(line.length(file), static_cast<std::int64_t>(whole.size()));
        }
    }
}

TEST(LongLine, WindowsPastTheCheckpointsWaitForThePass)
{
    TempDir dir;
    const std::string raw = longThaiLines().back();
    const std::string path = dir.write("wide.out", raw);
    ReportFile file(path);
    std::string text;
    pimlai::appendTextBytes(raw, text);
    const std::string whole = compensate(text, 2);
    const auto far = static_cast<std::int64_t>(whole.size()) - 10;
    const auto slice = [&](std::int64_t column, std::size_t count) {
        return whole.substr(static_cast<std::size_t>(column), count);
    };

    LongLine line(0, static_cast<ByteOffset>(raw.size()), 2);
    // One checkpoint found here is not enough for the far end: nothing, and no pass over it.
    EXPECT_FALSE(line.tryFromColumn(file, far, 10, 1));
    EXPECT_FALSE(line.complete());
    EXPECT_LT(line.knownColumns(), far);
    const auto near = line.tryFromColumn(file, 5, 10, 0);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->text, slice(5, 10));

    // The pass on another thread, windows asked for meanwhile on this one.
    std::thread pass([&] {
        ReportFile own(path);
        EXPECT_TRUE(line.build(own, [] { return true; }));
    });
    for (const std::int64_t column : { far, std::int64_t { 70000 }, std::int64_t { 140000 } }) {
        if (const auto w = line.tryFromColumn(file, column, 20, 1)) {
            EXPECT_EQ(w->text, slice(column, 20)) << column;
        }
    }
    pass.join();
    EXPECT_TRUE(line.complete());
    EXPECT_EQ(line.knownColumns(), static_cast<std::int64_t>(whole.size()));
    const auto end = line.tryFromColumn(file, far, 10, 0);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->text, slice(far, 10));

    LongLine stopped(0, static_cast<ByteOffset>(raw.size()), 2);
    int asked = 0;
    EXPECT_FALSE(stopped.build(file, [&] { return asked++ < 1; }));
    EXPECT_FALSE(stopped.complete());
}

// The counting pass against the repair itself, on short random stretches from a few bytes that
// matter (spaces above all, so that gaps cross the edges of what is counted at once), from
// random states.
TEST(LongLine, CountingPassAgreesWithTheRepair)
{
    std::mt19937 random(7);
    const std::string letters = "AB\xD4\xDB\xE8";
    for (int trial = 0; trial < 4000; ++trial) {
        // From no spaces to mostly spaces; every other stretch has carriage returns too.
        const std::string bytes = letters
            + std::string(static_cast<std::size_t>(trial % 5) * 2, ' ')
            + (trial % 2 == 0 ? "\r" : "");
        std::string raw(random() % 300, ' ');
        for (char& c : raw)
            c = bytes[random() % bytes.size()];
        for (const CompensationWidth width : kWidths) {
            pimlai::RepairState counted;
            counted.debt.run
                = width > 0 ? static_cast<int>(random() % static_cast<unsigned>(width)) : 0;
            counted.debt.marks = random() % 3;
            pimlai::RepairState expected = counted;
            pimlai::advanceRepair(raw, width, counted);

            std::string text;
            pimlai::appendTextBytes(raw, text);
            std::string repaired;
            pimlai::Compensator compensator(width, expected.debt);
            compensator.feed(text, repaired);
            expected.column += static_cast<std::int64_t>(repaired.size());
            for (const char c : repaired)
                expected.cells += pimlai::takesNoColumn(static_cast<unsigned char>(c)) ? 0 : 1;
            expected.debt = compensator.debt();
            ASSERT_EQ(counted.column, expected.column) << trial << " width " << width;
            ASSERT_EQ(counted.cells, expected.cells) << trial << " width " << width;
            ASSERT_EQ(counted.debt.run, expected.debt.run) << trial << " width " << width;
            ASSERT_EQ(counted.debt.marks, expected.debt.marks) << trial << " width " << width;
        }
    }
}

TEST(LongLine, FileThatShrankGivesWhatIsLeft)
{
    TempDir dir;
    ReportFile file(dir.write("shrunk.out", std::string(100000, 'a')));
    LongLine line(0, 300000, 2);
    EXPECT_EQ(line.length(file), 100000);
    EXPECT_EQ(line.fromColumn(file, 99990, 100).text, std::string(10, 'a'));
}

} // namespace
