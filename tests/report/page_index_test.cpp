/*
 * Checks where scanPageBreaks places page starts in small files written for each test, and what it
 * reports when it stops early or cannot read. A page starts at offset 0 and just past each form
 * feed, except that a last form feed followed only by spaces and line ends starts none. Most scans
 * are repeated with several block sizes, because the result must not depend on where a block ends.
 * Other tests read pages back through pageOffset, stop a scan by page number or by callback, and
 * look into the IoError of a failed one.
 */
#include "report/io_error.h"
#include "report/page_index.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

using pimlai::ByteOffset;
using pimlai::IoError;
using pimlai::kScanBlockSize;
using pimlai::scanPageBreaks;
using pimlai::test::TempDir;

// A file's bytes and the page starts expected from them; the first is 0 even when the file is
// empty.
struct IndexCase {
    const char* name;
    std::string bytes;
    std::vector<ByteOffset> pageStart;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of IndexCase.
// Failures then show the name instead of the raw bytes.
void PrintTo(const IndexCase& c, std::ostream* os)
{
    *os << c.name;
}

// In "A\f\fB" the form feeds at 1 and 2 give starts 2 and 3. In "A\f\r\n\f\r\n" the blank page at
// 2 stays because a form feed ends it, while the blanks from 5 on are dropped. Strings holding a
// NUL carry an explicit length, since the literal would otherwise be cut there.
const IndexCase kIndexCases[] = {
    { "EmptyFile", "", { 0 } },
    { "NoFormFeed", "A\r\nB\r\n", { 0 } },
    { "OneFormFeedBetween", "A\fB", { 0, 2 } },
    { "ConsecutiveFormFeeds", "A\f\fB", { 0, 2, 3 } },
    { "OtherControlBytesIgnored", std::string("\r\n\t\v\x1b\0\fB", 8), { 0, 7 } },
    // What follows the last form feed is no page when it is only line ends and spaces.
    { "TrailingFormFeed", "AB\r\n\f", { 0 } },
    { "TrailingFormFeedAndLineEnds", "AB\r\n\f\r\n \n  ", { 0 } },
    { "OneFormFeed", "\f", { 0 } },
    { "OneFormFeedAndCrLf", "\f\r\n", { 0 } },
    { "OnlyFormFeeds", "\f\f\f", { 0, 1, 2 } },
    { "EmptyPageBeforeTrailingFormFeed", "A\f\r\n\f\r\n", { 0, 2 } },
    { "TextAfterLastFormFeed", "A\f\r\n x", { 0, 2 } },
    { "TabAfterLastFormFeed", "A\f\t", { 0, 2 } },
    { "NulAfterLastFormFeed", std::string("A\f\0", 3), { 0, 2 } },
    { "BlanksWithoutFormFeed", "\r\n  \r\n", { 0 } },
};

class PageIndexTest : public testing::TestWithParam<std::tuple<IndexCase, std::size_t>> { };

TEST_P(PageIndexTest, RecordsTheOffsetPastEveryFormFeed)
{
    const auto& [c, blockSize] = GetParam();
    TempDir dir;
    const auto index = scanPageBreaks(dir.write("report.out", c.bytes), blockSize);
    EXPECT_EQ(index.PageStart.toVector(), c.pageStart);
    EXPECT_EQ(index.PageCount(), static_cast<int>(c.pageStart.size()));
}

// Blocks of one to three bytes split even these short files, so the blanks after a form feed are
// often judged over several blocks.
INSTANTIATE_TEST_SUITE_P(Reports, PageIndexTest,
    testing::Combine(testing::ValuesIn(kIndexCases),
        testing::Values(std::size_t { 1 }, std::size_t { 2 }, std::size_t { 3 }, kScanBlockSize)),
    [](const auto& row) {
        // Test names must be unique and may hold only letters, digits and underscores, as in
        // EmptyFile_Block1.
        return std::string(std::get<0>(row.param).name) + "_Block"
            + std::to_string(std::get<1>(row.param));
    });

// Form feeds as the last byte of a block and the first of the next, and a file that ends exactly
// at a block's end.
TEST(PageIndex, FormFeedsAtBlockEdges)
{
    for (const std::size_t b : { std::size_t { 4 }, std::size_t { 7 }, kScanBlockSize }) {
        SCOPED_TRACE("block size " + std::to_string(b));
        std::string bytes(3 * b, 'x');
        // With b = 4 the form feeds stand at 3, 4, 7, 8 and 11 of 12 bytes. The starts past them
        // are 4, 5, 8, 9 and 12, and 12 is the end of the file.
        for (const std::size_t at : { b - 1, b, 2 * b - 1, 2 * b, 3 * b - 1 })
            bytes[at] = '\f';
        const auto s = static_cast<ByteOffset>(b);
        // The form feed that ends the file starts no page.
        const std::vector<ByteOffset> expected { 0, s, s + 1, 2 * s, 2 * s + 1 };
        TempDir dir;
        const std::string path = dir.write("edges.out", bytes);
        EXPECT_EQ(scanPageBreaks(path, b).PageStart.toVector(), expected);
        EXPECT_EQ(scanPageBreaks(path).PageStart.toVector(), expected);
    }
}

// A scan asked to stop at a page finds that the page at the blank tail is not there, however long
// the tail, and however far back its form feed stands.
TEST(PageIndex, BlankTailIsNoPageForAScanStoppedEarly)
{
    std::string blanks;
    for (int i = 0; i < 5000; ++i)
        blanks += " \r\n";
    // In "A\fB\f\r\n" page 3 would start at 4, where only a line end follows. Asking for page 3
    // therefore takes the scan to the end and leaves it complete with two pages, while asking for
    // page 2 stops it incomplete. A C at offset 4 settles page 3 at once, so the blanks after it
    // need no reading.
    const struct {
        const char* name;
        std::string bytes;
        int lastPage;
        std::vector<ByteOffset> pageStart;
        bool complete;
    } cases[] = {
        { "tail at the page asked for", "A\fB\f\r\n", 3, { 0, 2 }, true },
        { "page before the tail", "A\fB\f\r\n", 2, { 0, 2 }, false },
        { "long tail", "A\fB\f" + blanks, 3, { 0, 2 }, true },
        { "text before a long tail", "A\fB\fC" + blanks, 3, { 0, 2, 4 }, false },
        { "text after a long run of blanks", "A\f" + blanks + "x", pimlai::kAllPages, { 0, 2 },
            true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.write("tail.out", c.bytes);
        for (const std::size_t blockSize :
            { std::size_t { 1 }, std::size_t { 5 }, kScanBlockSize }) {
            const auto index = scanPageBreaks(path, blockSize, c.lastPage);
            EXPECT_EQ(index.PageStart.toVector(), c.pageStart);
            EXPECT_EQ(index.complete, c.complete);
        }
    }
}

// Far more pages than a fixed table of 10,240 entries would hold, each still reachable.
TEST(PageIndex, TwelveThousandFormFeedsGiveTwelveThousandAndOnePages)
{
    constexpr int kFormFeeds = 12000;
    std::string bytes;
    for (int page = 1; page <= kFormFeeds; ++page)
        bytes += "page " + std::to_string(page) + "\r\n\f";
    // The last page has no form feed after it, which makes one page more than there are form
    // feeds.
    bytes += "page " + std::to_string(kFormFeeds + 1) + "\r\n";
    TempDir dir;
    const std::string path = dir.write("long.out", bytes);

    for (const std::size_t blockSize : { std::size_t { 4096 }, kScanBlockSize }) {
        const auto index = scanPageBreaks(path, blockSize);
        ASSERT_EQ(index.PageCount(), kFormFeeds + 1);
        pimlai::ReportFile file(path);
        for (int page = 1; page <= index.PageCount(); ++page) {
            const auto read = pimlai::test::readPage(file, index.pageOffset(page));
            // Stops the test before front() is called on an empty list.
            ASSERT_FALSE(read.lines.empty());
            ASSERT_EQ(read.lines.front(), "page " + std::to_string(page));
        }
        // Pages are numbered from 1, so this is the first number past the last page.
        EXPECT_THROW((void)index.pageOffset(kFormFeeds + 2), std::out_of_range);
    }
}

TEST(PageIndex, ReadOnlyReportIsScanned)
{
    TempDir dir;
    const std::string path = dir.write("locked.out", "A\fB");
    // Replaces the whole mode, so for an ordinary user a scan that opened the file for writing
    // would fail here.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_EQ(scanPageBreaks(path).PageCount(), 2);
}

TEST(PageIndex, UnreadableReportThrowsIoErrorWithNameAndReason)
{
    TempDir dir;
    const struct {
        std::string path;
        int error;
    } cases[] = {
        { (dir.path() / "missing.out").string(), ENOENT },
        { dir.path().string(), EISDIR },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Caught by hand because the contents of the exception are checked too, not just its type.
        try {
            (void)scanPageBreaks(c.path);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.fileName(), c.path);
            // Both sides take their wording from strerror, so the check does not depend on the
            // platform's messages.
            EXPECT_EQ(e.reason(), std::strerror(c.error));
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos);
            EXPECT_NE(std::string(e.what()).find(std::strerror(c.error)), std::string::npos);
        }
    }
}

} // namespace

// A scan on a thread of its own is stopped between two blocks: what it found before stays, and
// the index says it is incomplete. One that is never stopped is the whole scan.
TEST(PageIndex, ScanStopsWhenToldBetweenBlocks)
{
    TempDir dir;
    const std::string path = dir.write("report.out", "ab\fcd\fef\fgh");
    // Blocks of three bytes end right after each form feed. Two of them give starts 3 and 6, and 6
    // is kept although nothing past it has been read.
    const struct {
        const char* name;
        int blocksAllowed;
        std::vector<ByteOffset> pageStart;
        bool complete;
    } cases[] = {
        { "before the first block", 0, { 0 }, false },
        { "after two blocks", 2, { 0, 3, 6 }, false },
        { "never", 1000, { 0, 3, 6, 9 }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // The callback is asked before each block, so 0 refuses the first one and 2 lets two
        // through before the third is refused.
        const auto index
            = scanPageBreaks(path, 3, pimlai::kAllPages, [&] { return asked++ < c.blocksAllowed; });
        EXPECT_EQ(index.PageStart.toVector(), c.pageStart);
        EXPECT_EQ(index.complete, c.complete);
        // The identity is set even when no block was read.
        EXPECT_TRUE(index.identity.has_value());
    }
}
