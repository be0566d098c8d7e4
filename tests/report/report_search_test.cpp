/*
 * Checks the report search against files written to a temporary folder, from literal cases to
 * random ones compared with a plain search kept here. Tests write bytes, scan them into a page
 * index, build a pattern and run it through findInReport or findAllInReport; the index must come
 * from the bytes being searched, since offsets and page numbers rest on it. A match carries a byte
 * offset, a page, line and column and sometimes its columns as shown, which are checked against
 * each other. Small block sizes cut the file inside matches, so an answer that depends on how it
 * is read fails.
 */
#include "report/compensation.h"
#include "report/cp874.h"
#include "report/encoding.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/report_search.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using pimlai::ByteOffset;
using pimlai::findInReport;
using pimlai::SearchDirection;
using pimlai::SearchOutcome;
using pimlai::SearchPattern;
using pimlai::TextPosition;

// Report bytes from Unicode text, by the program's own encoder; control characters pass through
// as themselves.
std::string tis(std::u16string_view text)
{
    // Code page 874 gives one byte per character, marks included, so columns and offsets in the
    // cases can be counted in characters of the literal. In "ของ กิ่งไม้" three letters and a
    // space come before the match, which puts it at column 4.
    return pimlai::encodeText(text, pimlai::ReportEncoding::Cp874);
}

