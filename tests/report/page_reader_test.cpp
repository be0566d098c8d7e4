#include "report/io_error.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using pimlai::IoError;
using pimlai::kFormFeed;
using pimlai::kLineFeed;
using pimlai::ReadPageLine;
using pimlai::ReportFile;
using pimlai::test::readPage;
using pimlai::test::TempDir;

constexpr unsigned char kBefore = 0xAA; // the last byte read before a page starts

struct ReaderCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    unsigned char lastByte;
};

void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every control byte but the two line ends, each after a run of text of a different length, so
// that each sits at another place within the reader's eight-byte words.
std::string controlBytesAmongText(bool withControls)
{
    std::string bytes;
    for (char c = 0; c < 0x20; ++c) {
        if (c == '\n' || c == '\f')
            continue;
        bytes.append(static_cast<std::size_t>(8 + c % 9), static_cast<char>('a' + c % 26));
        if (withControls)
            bytes.push_back(c);
    }
    return bytes + "\xA1\xE8\xFF\x20\x7F";
}

class PageReaderTest : public testing::TestWithParam<ReaderCase> { };

TEST_P(PageReaderTest, SplitsThePageIntoLines)
{
    const auto& c = GetParam();
    TempDir dir;
    ReportFile file(dir.write("page.out", c.bytes));
    const auto page = readPage(file, 0, kBefore);
    EXPECT_EQ(page.lines, c.lines);
    EXPECT_EQ(page.lastByte, c.lastByte);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageReaderTest,
    testing::Values(ReaderCase { "CrLfThenFormFeed", "AB\r\nC\f", { "AB", "C" }, kFormFeed },
        ReaderCase { "LineFeedOnly", "A\nB\n", { "A", "B" }, kLineFeed },
        ReaderCase { "TabDisappears", "A\tB", { "AB" }, 'B' },
        ReaderCase { "LoneCarriageReturnDoesNotEndLine", "A\rB\n", { "AB" }, kLineFeed },
        ReaderCase { "ControlBytesDropped", controlBytesAmongText(true) + "\n",
            { controlBytesAmongText(false) }, kLineFeed },
        ReaderCase { "ByteAboveControlsKept", "\x20\x7f\x80\xa1\xdb\xff\f",
            { "\x20\x7f\x80\xa1\xdb\xff" }, kFormFeed },
        ReaderCase { "LineFeedBeforeFormFeedGivesEmptyLine", "A\n\fB", { "A", "" }, kFormFeed },
        ReaderCase { "NoFinalLineFeed", "A\r\nlast", { "A", "last" }, 't' },
        ReaderCase { "ControlByteIsLastOfFile", "A\r", { "A" }, '\r' },
        ReaderCase { "FormFeedIsLastOfFile", "A\f", { "A" }, kFormFeed },
        ReaderCase { "PageAtEndOfFileReadsNothing", "", { "" }, kBefore }),
    [](const testing::TestParamInfo<ReaderCase>& row) { return row.param.name; });

TEST(PageReader, EveryPageReadFromItsScannedOffset)
{
    TempDir dir;
    const std::string path = dir.write("pages.out", "one\r\n\ftwo\r\nthree\f\f");
    const auto index = pimlai::scanPageBreaks(path);
    // The empty page between the last two form feeds stays; nothing after the last is a page.
    ASSERT_EQ(index.PageCount(), 3);
    const std::vector<std::vector<std::string>> expected { { "one", "" }, { "two", "three" },
        { "" } };
    ReportFile file(path);
    // Backwards, so that no page depends on where the previous read stopped.
    for (int page = index.PageCount(); page >= 1; --page) {
        SCOPED_TRACE("page " + std::to_string(page));
        EXPECT_EQ(readPage(file, index.pageOffset(page)).lines,
            expected[static_cast<std::size_t>(page - 1)]);
    }
}

