/*
 * Follows UTF-16 text from bytes to report pages: decoding it to UTF-8 whole and in pieces,
 * finding its byte order, and reading a whole report through a UTF-8 copy. Test texts are written
 * as code units and laid out in either byte order by utf16(). The report tests call reportEncoding
 * before they scan or open a path, because the choice made there decides whether later calls on
 * that path see the copy or the raw bytes.
 */
#include "report/encoding.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/utf16.h"
#include "report/utf16_copy.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using pimlai::EncodingChoice;
using pimlai::EncodingInUse;
using pimlai::ReportEncoding;
using pimlai::Utf16Order;
using pimlai::test::TempDir;

constexpr auto kLittle = Utf16Order::LittleEndian;
constexpr auto kBig = Utf16Order::BigEndian;

// The UTF-16 bytes of a text of the basic plane given as code units.
std::string utf16(std::u16string_view units, Utf16Order order)
{
    std::string bytes;
    for (const char16_t u : units) {
        const char low = static_cast<char>(u & 0xFF);
        const char high = static_cast<char>(u >> 8);
        // The braces make a string of exactly two characters, so a zero byte is kept: A becomes 41
        // 00 in little endian and 00 41 in big endian.
        bytes += order == kLittle ? std::string { low, high } : std::string { high, low };
    }
    return bytes;
}

struct DecodeCase {
    const char* name;
    std::string bytes; // little endian; the big endian case swaps each pair
    std::string utf8;
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Utf16DecodeTest : public testing::TestWithParam<DecodeCase> { };

std::string swapped(std::string bytes)
{
    // An odd last byte has no partner and stays where it is, so OddLastByte ends in the same stray
    // byte in both orders. Writing the bound as i + 1 also keeps an empty string from wrapping
    // below zero.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

TEST_P(Utf16DecodeTest, WholeAndByteByByte)
{
    const auto& c = GetParam();
    for (const Utf16Order order : { kLittle, kBig }) {
        SCOPED_TRACE(order == kLittle ? "little endian" : "big endian");
        const std::string bytes = order == kLittle ? c.bytes : swapped(c.bytes);
        EXPECT_EQ(pimlai::utf16ToUtf8(bytes, order), c.utf8);
        // Fed a byte at a time, so every unit and every pair is cut between two pieces.
        pimlai::Utf16Decoder decoder(order);
        std::string text;
        for (const char byte : bytes)
            decoder.decode(std::string_view(&byte, 1), text);
        // A high surrogate or half a unit may still be waiting for its other part. Only the end of
        // the input shows that it will not come, so without this call LoneHighAtTheEnd would lose
        // its U+FFFD.
        decoder.finish(text);
        EXPECT_EQ(text, c.utf8);
    }
}

// The bytes 3D D8 are the high surrogate D83D and 00 DE the low one DE00, together U+1F600.
// Strings with a zero byte are given a length, since a plain literal would end at it. Each
// unpaired surrogate and each odd last byte becomes one U+FFFD, so LoneHighThenOddByte gives two.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16DecodeTest,
    testing::Values(DecodeCase { "Empty", "", "" },
        DecodeCase { "MarkIsText", utf16(u"\uFEFFA", kLittle),
            "\xEF\xBB\xBF"
            "A" },
        DecodeCase { "ThaiWithMarks", utf16(u"\u0E01\u0E48\u0E32 \f\r\n", kLittle),
            "\u0E01\u0E48\u0E32 \f\r\n" },
        DecodeCase { "Pair", utf16(u"\U0001F600", kLittle), "\U0001F600" },
        DecodeCase {
            "LoneHighAtTheEnd", utf16(u"A", kLittle) + std::string("\x3D\xD8", 2), "A\uFFFD" },
        DecodeCase {
            "LoneHighBeforeText", std::string("\x3D\xD8", 2) + utf16(u"AB", kLittle), "\uFFFDAB" },
        DecodeCase {
            "TwoHighsThenLow", std::string("\x3D\xD8\x3D\xD8\x00\xDE", 6), "\uFFFD\U0001F600" },
        DecodeCase { "LoneLow", std::string("\x00\xDE", 2) + utf16(u"A", kLittle), "\uFFFDA" },
        DecodeCase { "OddLastByte", utf16(u"AB", kLittle) + "C", "AB\uFFFD" },
        DecodeCase { "LoneHighThenOddByte", std::string("\x3D\xD8\x41", 3), "\uFFFD\uFFFD" }),
    [](const testing::TestParamInfo<DecodeCase>& row) { return row.param.name; });

TEST(Utf16, ByteOrderMarkAndGuessedOrder)
{
    EXPECT_EQ(pimlai::utf16ByteOrderMark("\xFF\xFE"), kLittle);
    // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    EXPECT_EQ(pimlai::utf16ByteOrderMark("\xFE\xFF"
                                         "A"),
        kBig);
    EXPECT_EQ(pimlai::utf16ByteOrderMark("\xFF"), std::nullopt);
    EXPECT_EQ(pimlai::utf16ByteOrderMark("\xEF\xBB\xBF"), std::nullopt);
    EXPECT_EQ(pimlai::guessUtf16Order(utf16(u"\u0E01\u0E32 25.00", kLittle)), kLittle);
    EXPECT_EQ(pimlai::guessUtf16Order(utf16(u"\u0E01\u0E32 25.00", kBig)), kBig);
    // With no bytes to judge by, the answer is little endian.
    EXPECT_EQ(pimlai::guessUtf16Order(""), kLittle);
}