// One search and its answer. The report is held as Unicode and encoded when the test runs, so a
// row can show its Thai text readably.
struct SearchCase {
    const char* name;
    std::u16string report;
    std::u16string query;
    bool matchCase = false;
    // Rows that write {} here value-initialise the enum to zero and do not take this default, so
    // the table relies on Forward being the enumerator with the value zero.
    SearchDirection direction = SearchDirection::Forward;
    // A byte offset into the encoded file, not a column: line ends and dropped control bytes count
    // here. In "word a\nb\n" offset 5 is the "a" after the space.
    ByteOffset from = 0;
    // Nothing when there is no match.
    std::optional<TextPosition> expected;
    // Compared only when a match is expected; a row without one returns from the test earlier.
    bool wrapped = false;
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// Short name for the table rows, and for the tests further down that go through both directions.
constexpr auto Backward = SearchDirection::Backward;

// Pages count from 1, lines and columns from 0, so the first byte of a report is at(1, 0, 0). A
// line end or a form feed starts the column again, and a form feed starts the line again too.
TextPosition at(int page, std::int64_t line, std::int64_t column)
{
    return { page, line, column };
}

// Pairs a case with a block size, so that one row runs once for each size and must give the same
// answer every time.
class SearchTest : public testing::TestWithParam<std::tuple<SearchCase, std::size_t>> { };

// Runs the search and then verifies the match in three independent ways: against the row, by
// turning its position back into an offset, and by reading the page afresh and comparing the text
// found there.
TEST_P(SearchTest, FindsTheMatchAndWhereItIs)
{
    const auto& [c, blockSize] = GetParam();
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", tis(c.report));
    // Scanned from the file just written, because the search and textOffset below both take their
    // page starts from this index.
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    const SearchPattern pattern(c.query, c.matchCase);
    pimlai::SearchControl control;
    // The size under test: at 1, a match of four bytes is spread over four blocks and has to be
    // carried from one to the next.
    control.blockSize = blockSize;

    const pimlai::SearchResult result
        = findInReport(path, index, pattern, c.from, c.direction, control);

    // A search without a match must leave the optional empty as well as say NotFound. The return
    // keeps the code below from reading a match that is not there.
    if (!c.expected) {
        EXPECT_EQ(result.outcome, SearchOutcome::NotFound);
        EXPECT_FALSE(result.match);
        return;
    }
    // These two are ASSERTs because the lines after them dereference the match; an EXPECT would
    // carry on into an empty optional.
    ASSERT_EQ(result.outcome, SearchOutcome::Found);
    ASSERT_TRUE(result.match);
    EXPECT_EQ(result.match->start, *c.expected);
    // The length counts bytes of the line as read, not of the file: "wo\rrd" takes five bytes on
    // disk, but the match is four long. It equals the pattern's size here because no row finds a
    // different spelling from the one typed.
    EXPECT_EQ(result.match->length, pattern.bytes().size());
    EXPECT_EQ(result.wrapped, c.wrapped);
    // The offsets and the position name the same place.
    EXPECT_EQ(pimlai::textOffset(path, index, result.match->start), result.match->offset);
    // The line as read holds the query at the reported column.
    pimlai::ReportFile file(path);
    const auto page = pimlai::test::readPage(file, index.pageOffset(c.expected->page));
    // Stops before the index below could run past the page's lines.
    ASSERT_LT(c.expected->line, static_cast<std::int64_t>(page.lines.size()));
    const std::string& line = page.lines[static_cast<std::size_t>(c.expected->line)];
    std::string found
        = line.substr(static_cast<std::size_t>(c.expected->column), pattern.bytes().size());
    // The pattern's bytes are already in lower case when case is ignored, while the report keeps
    // its own, so "Zebra" must be folded before it can equal "zebra". Bytes outside A to Z, the
    // Thai ones among them, stay as they are.
    if (!c.matchCase) {
        for (char& ch : found)
            ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    EXPECT_EQ(found, pattern.bytes());
}

// ก ข ... in the cases are Thai letters; every kind of mark appears in some query: tone marks
// (่ ้ ๊ ๋), vowels above (ั ิ ี ึ ื ็) and below (ุ ู ฺ), the sign ์, ํ, ๎ and the vowel ำ.
const SearchCase kCases[] = {
    { "ThaiToneMarkAndVowelAbove", u"ของ กิ่งไม้\n", u"กิ่ง", false, {}, 0, at(1, 0, 4) },
    { "MarksMatchAsTyped", u"กิง กง กิ่ง\n", u"กิ่ง", false, {}, 0, at(1, 0, 7) },
    { "MarksAreNotSkipped", u"กิ่ง\n", u"กง", false, {}, 0, std::nullopt },
    { "MarkMissingFromReport", u"กง\n", u"กิ่ง", false, {}, 0, std::nullopt },
    { "MaiTri", u"ก โต๊ะ\n", u"โต๊ะ", false, {}, 0, at(1, 0, 2) },
    { "MaiChattawa", u"จ๋า\n", u"จ๋า", false, {}, 0, at(1, 0, 0) },
    { "MaiThoAndSaraAm", u"ดื่ม น้ำ\n", u"น้ำ", false, {}, 0, at(1, 0, 5) },
    { "VowelsBelow", u"สุข ถูก\n", u"ถูก", false, {}, 0, at(1, 0, 4) },
    { "MaiHanAkatAndSaraUe", u"กัน ครึ่ง\n", u"ครึ่ง", false, {}, 0, at(1, 0, 4) },
    { "SaraIiAndSaraUee", u"ที่ มือ\n", u"มือ", false, {}, 0, at(1, 0, 4) },
    { "MaiTaikhuAndThanthakhat", u"เก็บ การ์ด\n", u"การ์ด", false, {}, 0, at(1, 0, 5) },
    { "PhinthuNikhahitYamakkan", u"พฺรหฺม ตํ ก๎\n", u"ตํ ก๎", false, {}, 0, at(1, 0, 7) },
    { "DifferentToneMark", u"ก่า\n", u"ก้า", false, {}, 0, std::nullopt },

    { "LatinIgnoresCase", u"the Zebra\n", u"zEBRA", false, {}, 0, at(1, 0, 4) },
    { "MatchCaseRefuses", u"the Zebra\n", u"zebra", true, {}, 0, std::nullopt },
    { "MatchCaseFindsExact", u"zebra Zebra\n", u"Zebra", true, {}, 0, at(1, 0, 6) },
    { "OnlyLettersFoldCase", u"{x [x\n", u"[x", false, {}, 0, at(1, 0, 3) },
    { "AtSignIsNotBacktick", u"`a @a\n", u"@A", false, {}, 0, at(1, 0, 3) },

    { "StartOfLine", u"abc\nword x\n", u"word", false, {}, 0, at(1, 1, 0) },
    { "EndOfLineBeforeCrLf", u"x word\r\nnext\n", u"word", false, {}, 0, at(1, 0, 2) },
    { "StartOfPage", u"a\fword\n", u"word", false, {}, 0, at(2, 0, 0) },
    { "EndOfPage", u"a\n\fxx word\fz", u"word", false, {}, 0, at(2, 0, 3) },
    { "EndOfFileWithoutLineEnd", u"a\nfinal word", u"word", false, {}, 0, at(1, 1, 6) },
    { "FirstByteOfFile", u"word", u"word", false, {}, 0, at(1, 0, 0) },
    { "NotAcrossLineFeed", u"wo\nrd\n", u"word", false, {}, 0, std::nullopt },
    { "NotAcrossFormFeed", u"wo\frd\n", u"word", false, {}, 0, std::nullopt },
    { "LoneCarriageReturnIsDropped", u"wo\rrd\n", u"word", false, {}, 0, at(1, 0, 0) },
    { "TabsAreDropped", u"a\two\tr\td\n", u"word", false, {}, 0, at(1, 0, 1) },
    { "DroppedBytesTakeNoColumn", u"\t\r\tx word\n", u"word", false, {}, 0, at(1, 0, 2) },
    { "GapOfCompensation", u"กิ  B\n", u"กิ  B", false, {}, 0, at(1, 0, 0) },
    { "LaterPageAndLine", u"a\fb\fc\nd\nxx word\n", u"WORD", false, {}, 0, at(3, 2, 3) },

    { "ForwardStartsAtFrom", u"word word\n", u"word", false, {}, 5, at(1, 0, 5) },
    { "ForwardAfterMatch", u"word word\n", u"word", false, {}, 1, at(1, 0, 5) },
    { "ForwardWraps", u"word a\nb\n", u"word", false, {}, 5, at(1, 0, 0), true },
    { "ForwardWrapsToMatchAcrossFrom", u"xxword\n", u"word", false, {}, 3, at(1, 0, 2), true },
    { "OverlappingMatch", u"aaa\n", u"aa", false, {}, 1, at(1, 0, 1) },
    { "BackwardFromEnd", u"word word\n", u"word", false, Backward, 10, at(1, 0, 5) },
    { "BackwardBeforeFrom", u"word word\n", u"word", false, Backward, 5, at(1, 0, 0) },
    { "BackwardWraps", u"word word\n", u"word", false, Backward, 0, at(1, 0, 5), true },
    { "BackwardMatchAcrossFrom", u"xxword\n", u"word", false, Backward, 3, at(1, 0, 2) },
    { "BackwardOverPages", u"word\fa\fb\n", u"word", false, Backward, 7, at(1, 0, 0) },
    { "NowhereInReport", u"nothing here\n", u"word", false, {}, 4, std::nullopt },
    { "NowhereBackward", u"nothing here\n", u"word", false, Backward, 4, std::nullopt },
};

// Block sizes of 1 and 3 put a block edge inside every match and every line end.
INSTANTIATE_TEST_SUITE_P(Cases, SearchTest,
    testing::Combine(testing::ValuesIn(kCases), testing::Values(1, 3, 4096)),
    [](const testing::TestParamInfo<SearchTest::ParamType>& info) {
        // Gives names such as StartOfLine_block3. The block size is needed in them because the
        // same case name comes up once per size and test names must differ.
        return std::string(std::get<0>(info.param).name) + "_block"
            + std::to_string(std::get<1>(info.param));
    });

// Looks at the encoded bytes directly, so a fault in encoding shows here and not as a search that
// finds nothing.
TEST(SearchPattern, EncodesOnceIntoTheCodePage)
{
    // Four characters become four bytes, with the vowel and tone mark kept in the order typed.
    EXPECT_EQ(SearchPattern(u"กิ่ง", true).bytes(), "\xA1\xD4\xE8\xA7");
    // Without matchCase the Latin capital is folded while encoding; the Thai bytes beside it do
    // not change.
    EXPECT_EQ(SearchPattern::fromUtf8("กิ่ง Zebra", false).bytes(), "\xA1\xD4\xE8\xA7 zebra");
    // The code page also holds signs outside the Thai block, which must encode and not be refused.
    EXPECT_EQ(SearchPattern(u"€…", true).bytes(), "\x80\x85");
}

// A query that cannot be encoded must throw when the pattern is built, before any report is
// opened, and the message must name the character by its code point.
TEST(SearchPattern, TextOutsideTheCodePageIsAClearError)
{
    // Each row gives just the part of the message that matters, so the wording around it may
    // change. The emoji is two UTF-16 units but must be reported as the one character U+1F600.
    const struct {
        const char* name;
        std::u16string text;
        const char* inMessage;
    } cases[] = {
        { "Latin accent", u"café", "\"é\" (U+00E9) is not in the report's code page" },
        { "Outside the basic plane", u"a\U0001F600", "(U+1F600) is not in the report's code" },
        { "Lone surrogate", std::u16string(1, char16_t { 0xD800 }), "(U+D800) is not in" },
        { "Replacement character", u"\uFFFD", "(U+FFFD)" },
        { "Tab", u"a\tb", "control character (U+0009)" },
    };
    for (const auto& c : cases) {
        try {
            // The constructor must throw, so the line after it is reached only when the error did
            // not come.
            SearchPattern pattern(c.text, false);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const pimlai::SearchTextError& e) {
            // The catch takes SearchTextError alone; another type of exception leaves the loop and
            // fails the test.
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // In order: a lead byte without its tail, an overlong form, a surrogate encoded as three
    // bytes, and a byte that UTF-8 never uses, here after a good letter.
    for (const char* bad : { "\xC3", "\xC0\xAF", "\xED\xA0\x80", "a\xFF" })
        EXPECT_THROW(SearchPattern::fromUtf8(bad, false), pimlai::SearchTextError) << bad;
}

// An empty query is not an error: the pattern can be built, says it is empty, and the search
// answers NotFound rather than a match of length zero at the start.
TEST(Search, EmptyQueryFindsNothing)
{
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", "abc\n");
    const SearchPattern pattern(u"", false);
    EXPECT_TRUE(pattern.empty());
    const auto result
        = findInReport(path, pimlai::scanPageBreaks(path), pattern, 0, SearchDirection::Forward);
    EXPECT_EQ(result.outcome, SearchOutcome::NotFound);
    EXPECT_FALSE(result.match);
}

// A report can vanish between the scan and the search. That must come out as an IoError, not as
// NotFound, which would tell the user the text is not in the report.
TEST(Search, MissingReportIsAnIoError)
{
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", "abc\n");
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    // Removed after the scan, so the index is good and the error can come only from the search.
    std::filesystem::remove(path);
    EXPECT_THROW(
        findInReport(path, index, SearchPattern(u"abc", false), 0, SearchDirection::Forward),
        pimlai::IoError);
}

std::string manyPages(int pages, const std::string& lastWord)
{
    std::string report;
    for (int i = 1; i <= pages; ++i) {
        report += "Page " + std::to_string(i) + "\r\n";
        for (int line = 0; line < 20; ++line)
            report += "0001   \xCA\xC1\xAA\xD2\xC2 \xE3\xA8\xB4\xD5   25,500.00\r\n";
        // The form feed goes between pages and not after the last, which ends with the word
        // instead. So the word stands exactly once, at the very end, where a forward search from 0
        // has to pass through the pages before it.
        report += i == pages ? lastWord + "\r\n" : "\f";
    }
    return report;
}

// Follows the page numbers told to the progress callback in a forward search, a backward one that
// wraps, and one that is stopped from inside the callback.
TEST(Search, ProgressNamesThePagesInTheOrderSearchedAndStopEnds)
{
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", manyPages(40, "needle"));
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    const SearchPattern pattern(u"Needle", false);
    // Filled by the callback in the order called, so its sequence is the order in which the search
    // went through the report.
    std::vector<int> pages;
    pimlai::SearchControl control;
    // The report is about 25,000 bytes, or some fifty blocks of 512. That is enough to ask for
    // more than ten progress calls and to stop the search long before the end.
    control.blockSize = 512;
    control.progress = [&](int page, int count) {
        EXPECT_EQ(count, 40);
        pages.push_back(page);
    };

    auto result = findInReport(path, index, pattern, 0, SearchDirection::Forward, control);
    ASSERT_EQ(result.outcome, SearchOutcome::Found);
    EXPECT_EQ(result.match->start, at(40, 21, 0));
    // An ASSERT, since front() and back() of an empty vector must not be called.
    ASSERT_GT(pages.size(), 10u);
    EXPECT_EQ(pages.front(), 1);
    EXPECT_EQ(pages.back(), 40);
    // Sorted, not strictly rising: a page may be told more than once when several blocks fall in
    // it.
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));

    // The callback adds to the same vector, so the forward search's pages must go before the
    // backward ones are checked.
    pages.clear();
    // Starts at the first byte of page 40, with the only match after it on the same page. Going
    // backward finds nothing down to page 1, so the search has to wrap and come to page 40 from
    // the end.
    result = findInReport(
        path, index, pattern, index.pageOffset(40), SearchDirection::Backward, control);
    ASSERT_EQ(result.outcome, SearchOutcome::Found);
    EXPECT_TRUE(result.wrapped);
    // Down from the page searched from to page 1, then round from the end to that page.
    EXPECT_EQ(pages.front(), 40);
    // The last call is for page 40 again, this time for the part after the starting point.
    EXPECT_EQ(pages.back(), 40);
    EXPECT_NE(std::find(pages.begin(), pages.end(), 1), pages.end());
    // Read from its end, a sequence such as 40, 39, ..., 1, 40 is 40, 1, ..., 40. Leaving out that
    // first entry, the wrapped call, makes the rest rise.
    EXPECT_TRUE(std::is_sorted(pages.rbegin() + 1, pages.rend()));

    // Stopped from within, as another thread would: the search ends at the next block.
    std::atomic<bool> stop = false;
    // The control holds a pointer, so the flag must outlive the search that uses it. It is atomic
    // because in use it is set from another thread.
    control.stop = &stop;
    int calls = 0;
    control.progress = [&](int, int) {
        // The third call comes far before the word on page 40, so the outcome can only be Stopped,
        // not Found.
        if (++calls == 3)
            stop = true;
    };
    result = findInReport(path, index, pattern, 0, SearchDirection::Forward, control);
    EXPECT_EQ(result.outcome, SearchOutcome::Stopped);
    EXPECT_FALSE(result.match);
    // Exactly three: once the flag is set, the callback must not be called again.
    EXPECT_EQ(calls, 3);
}

// Takes offsets to positions and back over a report with CR LF, a tab, an empty page, an empty
// line and a carriage return at the very end.
TEST(Search, PositionAndOffsetMapBothWays)
{
    pimlai::test::TempDir dir;
    // By offset: "ab" at 0, its line feed at 3, the tab at 4, "c d" from 5, form feeds at 9 and
    // 10, "xy" from 11, "z" at 16. Page 2 is the empty one between the form feeds.
    const std::string bytes = "ab\r\n\tc d\n\f\fxy\r\n\nz\r";
    const std::string path = dir.write("r.out", bytes);
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    for (ByteOffset o = 0; o < static_cast<ByteOffset>(bytes.size()); ++o) {
        // Control bytes are left out because they take no column, so a position cannot name one
        // and lead back to it.
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(o)]) < 0x20)
            continue;
        EXPECT_EQ(pimlai::textOffset(path, index, pimlai::textPosition(path, index, o)), o)
            << "offset " << o;
    }
    // Offset 6 is the space in "c d". The tab before the "c" takes no column, so "c" is column 0
    // and the space column 1.
    EXPECT_EQ(pimlai::textPosition(path, index, 6), at(1, 1, 1));
    EXPECT_EQ(pimlai::textPosition(path, index, 12), at(3, 0, 1));
    EXPECT_EQ(pimlai::textPosition(path, index, 16), at(3, 2, 0));
    // Past the end of a line: its end; past the last line of a page: the page's end.
    EXPECT_EQ(pimlai::textOffset(path, index, at(1, 0, 9)), 3);
    EXPECT_EQ(pimlai::textOffset(path, index, at(1, 7, 0)), 9);
    // A line or column too large is brought back to an end, but a page that does not exist is an
    // error: this report has three.
    EXPECT_THROW(pimlai::textOffset(path, index, at(4, 0, 0)), std::out_of_range);
}