// The report is reopened by every command, so it may have shrunk since it was scanned.
TEST(PageReader, OffsetPastTheEndReadsAnEmptyPage)
{
    TempDir dir;
    const std::string path = dir.write("shrinks.out", "first\fsecond\fthird");
    const auto index = pimlai::scanPageBreaks(path);
    std::filesystem::resize_file(path, 3);

    ReportFile file(path);
    for (const pimlai::ByteOffset offset :
        { index.pageOffset(3), pimlai::ByteOffset { 1 } << 40 }) {
        SCOPED_TRACE(offset);
        const auto page = readPage(file, offset, kBefore);
        EXPECT_EQ(page.lines, std::vector<std::string> { "" });
        EXPECT_EQ(page.lastByte, kBefore);
        EXPECT_TRUE(file.eof());
    }
    EXPECT_EQ(readPage(file, 0).lines, std::vector<std::string> { "fir" });
    EXPECT_THROW(file.seek(-1), IoError);
}

// A line many read buffers long, with control bytes straddling the buffers' edges.
TEST(PageReader, LongLineAcrossReadBuffers)
{
    constexpr std::size_t kLength = 3 * 1024 * 1024 + 17;
    std::string bytes;
    bytes.reserve(kLength + 8);
    std::string expected;
    expected.reserve(kLength);
    for (std::size_t i = 0; i < kLength; ++i) {
        const bool edge = i % (64 * 1024) == 0 || i % (64 * 1024) == 64 * 1024 - 1;
        const char c = edge ? '\r' : static_cast<char>(0x20 + i % 0xE0);
        bytes.push_back(c);
        if (!edge)
            expected.push_back(c);
    }
    bytes += "\nnext";
    TempDir dir;
    ReportFile file(dir.write("wide.out", bytes));
    unsigned char lastByte = 0;
    EXPECT_EQ(ReadPageLine(file, lastByte), expected);
    EXPECT_EQ(lastByte, kLineFeed);
    EXPECT_EQ(ReadPageLine(file, lastByte), "next");
    EXPECT_TRUE(file.eof());
}

TEST(PageReader, OpenFailureThrowsIoError)
{
    TempDir dir;
    EXPECT_THROW(ReportFile((dir.path() / "missing.out").string()), IoError);
    const std::string fifo = (dir.path() / "pipe.out").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block an ordinary open, and a device never ends: neither is
    // a report, and neither may be read.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        { dir.path().string(), std::strerror(EISDIR) },
        { fifo, "not a regular file" },
        { "/dev/zero", "not a regular file" },
        { "/dev/null", "not a regular file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            ReportFile file(c.path);
            ADD_FAILURE() << "no IoError";
        } catch (const IoError& e) {
            EXPECT_EQ(e.fileName(), c.path);
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
}

// A seek inside what is buffered costs no system call; reading straight from the file afterwards
// must still start at the position sought, not where the buffer ends.
TEST(PageReader, RawReadStartsAtThePositionSought)
{
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 200'000; ++i)
        bytes.push_back(static_cast<char>('A' + i % 26));
    ReportFile file(dir.write("report.out", bytes));
    ASSERT_FALSE(file.eof());
    for (const pimlai::ByteOffset at : { 0, 5, 1000, 65535, 65536, 150'000, 10 }) {
        SCOPED_TRACE(at);
        file.seek(at);
        std::string got(70'000, '\0');
        got.resize(file.readRaw(got.data(), got.size()));
        EXPECT_EQ(got, bytes.substr(static_cast<std::size_t>(at), 70'000));
        file.seek(at + 1);
        EXPECT_EQ(file.buffered().front(), bytes[static_cast<std::size_t>(at + 1)]);
    }
}

TEST(PageReader, IdentityChangesWhenTheFileIsRewritten)
{
    TempDir dir;
    const std::string path = dir.write("report.out", "first");
    const pimlai::FileIdentity before = pimlai::fileIdentity(path);
    EXPECT_EQ(ReportFile(path).identity(), before);
    const std::string other = dir.write("other.out", "first");
    std::filesystem::rename(other, path);
    EXPECT_NE(pimlai::fileIdentity(path), before);
    EXPECT_THROW(pimlai::fileIdentity((dir.path() / "gone.out").string()), IoError);
}

} // namespace