const std::u16string kReport = u"\u0E40\u0E07\u0E34\u0E19  25.00\r\nline 2\f\u0E01\u0E48\u0E32\n";
// What kReport must read as: the form feed parts the two pages, and neither it nor the CR LF and
// LF line ends remain in the lines.
const std::vector<std::vector<std::string>> kPages
    = { { "\u0E40\u0E07\u0E34\u0E19  25.00", "line 2" }, { "\u0E01\u0E48\u0E32" } };

// Reads a report the way a caller would: scan, open, then seek each page by its offset in the
// index. The byte order mark is not part of the first line, so kPages fits reports with and
// without one.
std::vector<std::vector<std::string>> readPages(const std::string& path, const EncodingInUse& inUse)
{
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    std::vector<std::vector<std::string>> pages;
    pimlai::ReportFile file(path);
    // Ties the open file to the one the index was made from, so offsets are not used on a report
    // replaced in between.
    file.expectIdentity(*index.identity);
    for (int page = 1; page <= index.PageCount(); ++page)
        pages.push_back(
            pimlai::test::readPage(file, pimlai::pageTextOffset(index, page, inUse)).lines);
    return pages;
}

// Pages and lines are found in the UTF-8 copy; the report itself is what every check sees.
TEST(Utf16Report, ReadThroughItsCopy)
{
    TempDir dir;
    const struct {
        const char* name;
        EncodingChoice choice;
        std::string bytes;
        // The encoding is Utf8 because the copy is what gets read. The number is the length of the
        // mark there, three bytes instead of the two in the report, or 0 without a mark.
        EncodingInUse inUse;
    } cases[] = {
        { "little endian", EncodingChoice::Automatic, utf16(u"\uFEFF" + kReport, kLittle),
            { ReportEncoding::Utf8, 3, kLittle } },
        { "big endian", EncodingChoice::Automatic, utf16(u"\uFEFF" + kReport, kBig),
            { ReportEncoding::Utf8, 3, kBig } },
        { "named, mark", EncodingChoice::Utf16, utf16(u"\uFEFF" + kReport, kBig),
            { ReportEncoding::Utf8, 3, kBig } },
        { "named, no mark", EncodingChoice::Utf16, utf16(kReport, kBig),
            { ReportEncoding::Utf8, 0, kBig } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.bytes);
        // Has to come before readPages, which relies on the choice this call leaves in force for
        // the path. In the last case no mark gives the order, so it has to come from the text.
        EXPECT_EQ(pimlai::reportEncoding(path, c.choice), c.inUse);
        EXPECT_EQ(readPages(path, c.inUse), kPages);
        pimlai::ReportFile file(path);
        EXPECT_EQ(file.utf16Order(), c.inUse.utf16);
        EXPECT_EQ(file.identity(), pimlai::fileIdentity(path));
    }
}

TEST(Utf16Report, OtherChoicesReadTheBytesThemselves)
{
    TempDir dir;
    const std::string bytes = utf16(u"\uFEFFA\fB", kLittle);
    const std::string path = dir.write("marked.out", bytes);
    EXPECT_EQ(pimlai::reportEncoding(path, EncodingChoice::Cp874),
        (EncodingInUse { ReportEncoding::Cp874, 0 }));
    // Read as single bytes the form feed unit is 0C 00, and its 0C still counts as a page break.
    EXPECT_EQ(pimlai::scanPageBreaks(path).PageCount(), 2);
    pimlai::ReportFile raw(path);
    EXPECT_EQ(raw.utf16Order(), std::nullopt);
    EXPECT_EQ(raw.buffered(), bytes);
    // Back to Automatic, the mark decides again.
    EXPECT_EQ(pimlai::reportEncoding(path, EncodingChoice::Automatic).utf16, kLittle);
    pimlai::ReportFile copy(path);
    EXPECT_EQ(copy.buffered(),
        "\xEF\xBB\xBF"
        "A\fB");
    // A report without a mark is never taken for UTF-16 unless named.
    const std::string plain = dir.write("plain.out", utf16(u"AB", kLittle));
    EXPECT_EQ(pimlai::reportEncoding(plain, EncodingChoice::Automatic).utf16, std::nullopt);
}

TEST(Utf16Report, RewrittenReportIsCopiedAgainAndChangeIsSeen)
{
    TempDir dir;
    const std::string path = dir.write("report.out", utf16(u"\uFEFFone\ftwo", kLittle));
    ASSERT_EQ(pimlai::reportEncoding(path, EncodingChoice::Automatic).utf16, kLittle);
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path);
    pimlai::ReportFile open(path);
    open.expectIdentity(*index.identity);

    // Written anew under the same name, longer: what is open notices, what opens now reads it.
    {
        // The old report has 16 bytes and the new one 32, in the other byte order. Removing it
        // first makes the new one a separate file instead of new contents in the old.
        std::filesystem::remove(path);
        dir.write("report.out", utf16(u"\uFEFFthree\ffour\ffive", kBig));
    }
    open.seek(0);
    EXPECT_THROW((void)open.buffered(), pimlai::ReportChanged);
    // reportEncoding is not called again: the choice made for this path still holds, while the
    // byte order follows the new contents.
    EXPECT_EQ(pimlai::scanPageBreaks(path).PageCount(), 3);
    pimlai::ReportFile again(path);
    EXPECT_EQ(again.utf16Order(), kBig);
    EXPECT_EQ(again.buffered(), "\xEF\xBB\xBFthree\ffour\ffive");
}

} // namespace