// Every match of a report, found the plain way: the report cut into pages and lines by the page
// reader's rules, each line cut into letters and runs of one mark (0xD4, so order does not come
// in), and every place in it compared with the query: Thai digits as ASCII ones, a run of marks
// at either end of the query held by as many or more in the report, marks between letters
// exactly as many.
struct ReferenceMatch {
    // The offset is in the file, so dropped bytes before the match count in it, while the column
    // in start leaves them out.
    ByteOffset offset;
    TextPosition start;
};

// Goes through the report once, gathers the kept bytes of a line and compares at its end. The
// pattern comes as encoded bytes and must not be empty, since an empty one would match at every
// place. Matches may overlap, because the comparison moves on by one token at a time, and they
// come out in file order, which the random test below needs to pick the nearest.
std::vector<ReferenceMatch> allMatches(const std::string& report, const std::string& pattern)
{
    struct Token {
        // Zero is free to mean marks, because control bytes, zero among them, never get as far as
        // being cut into tokens.
        unsigned char letter; // 0 for a run of marks
        int marks;
        ByteOffset offset;
        std::int64_t column;
    };
    // Applied to the report and the pattern alike, so 0xF1, the Thai one, and an ASCII "1" both
    // become "1", and "A" becomes "a".
    const auto fold = [](unsigned char c) {
        if (c >= 0xF0 && c <= 0xF9)
            return static_cast<unsigned char>('0' + c - 0xF0);
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    };
    // A run of marks becomes one token that counts them and keeps the place of its first mark. For
    // example "a", two marks and "b" give three tokens at columns 0, 1 and 3, since columns still
    // count bytes.
    const auto tokens = [&](const std::vector<std::pair<unsigned char, ByteOffset>>& text) {
        std::vector<Token> result;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto column = static_cast<std::int64_t>(i);
            if (text[i].first != 0xD4)
                result.push_back({ fold(text[i].first), 0, text[i].second, column });
            else if (!result.empty() && result.back().letter == 0)
                ++result.back().marks;
            else
                result.push_back({ 0, 1, text[i].second, column });
        }
        return result;
    };
    // Cut up by the same lambda as the report's lines. The offsets are not used for the pattern,
    // so 0 will do.
    std::vector<std::pair<unsigned char, ByteOffset>> patternText;
    for (const char c : pattern)
        patternText.emplace_back(static_cast<unsigned char>(c), 0);
    const std::vector<Token> query = tokens(patternText);

    std::vector<ReferenceMatch> matches;
    int page = 1;
    std::int64_t line = 0;
    // The kept bytes of the current line, each with its offset in the file; a token's column is
    // its index here.
    std::vector<std::pair<unsigned char, ByteOffset>> text;
    // Compares the query with every place in the finished line and then empties it. Working a line
    // at a time is what keeps a match from crossing a line feed or form feed.
    const auto endLine = [&] {
        const std::vector<Token> line_ = tokens(text);
        // Written as an addition because the sizes are unsigned: subtracting a longer query from a
        // short line would wrap round to a huge bound.
        for (std::size_t i = 0; i + query.size() <= line_.size(); ++i) {
            bool same = true;
            for (std::size_t k = 0; k < query.size() && same; ++k) {
                const Token& q = query[k];
                const Token& t = line_[i + k];
                // A query of one token is both its first and last, so a lone run of marks counts
                // as an edge.
                const bool edge = k == 0 || k + 1 == query.size();
                // At an edge the report may hold more marks than typed, so "a" with one mark is
                // found in "a" with two. Between letters the counts must be equal, so "a", one
                // mark, "b" is not found where there are two marks.
                same = q.letter == t.letter
                    && (q.letter != 0 || (edge ? t.marks >= q.marks : t.marks == q.marks));
            }
            // A match that starts with marks is placed at the first mark of the run, even when the
            // report has more of them than the query.
            if (same)
                matches.push_back({ line_[i].offset, { page, line, line_[i].column } });
        }
        text.clear();
    };
    for (std::size_t i = 0; i < report.size(); ++i) {
        // Unsigned, so that Thai bytes compare as 0x80 and above; as a negative char they would be
        // dropped as control bytes further down.
        const auto c = static_cast<unsigned char>(report[i]);
        if (c == '\n') {
            // Compared before the line number moves on, so the matches carry the number of the
            // line they are in. The form feed branch keeps the same order for the page.
            endLine();
            ++line;
        } else if (c == '\f') {
            endLine();
            ++page;
            line = 0;
        } else if (c >= 0x20) {
            // The other control bytes fall through both tests and are dropped. The next kept byte
            // still records its true offset, so in "a\tb" the "b" has column 1 and offset 2.
            text.emplace_back(c, static_cast<ByteOffset>(i));
        }
    }
    // The last line may have no line end, and nothing else would compare it.
    endLine();
    return matches;
}

// Small reports of a few letters, a digit both ways, line ends, dropped bytes and a Thai mark, so
// that matches, near misses, line ends and block edges meet in every way; the same seed every
// run.
TEST(Search, AgreesWithAPlainSearchOfTheLinesAsRead)
{
    pimlai::test::TempDir dir;
    // The numbers are used through % and not through a standard distribution, because the engine's
    // sequence is fixed by the standard while a distribution's results may differ between
    // libraries.
    std::mt19937 random(20261216);
    // With so few characters, a query of one to three often has a match or comes close to one.
    // Just one kind of mark is used, which is what allows the plain search to count marks and
    // ignore their order.
    const std::string alphabet = "aAb1\xF1 \n\r\t\f\xD4";
    // The same without the control characters, which a pattern refuses with an error.
    const std::string patternAlphabet = "aAb1\xF1 \xD4";
    int found = 0;
    int wrapped = 0;
    for (int round = 0; round < 300; ++round) {
        // Between 0 and 39 bytes, so the empty report comes up too.
        std::string report(random() % 40, ' ');
        for (char& c : report)
            c = alphabet[random() % alphabet.size()];
        // One to three characters, never none: the plain search cannot take an empty query.
        std::u16string query(1 + random() % 3, u' ');
        // The byte is turned into Unicode first because the pattern takes text and encodes it
        // itself; 0xF1 goes in as the Thai digit and comes back as the same byte.
        for (char16_t& c : query)
            c = pimlai::cp874ToUnicode(
                static_cast<unsigned char>(patternAlphabet[random() % patternAlphabet.size()]));
        const SearchPattern pattern(query, false);
        const std::string path = dir.write("r" + std::to_string(round) + ".out", report);
        const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
        // Uses the pattern's own bytes, so both searches start from the same encoded query.
        const std::vector<ReferenceMatch> matches = allMatches(report, pattern.bytes());
        {
            // Find All gives them all, in order, whatever the blocks.
            pimlai::SearchControl control;
            // One to seven bytes, a new size each round, which puts block edges at many different
            // places within matches and line ends.
            control.blockSize = 1 + random() % 7;
            std::vector<pimlai::FoundMatch> all;
            const pimlai::OpenReport open { path, index, {} };
            EXPECT_EQ(
                pimlai::findAllInReport(
                    open, pattern, [&](pimlai::FoundMatch&& m) { all.push_back(m); }, control),
                pimlai::FindAllOutcome::Done);
            // An ASSERT, because the loop below indexes both vectors by the same number.
            ASSERT_EQ(all.size(), matches.size()) << "round " << round;
            for (std::size_t i = 0; i < all.size(); ++i) {
                EXPECT_EQ(all[i].match.offset, matches[i].offset) << "round " << round;
                EXPECT_EQ(all[i].match.start, matches[i].start) << "round " << round;
            }
        }
        for (int trial = 0; trial < 6; ++trial) {
            // The report's size is itself a possible start, so a search from the very end is tried
            // as well as one from offset 0.
            const auto from = static_cast<ByteOffset>(random() % (report.size() + 1));
            const auto direction = trial % 2 == 0 ? SearchDirection::Forward : Backward;
            pimlai::SearchControl control;
            control.blockSize = 1 + random() % 7;
            const auto result = findInReport(path, index, pattern, from, direction, control);

            // Derived from the plain search's list, which is in file order. With matches at 2 and
            // 9 and a start of 9, forward gives 9 and backward gives 2; from 10, forward wraps to
            // 2.
            std::optional<ReferenceMatch> expected;
            bool expectWrapped = false;
            if (!matches.empty()) {
                if (direction == SearchDirection::Forward) {
                    // A match that starts exactly at the offset counts as ahead; one that begins
                    // before it and reaches across does not, and is found only by wrapping.
                    const auto after = std::find_if(matches.begin(), matches.end(),
                        [&](const ReferenceMatch& m) { return m.offset >= from; });
                    expectWrapped = after == matches.end();
                    expected = expectWrapped ? matches.front() : *after;
                } else {
                    // Searched from the end, for the nearest match before the offset. The strict
                    // comparison means a match starting at the offset is not behind it, so the
                    // same match never answers both directions without a wrap.
                    const auto before = std::find_if(matches.rbegin(), matches.rend(),
                        [&](const ReferenceMatch& m) { return m.offset < from; });
                    expectWrapped = before == matches.rend();
                    expected = expectWrapped ? matches.back() : *before;
                }
            }
            SCOPED_TRACE(testing::Message() << "round " << round << " from " << from
                                            << (trial % 2 == 0 ? " forward" : " backward"));
            // No match at all in the report; leaves this trial before the match is dereferenced
            // and goes on to the next.
            if (!expected) {
                EXPECT_EQ(result.outcome, SearchOutcome::NotFound);
                continue;
            }
            ASSERT_EQ(result.outcome, SearchOutcome::Found);
            EXPECT_EQ(result.match->offset, expected->offset);
            EXPECT_EQ(result.match->start, expected->start);
            EXPECT_EQ(result.wrapped, expectWrapped);
            ++found;
            wrapped += expectWrapped ? 1 : 0;
        }
    }
    // The reports are made so that both kinds of answer come up often.
    EXPECT_GT(found, 300);
    // Out of 1800 trials. Without these two bounds, a change to the alphabets that left almost
    // nothing to find would still pass.
    EXPECT_GT(wrapped, 50);
}

// Ties compensatedColumn to compensate: the column given for a byte must be where that byte stands
// in the line as compensated, at every width tried.
TEST(CompensatedColumn, EveryByteKeepsItsPlaceInTheCompensatedLine)
{
    // Taken in order: one gap, several gaps with marks between them, spaces at both ends and no
    // marks, lines made of marks and spaces, and the empty line.
    const std::string lines[] = {
        "\xA1\xD4\xA2  A",
        "\xA1\xD4 \xA2\xE8  \xB9\xE9\xD3   x  \xD4\xD4\xD4 ",
        "   lead and trail   ",
        "\xD4 \xD4 ",
        "",
    };
    for (const std::string& line : lines) {
        for (const pimlai::CompensationWidth width : { -1, 1, 2, 3 }) {
            const std::string shown = pimlai::compensate(line, width);
            std::size_t previous = 0;
            for (std::size_t i = 0; i < line.size(); ++i) {
                const std::size_t column = pimlai::compensatedColumn(line, i, width);
                // Guards the index in the comparison after it.
                ASSERT_LT(column, shown.size());
                EXPECT_EQ(shown[column], line[i]) << "width " << width << " byte " << i;
                // Columns must rise strictly. The byte comparison alone would not see two
                // neighbouring spaces swapped or given the same column, since they look alike.
                if (i > 0) {
                    EXPECT_GT(column, previous);
                }
                previous = column;
            }
            // One past the last byte maps to the end of the compensated line, which lets a span
            // that reaches the end be measured. For the empty line this is the only check.
            EXPECT_EQ(pimlai::compensatedColumn(line, line.size(), width), shown.size());
        }
    }
    // The inserted spaces stand before the space that completes the gap.
    EXPECT_EQ(pimlai::compensatedColumn("\xA1\xD4\xA2  A", 4, 2), 5u);
    // The mark is paid for inside the gap: byte 3, its first space, stays at column 3, while byte
    // 4, the second, moves to column 5 and leaves column 4 to the inserted space.
    EXPECT_EQ(pimlai::compensatedColumn("\xA1\xD4\xA2  A", 3, 2), 3u);
}

// UTF-8 reports: the query is encoded as UTF-8, positions are bytes of the line as read, and the
// span on screen is in characters, a bad sequence being one.
struct Utf8SearchCase {
    const char* name;
    // Raw bytes and not Unicode text, so that a row can hold sequences that are not valid UTF-8.
    std::string report;
    std::u16string query;
    // Nothing when there is no match.
    std::optional<TextPosition> expected;
    // First column and the one past the last, in columns on screen, while the expected position is
    // in bytes. It stays empty for rows without a match.
    pimlai::ShownSpan shown {};
};

void PrintTo(const Utf8SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// As in the tests above, a case is paired with a block size, here to cut within characters as well
// as between them.
class Utf8SearchTest : public testing::TestWithParam<std::tuple<Utf8SearchCase, std::size_t>> { };

// Checks one match in three measures: bytes of the line as read, offset in the file, and columns
// on screen.
TEST_P(Utf8SearchTest, FindsTheCharactersAndTheirColumns)
{
    const auto& [c, blockSize] = GetParam();
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", c.report);
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    // Also carries what the position functions need to leave out a byte order mark, which is why
    // it is passed to each of them below.
    const pimlai::EncodingInUse inUse = pimlai::reportEncoding(path, pimlai::EncodingChoice::Utf8);
    const SearchPattern pattern(c.query, false, pimlai::ReportEncoding::Utf8);
    pimlai::SearchControl control;
    control.blockSize = blockSize;
    // Both directions start at 0, so the backward search finds nothing before it and wraps to the
    // last match. The rows have at most one match, so the two must agree.
    for (const SearchDirection direction : { SearchDirection::Forward, Backward }) {
        const pimlai::SearchResult result
            = findInReport(path, index, pattern, 0, direction, control);
        if (!c.expected) {
            EXPECT_EQ(result.outcome, SearchOutcome::NotFound);
            continue;
        }
        ASSERT_EQ(result.outcome, SearchOutcome::Found);
        EXPECT_EQ(result.match->start, *c.expected);
        // In the row with a byte order mark, "ข" is at byte 6 of the file but at column 3, because
        // the mark belongs to no line. Without inUse the two would differ by its three bytes.
        EXPECT_EQ(pimlai::textPosition(path, index, result.match->offset, inUse), *c.expected);
        EXPECT_EQ(
            pimlai::textOffset(path, index, result.match->start, inUse), result.match->offset);
        pimlai::ReportFile file(path);
        // Starts at the page's text and not at its first byte, so that on page 1 a byte order mark
        // does not push the columns along.
        auto page
            = pimlai::test::readPage(file, pimlai::pageTextOffset(index, c.expected->page, inUse));
        const std::string& line = page.lines.at(static_cast<std::size_t>(c.expected->line));
        const auto column = static_cast<std::size_t>(c.expected->column);
        // Takes a range of bytes and gives a range of columns, at a width of 2. In "กิ  ขา" the
        // match is bytes 8 to 14; before it stand four characters and one space added for the
        // mark, so it shows at columns 5 to 7.
        EXPECT_EQ(pimlai::shownColumns(
                      line, column, column + result.match->length, 2, pimlai::ReportEncoding::Utf8),
            c.shown);
    }
}

// Positions are in bytes and spans in columns: in "ข Zebra" the letter takes three bytes and the
// space one, so the word is at byte 4 but column 2. A broken sequence shows as one column however
// many bytes it has. The character outside the basic plane takes four bytes and two columns, as it
// does two UTF-16 units. A carriage return within a character is dropped first, which leaves the
// character whole.
const Utf8SearchCase kUtf8Cases[] = {
    { "ThaiWord", "ของ กิ่งไม้\n", u"กิ่ง", at(1, 0, 10), { 4, 8 } },
    { "MarksMatchAsTyped", "กิง กิ่ง\n", u"กิ่ง", at(1, 0, 10), { 4, 8 } },
    { "LatinIgnoresCase", "ข Zebra\n", u"zEBRA", at(1, 0, 4), { 2, 7 } },
    // The mark of the first field is paid for at the gap: the second field moves right.
    { "AfterAGap", "กิ  ขา\n", u"ขา", at(1, 0, 8), { 5, 7 } },
    { "OnLaterPageAndLine", "ก\fx\nกข\n", u"ข", at(2, 1, 3), { 1, 2 } },
    { "NotAcrossABadSequence", "ก\xE0\xB8ข\n", u"กข", std::nullopt },
    { "NotAcrossAStrayByte", "ก\x81ข\n", u"กข", std::nullopt },
    { "BadSequenceIsOneColumn", "\xE0\xB8\xE0\xB8\x81\n", u"ก", at(1, 0, 2), { 1, 2 } },
    { "StrayTailIsOneColumn", "\x81\x82ข\n", u"ข", at(1, 0, 2), { 1, 2 } },
    { "ReplacementCharacterIsNotABadSequence", "\xFF\xEF\xBF\xBD\n", u"\uFFFD", at(1, 0, 1),
        { 1, 2 } },
    { "CarriageReturnInsideACharacter", "\xE0\xB8\r\x81\n", u"ก", at(1, 0, 0), { 0, 1 } },
    { "OutsideTheBasicPlane", "\xF0\x9F\x98\x80ก\n", u"ก", at(1, 0, 4), { 2, 3 } },
    { "AfterAByteOrderMark", "\xEF\xBB\xBFกข\n", u"ข", at(1, 0, 3), { 1, 2 } },
    { "NeverTheByteOrderMark", "\xEF\xBB\xBFกข\n", u"\uFEFFก", std::nullopt },
};

// At one byte per block, every Thai character is cut twice; 4096 holds any of these reports in one
// block.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8SearchTest,
    testing::Combine(testing::ValuesIn(kUtf8Cases), testing::Values(1, 4096)),
    [](const testing::TestParamInfo<Utf8SearchTest::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_block"
            + std::to_string(std::get<1>(info.param));
    });

// The same query text gives different bytes in UTF-8, with the same folding of Latin letters and
// fewer characters refused.
TEST(SearchPattern, EncodesIntoTheReportsEncoding)
{
    const auto utf8 = pimlai::ReportEncoding::Utf8;
    EXPECT_EQ(SearchPattern(u"กิ่ง", true, utf8).bytes(), "กิ่ง");
    EXPECT_EQ(SearchPattern::fromUtf8("กิ่ง Zebra", false, utf8).bytes(), "กิ่ง zebra");
    // UTF-8 holds what code page 874 lacks.
    EXPECT_EQ(SearchPattern(u"café \U0001F600", true, utf8).bytes(), "café \U0001F600");
    // The pattern remembers its encoding, since its bytes mean nothing without it.
    EXPECT_EQ(SearchPattern(u"กิ่ง", true, utf8).encoding(), utf8);
    const struct {
        const char* name;
        std::u16string text;
        const char* inMessage;
    } errors[] = {
        { "Tab", u"a\tb", "control character (U+0009)" },
        { "Lone surrogate", std::u16string(1, char16_t { 0xDC00 }),
            "half of a character (U+DC00)" },
    };
    for (const auto& c : errors) {
        try {
            SearchPattern pattern(c.text, false, utf8);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const pimlai::SearchTextError& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    // Text given as UTF-8 is checked even when the target is UTF-8 too, so bad bytes are not
    // simply copied into the pattern.
    EXPECT_THROW(SearchPattern::fromUtf8("a\xFF", false, utf8), pimlai::SearchTextError);
}

// A line shown from code page 874 and from UTF-8 is the same text, so every span of its
// characters takes the same columns in both.
TEST(ShownColumns, TheSameLineInBothEncodingsTakesTheSameColumns)
{
    // These have marks before gaps of two and three spaces, gaps without marks, and spaces at the
    // line's ends, where the repair has something to add or to leave alone.
    const std::u16string lines[] = {
        u"กิ่ง  ขา   น้ำ x",
        u"ที่ มือ  เก็บ  การ์ด   ",
        u"  lead and trail  ",
    };
    for (const std::u16string& text : lines) {
        const std::string cp874 = tis(text);
        // Made from the code page bytes and not from the literal, so the two lines cannot differ
        // in text.
        const std::string utf8 = pimlai::cp874ToUtf8(cp874);
        // The byte where each character starts in UTF-8, and the end.
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            // Bytes of the form 10xxxxxx continue a character; any other byte begins one.
            if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
                starts.push_back(i);
        }
        starts.push_back(utf8.size());
        // One start for each code page byte and one for the end, so the same index names the same
        // character in both. In the first line character 6 is byte 6 in code page 874 and byte 14
        // in UTF-8.
        ASSERT_EQ(starts.size(), cp874.size() + 1);
        for (const pimlai::CompensationWidth width : { -1, 1, 2, 3 }) {
            for (std::size_t first = 0; first <= cp874.size(); ++first) {
                // Starts at first and goes to the end of the line, so empty spans and the whole
                // line are tried as well as all between.
                for (std::size_t end = first; end <= cp874.size(); ++end) {
                    EXPECT_EQ(pimlai::shownColumns(utf8, starts[first], starts[end], width,
                                  pimlai::ReportEncoding::Utf8),
                        pimlai::shownColumns(
                            cp874, first, end, width, pimlai::ReportEncoding::Cp874))
                        << "width " << width << " characters " << first << " to " << end;
                }
            }
        }
    }
}

} // namespace

namespace {

// The search of an open report gives the match's columns as the window shows its line: after
// the spaces the repair puts before it, past the marks before it, with a byte order mark on page
// 1 and a carriage return inside the line, in both encodings.
TEST(Search, AnOpenReportsMatchComesWithItsColumnsAsShown)
{
    struct Case {
        const char* name;
        std::u16string page2;
        std::u16string query;
        pimlai::CompensationWidth width;
        pimlai::ShownSpan shown;
    };
    // In the first row "total" is character 10 of its line and moves to 12. With no repair it
    // stays at 10. In the third the match of six characters shows as seven, since the tone mark
    // adds a space and the sara am does not. In the last the carriage return takes no column, so
    // "กิ" follows "abc" and two spaces at 5.
    const Case cases[] = {
        // Two marks before the first gap of two spaces: two spaces go in before it.
        { "MarksPaidBeforeTheMatch", u"x\nกิ่ง  ขา  total", u"total", 2, { 12, 17 } },
        { "NoRepair", u"x\nกิ่ง  ขา  total", u"total", pimlai::kCompensationNone, { 10, 15 } },
        // A gap inside the match takes its own marks' spaces within the match.
        { "GapInsideTheMatch", u"น้ำ  x", u"น้ำ  x", 2, { 0, 7 } },
        { "CarriageReturnBeforeTheMatch", u"a\r\nab\rc  กิ", u"กิ", 2, { 5, 7 } },
    };
    pimlai::test::TempDir dir;
    for (const Case& c : cases) {
        for (const pimlai::ReportEncoding encoding :
            { pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8 }) {
            const bool utf8 = encoding == pimlai::ReportEncoding::Utf8;
            // The byte order mark stands on page 1 while the match is on page 2, so it must not
            // shift the columns there.
            const std::string page1 = utf8 ? "\xEF\xBB\xBFone\f" : "one\f";
            const std::string page2 = utf8 ? pimlai::cp874ToUtf8(tis(c.page2)) : tis(c.page2);
            const std::string path = dir.write("r.out", page1 + page2);
            // The second number is the length of the byte order mark, three bytes or none, and
            // must agree with what was just written to the file.
            pimlai::OpenReport report { path, pimlai::scanPageBreaks(path),
                { encoding, utf8 ? std::size_t { 3 } : std::size_t { 0 } } };
            const SearchPattern pattern(c.query, true, encoding);
            const auto result = findInReport(report, pattern, 0, SearchDirection::Forward, c.width);
            ASSERT_EQ(result.outcome, SearchOutcome::Found) << c.name;
            EXPECT_EQ(result.match->start.page, 2) << c.name;
            // One expected span serves both encodings, because columns on screen do not depend on
            // how many bytes a character takes.
            EXPECT_EQ(result.shown, c.shown)
                << c.name << (utf8 ? " in UTF-8" : " in code page 874");
        }
    }
}

} // namespace

namespace {

// Thai stored in more than one way is found whichever way it is typed, in both encodings: each
// case gives the text the match takes in the report, or nothing when there must be none.
struct SpellingCase {
    // The found text is written in the report's spelling, not the query's, which is how a row
    // shows that the match covers the right characters.
    const char* name;
    std::u16string report;
    std::u16string query;
    std::optional<std::u16string> found;
    bool matchCase = false;
};

void PrintTo(const SpellingCase& c, std::ostream* os)
{
    *os << c.name;
}

class ThaiSpellingTest
    : public testing::TestWithParam<std::tuple<SpellingCase, pimlai::ReportEncoding>> { };

// Searches forward and backward and compares the bytes the match covers with the spelling
// expected.
TEST_P(ThaiSpellingTest, MatchesTheOtherSpellingsOfTheSameText)
{
    const auto& [c, encoding] = GetParam();
    const auto encode
        = [&](std::u16string_view text) { return pimlai::encodeText(text, encoding); };
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", "x\n" + encode(c.report) + "\n");
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    const SearchPattern pattern(c.query, c.matchCase, encoding);
    // The backward search starts at 4096, well past the end of these short reports, so it finds
    // the last match without wrapping.
    for (const auto& [direction, from] : { std::pair { SearchDirection::Forward, ByteOffset { 0 } },
             std::pair { Backward, ByteOffset { 4096 } } }) {
        pimlai::SearchControl control;
        // Three bytes is one Thai character in UTF-8, but the two bytes of the first line shift
        // the edges so that they fall inside characters.
        control.blockSize = 3;
        const auto result = findInReport(path, index, pattern, from, direction, control);
        if (!c.found) {
            EXPECT_EQ(result.outcome, SearchOutcome::NotFound);
            continue;
        }
        ASSERT_EQ(result.outcome, SearchOutcome::Found);
        ASSERT_EQ(result.match->start.line, 1);
        const std::string line = encode(c.report);
        // The match's own length is used, as it can differ from the pattern's: "น้ำ" is three
        // characters, but the "นํ้า" it finds is four, which is 12 bytes against 9 in UTF-8.
        EXPECT_EQ(
            line.substr(static_cast<std::size_t>(result.match->start.column), result.match->length),
            encode(*c.found));
    }
}

// Three things are treated as equal: a sara am and a nikhahit with a sara aa, marks on one letter
// in either order, and Thai and ASCII digits. A match that begins with a mark or a sara am reaches
// back over the marks of its letter. The rows with std::nullopt set the limits: another tone, a
// mark too many between letters, or a sara aa taken for a sara am must not match.
const SpellingCase kSpellings[] = {
    { "SaraAmFindsNikhahitAndSaraAa", u"ดื่ม นํ้า", u"น้ำ", u"นํ้า" },
    { "NikhahitAndSaraAaFindSaraAm", u"ดื่ม น้ำ", u"นํ้า", u"น้ำ" },
    { "ToneMarkBetweenFoundBySaraAm", u"น้ํา", u"น้ำ", u"น้ํา" },
    { "ToneMarkBeforeFoundByNikhahitFirst", u"น้ำ", u"นํ้า", u"น้ำ" },
    { "AfterAnotherSaraAm", u"คำ น้ำ", u"นํ้า", u"น้ำ" },
    { "VowelAboveAndToneEitherOrder", u"กิ่ง", u"ก่ิง", u"กิ่ง" },
    { "ToneAndVowelAboveEitherOrder", u"ก่ิง", u"กิ่ง", u"ก่ิง" },
    { "VowelBelowAndTone", u"ปู่", u"ปู่", u"ปู่" },
    { "ThaiDigitsFoundByAscii", u"ยอด ๑๒๓", u"123", u"๑๒๓" },
    { "AsciiDigitsFoundByThai", u"total 2026", u"๒๐๒๖", u"2026" },
    { "MixedDigits", u"๑2๓", u"1๒3", u"๑2๓" },
    { "QueryEndingInAToneFindsTheStartOfSaraAm", u"น้ำ", u"น้", u"น้" },
    { "SaraAmAloneTakesTheMarksOfItsLetter", u"น้ำ", u"ำ", u"้ำ" },
    // A sara am typed before the tone mark, a common slip, finds every spelling.
    { "SaraAmTypedBeforeToneFindsSaraAm", u"ดื่ม น้ำ", u"นำ้", u"น้ำ" },
    { "SaraAmTypedBeforeToneFindsNikhahitAndSaraAa", u"นํ้า", u"นำ้", u"นํ้า" },
    { "SaraAmTypedBeforeToneFindsToneBetween", u"น้ํา x", u"นำ้ x", u"น้ํา x" },
    { "SaraAmTypedBeforeToneInAWord", u"ค่าน้ำมัน", u"นำ้มัน", u"น้ำมัน" },
    { "MarksOnlyTakeAllTheMarksOfTheirLetter", u"กิ่ง", u"่", u"ิ่" },
    // Letters the report is full of make the sara aa the character the scan looks for.
    { "SaraAaLookedForInSaraAm", u"นนนนนนนน นำ", u"นํา", u"นำ" },
    { "MatchCaseStillFoldsThai", u"นํ้า", u"น้ำ", u"นํ้า", true },
    { "LatinFoldsWithoutMatchCase", u"Abc๑", u"aBC1", u"Abc๑" },

    { "SaraAmIsNotSaraAa", u"น้า", u"น้ำ", std::nullopt },
    { "SaraAaIsNotSaraAm", u"นำ", u"นา", std::nullopt },
    { "ToneMarkMissing", u"นำ", u"น้ำ", std::nullopt },
    { "OtherToneMark", u"น่ำ", u"น้ำ", std::nullopt },
    { "SaraAmTypedBeforeOtherTone", u"น้ำ", u"นำ่", std::nullopt },
    { "MarksAreNotSkipped", u"กิ่ง", u"กง", std::nullopt },
    { "MarkMissingFromReport", u"กง", u"กิ่ง", std::nullopt },
    { "ExtraMarkBetweenLetters", u"กิ่ง", u"กิง", std::nullopt },
    { "OtherVowelAbove", u"กี", u"กิ", std::nullopt },
    { "SaraAaDoesNotStartInsideSaraAm", u"คำ", u"า", std::nullopt },
    { "MatchCaseKeepsLatinCase", u"Abc๑", u"abc1", std::nullopt, true },
    { "OtherDigit", u"๑๒๓", u"124", std::nullopt },
};

INSTANTIATE_TEST_SUITE_P(Spellings, ThaiSpellingTest,
    testing::Combine(testing::ValuesIn(kSpellings),
        testing::Values(pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8)),
    [](const testing::TestParamInfo<ThaiSpellingTest::ParamType>& info) {
        // The encoding is part of the name, since each case runs once in both.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == pimlai::ReportEncoding::Utf8 ? "_utf8" : "_cp874");
    });

} // namespace

namespace {

// Runs Find All in blocks of seven bytes, checks how it ended and returns the matches in the order
// they were told.
std::vector<pimlai::FoundMatch> findAll(const pimlai::OpenReport& report,
    const SearchPattern& pattern, pimlai::FindAllOutcome expected,
    const pimlai::FindAllOptions& options = {})
{
    std::vector<pimlai::FoundMatch> all;
    pimlai::SearchControl control;
    control.blockSize = 7;
    // An EXPECT, so the matches are returned even when the outcome is wrong and the caller's own
    // checks still run.
    EXPECT_EQ(
        pimlai::findAllInReport(
            report, pattern, [&](pimlai::FoundMatch&& m) { all.push_back(m); }, control, options),
        expected);
    return all;
}

// Each match of Find All comes with its page, line and the line it is in, a very long line kept
// around the match only, in both encodings.
TEST(FindAll, GivesEachMatchWithItsLine)
{
    pimlai::test::TempDir dir;
    // The match is 5000 bytes from either end in both encodings, as "x" and "y" take one byte in
    // each.
    const std::string longLine = std::string(5000, 'x') + "น้ำ" + std::string(5000, 'y');
    for (const pimlai::ReportEncoding encoding :
        { pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8 }) {
        const bool utf8 = encoding == pimlai::ReportEncoding::Utf8;
        const auto encode = [&](std::string_view text) {
            return pimlai::encodeText(pimlai::decodeUtf8(text), encoding);
        };
        // The byte order mark is what the automatic choice has to go by in the UTF-8 file; the
        // ASSERT after opening makes sure it chose as intended.
        const std::string report = (utf8 ? "\xEF\xBB\xBF" : "")
            + encode("น้ำ ๑\r\nnone\nนํ้า x น้ํา\fhead\n") + encode(longLine) + "\n";
        const std::string path = dir.write("r.out", report);
        const pimlai::OpenReport open { path, pimlai::scanPageBreaks(path),
            pimlai::reportEncoding(path, pimlai::EncodingChoice::Automatic) };
        ASSERT_EQ(open.inUse.encoding, encoding);
        const auto all
            = findAll(open, SearchPattern(u"น้ำ", false, encoding), pimlai::FindAllOutcome::Done);
        // The query is found in three spellings on page 1 and once in the long line on page 2; the
        // ASSERT guards the fixed indexes used below.
        ASSERT_EQ(all.size(), 4u) << (utf8 ? "UTF-8" : "code page 874");
        const struct {
            TextPosition start;
            const char* line;
            const char* match;
        } expected[] = {
            { at(1, 0, 0), "น้ำ ๑", "น้ำ" },
            { at(1, 2, 0), "นํ้า x น้ํา", "นํ้า" },
            { at(1, 2, utf8 ? 15 : 7), "นํ้า x น้ํา", "น้ํา" },
        };
        // Covers the three short lines, whose text must come back whole. The fourth match is
        // checked by itself because its line is cut.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(all[i].match.start, expected[i].start) << i;
            EXPECT_EQ(all[i].line, encode(expected[i].line)) << i;
            // matchBegin is where the match starts in the line as given, which is not its column
            // once the line has been cut.
            EXPECT_EQ(all[i].line.substr(all[i].matchBegin, all[i].match.length),
                encode(expected[i].match))
                << i;
            EXPECT_FALSE(all[i].lineCut);
            EXPECT_EQ(pimlai::textPosition(path, open.index, all[i].match.offset, open.inUse),
                all[i].match.start);
        }
        const pimlai::FoundMatch& far = all[3];
        // The column still counts from the true start of the line, though the text given starts
        // much later.
        EXPECT_EQ(far.match.start, at(2, 1, 5000));
        EXPECT_TRUE(far.lineCut);
        EXPECT_EQ(far.line.substr(far.matchBegin, far.match.length), encode("น้ำ"));
        // The context is kept on both sides of the match; 16 bytes more leave room for the match
        // itself, nine bytes in UTF-8.
        EXPECT_LT(far.line.size(), 2 * pimlai::kFoundLineContext + 16);
        EXPECT_EQ(far.line.back(), 'y');

        // Counting leaves the lines out.
        const auto counted = findAll(open, SearchPattern(u"น้ำ", false, encoding),
            pimlai::FindAllOutcome::Done, { pimlai::kFindAllLimit, false });
        ASSERT_EQ(counted.size(), 4u);
        EXPECT_TRUE(counted[0].line.empty());
        // Positions must be the same with or without the line text.
        EXPECT_EQ(counted[3].match.offset, far.match.offset);
    }
}

// Uses the regular layout of manyPages, twenty matches on each of forty pages, to test a range of
// pages, the limit and a stop.
TEST(FindAll, StopsPastTheLimitAndWhenStopped)
{
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", manyPages(40, "needle"));
    const pimlai::OpenReport open { path, pimlai::scanPageBreaks(path), {} };
    const SearchPattern pattern(u"\u0E2A\u0E21", false); // สม, on every line of every page
    EXPECT_EQ(findAll(open, pattern, pimlai::FindAllOutcome::Done).size(), 800u);
    // Pages 7 to 9 only, lines counted from their own pages.
    pimlai::FindAllOptions pages;
    pages.firstPage = 7;
    pages.lastPage = 9;
    const auto some = findAll(open, pattern, pimlai::FindAllOutcome::Done, pages);
    ASSERT_EQ(some.size(), 60u);
    EXPECT_EQ(some.front().match.start, at(7, 1, 7));
    EXPECT_EQ(some.back().match.start, at(9, 20, 7));
    pages.firstPage = pages.lastPage = 40;
    EXPECT_EQ(findAll(open, pattern, pimlai::FindAllOutcome::Done, pages).size(), 20u);
    // Exactly as many matches as the limit is still Done. LimitReached, checked next with 799,
    // means there was at least one more than was given.
    EXPECT_EQ(findAll(open, pattern, pimlai::FindAllOutcome::Done, { 800, true }).size(), 800u);
    const auto limited
        = findAll(open, pattern, pimlai::FindAllOutcome::LimitReached, { 799, true });
    ASSERT_EQ(limited.size(), 799u);
    // Pages 1 to 39 hold 780 matches, so the 799th is the nineteenth on page 40.
    EXPECT_EQ(limited.back().match.start, at(40, 19, 7));

    std::atomic<bool> stop = false;
    pimlai::SearchControl control;
    control.blockSize = 512;
    control.stop = &stop;
    std::size_t told = 0;
    control.progress = [&](int page, int) {
        // Page 20 is about half way, so some matches have been told by then and many have not.
        if (page >= 20)
            stop = true;
    };
    EXPECT_EQ(pimlai::findAllInReport(
                  open, pattern, [&](pimlai::FoundMatch&&) { ++told; }, control),
        pimlai::FindAllOutcome::Stopped);
    EXPECT_GT(told, 0u);
    // Bounds and not an exact count, as the number told by the time the stop is seen depends on
    // where the blocks fall.
    EXPECT_LT(told, 800u);
}

// Ends as Done with no matches, so an empty query does not look like a search that was stopped or
// cut short.
TEST(FindAll, EmptyQueryFindsNothing)
{
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", "abc\n");
    const pimlai::OpenReport open { path, pimlai::scanPageBreaks(path), {} };
    EXPECT_TRUE(findAll(open, SearchPattern(u"", false), pimlai::FindAllOutcome::Done).empty());
}

} // namespace

namespace {

// A regular expression looks at the lines as shown: repaired (the spaces the marks' gaps add
// count), decoded, Thai letters as characters; the match comes back with its place in the line
// as read and its columns as shown, in both encodings.
TEST(RegexSearch, MatchesTheLinesAsShown)
{
    // The start is in bytes of code page 874 and the span in columns as shown, so both differ from
    // the file offset given in from.
    struct Case {
        const char* name;
        std::u16string pattern;
        bool matchCase;
        SearchDirection direction;
        ByteOffset from;
        TextPosition start;
        pimlai::ShownSpan shown;
        bool wrapped;
    };
    // Page 1: "x\r\tapple 25,500.00" then the Thai line, whose two marks make the repair put
    // two spaces in its gap; page 2: "Apple".
    const std::u16string report = u"x\r\tapple 25,500.00\nกิ่ง  ขาย 2569\n\fApple\n";
    // The number row starts at 7 because the carriage return and tab are dropped, leaving "xapple"
    // and a space before it. In the Thai row "ง" is byte 3 and the gap shows as four spaces, so
    // the match spans 3 to 9. The end of line row has its digits at byte 10, shown from 12. Starts
    // between 0 and 5 fall before the Thai text, so they mean the same in both encodings.
    const Case cases[] = {
        { "Latin", u"ap+le", true, SearchDirection::Forward, 0, at(1, 0, 1), { 1, 6 }, false },
        { "CaseIgnored", u"APPLE", false, SearchDirection::Forward, 5, at(2, 0, 0), { 0, 5 },
            false },
        { "Number", u"[0-9,]+\\.[0-9]{2}", true, SearchDirection::Forward, 0, at(1, 0, 7),
            { 7, 16 }, false },
        // Two marks paid at the gap: four spaces between the words as shown.
        { "ThaiAcrossTheRepairedGap", u"ง {4}ข", true, SearchDirection::Forward, 0, at(1, 1, 3),
            { 3, 9 }, false },
        { "EndOfLine", u"\\d{4}$", true, SearchDirection::Forward, 0, at(1, 1, 10), { 12, 16 },
            false },
        { "BackwardFromTheEnd", u"pp", false, SearchDirection::Backward, 200, at(2, 0, 1), { 1, 3 },
            false },
        { "BackwardWraps", u"x", true, SearchDirection::Backward, 0, at(1, 0, 0), { 0, 1 }, true },
        { "ForwardWraps", u"x", true, SearchDirection::Forward, 3, at(1, 0, 0), { 0, 1 }, true },
    };
    pimlai::test::TempDir dir;
    for (const pimlai::ReportEncoding encoding :
        { pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8 }) {
        const std::string path = dir.write("r.out", pimlai::encodeText(report, encoding));
        // Nothing was written before the text, so the length of the byte order mark is 0 in both
        // encodings.
        const pimlai::OpenReport open { path, pimlai::scanPageBreaks(path), { encoding, 0 } };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << c.name << (encoding == pimlai::ReportEncoding::Utf8 ? " UTF-8" : " 874"));
            const SearchPattern pattern = SearchPattern::regex(c.pattern, c.matchCase, encoding);
            // Width 2 matters to the result here, not just to the columns: the pattern asking for
            // four spaces matches only once the repair has added two.
            const auto result = findInReport(open, pattern, c.from, c.direction, 2);
            ASSERT_EQ(result.outcome, SearchOutcome::Found);
            EXPECT_EQ(result.wrapped, c.wrapped);
            EXPECT_EQ(result.shown, c.shown);
            // Checked in code page 874 alone, where a byte is a character. In UTF-8 "ง" would be
            // at byte 9 and not 3; the check after this one covers both by going through the
            // offset.
            if (encoding == pimlai::ReportEncoding::Cp874) {
                EXPECT_EQ(result.match->start, c.start);
            }
            EXPECT_EQ(pimlai::textPosition(path, open.index, result.match->offset, open.inUse),
                result.match->start);
        }
        // Find All gives the same matches, each with its line.
        std::vector<pimlai::FoundMatch> all;
        EXPECT_EQ(pimlai::findAllInReport(open, SearchPattern::regex(u"[a-z]+", false, encoding),
                      [&](pimlai::FoundMatch&& m) { all.push_back(m); }),
            pimlai::FindAllOutcome::Done);
        // The carriage return and tab are not in the line as read: "x" and "apple" are one word.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].line.substr(all[0].matchBegin, all[0].match.length), "xapple");
        // "Apple" is found by a pattern of small letters because case is ignored.
        EXPECT_EQ(all[1].match.start, at(2, 0, 0));
        EXPECT_EQ(findInReport(open, SearchPattern::regex(u"zebra", false, encoding), 0,
                      SearchDirection::Forward, 2)
                      .outcome,
            SearchOutcome::NotFound);
    }
}

// The message must give the reason and a place the user can count to: the pattern has three
// characters and the parenthesis is found wanting just after them, at character 4, counted from 1.
TEST(RegexSearch, APatternThatDoesNotCompileSaysWhy)
{
    try {
        (void)SearchPattern::regex(u"กข(", false, pimlai::ReportEncoding::Cp874);
        ADD_FAILURE() << "no error";
    } catch (const pimlai::SearchTextError& e) {
        EXPECT_STREQ(e.what(),
            "The regular expression is not valid: missing closing parenthesis at character 4");
    }
    // An empty expression compiles, but is treated as an empty query and not as one that matches
    // everywhere.
    EXPECT_TRUE(SearchPattern::regex(u"", false, pimlai::ReportEncoding::Cp874).empty());
}

// A pattern that backtracks without end stops the search at the line where it does, saying
// so, rather than pass the line as holding no match; and Find All hears a stop at the next line.
TEST(RegexSearch, ACostlyPatternStopsAtItsLineAndAStopIsHeardAtTheNext)
{
    // Forty digits followed by a letter make the pattern below fail only after trying the many
    // ways to split the digits into groups, which is what runs into the limit.
    const std::string lines = "12 one\n34 two\n" + std::string(40, '5') + "x\n78 four\n";
    pimlai::test::TempDir dir;
    const std::string path = dir.write("r.out", "top\n\f" + lines);
    // The lines are on page 2, after "top", so the page in the message is shown to be the report's
    // and not a count from where the trouble began.
    const pimlai::OpenReport open { path, pimlai::scanPageBreaks(path),
        { pimlai::ReportEncoding::Cp874, 0 } };
    const auto costly = SearchPattern::regex(u"^(\\d+)*$", false, pimlai::ReportEncoding::Cp874);
    try {
        (void)pimlai::findAllInReport(open, costly, [](pimlai::FoundMatch&&) {});
        ADD_FAILURE() << "no error";
    } catch (const pimlai::SearchLimitError& error) {
        EXPECT_STREQ(error.what(),
            "The regular expression is too costly: it reached PCRE2's match limit (5,000,000) at "
            "page:line 2:3");
    }
    // The single search must throw as well, and not go past the line and answer NotFound.
    EXPECT_THROW(
        (void)findInReport(open, costly, 0, SearchDirection::Forward, 2), pimlai::SearchLimitError);

    std::atomic<bool> stop = false;
    pimlai::SearchControl control;
    control.stop = &stop;
    std::vector<std::int64_t> found;
    EXPECT_EQ(pimlai::findAllInReport(
                  open, SearchPattern::regex(u"\\d+ ", false, pimlai::ReportEncoding::Cp874),
                  [&](pimlai::FoundMatch&& match) {
                      found.push_back(match.match.start.line);
                      stop = true;
                  },
                  control),
        pimlai::FindAllOutcome::Stopped);
    EXPECT_EQ(found, std::vector<std::int64_t> { 0 });
}

} // namespace
