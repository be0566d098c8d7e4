/*
 * Checks how the encoding of a report is found and used. Detection looks at a sample from the
 * start of the file, and a choice by the user can override it; the result also says how many bytes
 * to skip before the text and, for UTF-16, the byte order. Tables test this on samples in memory,
 * then temporary files and the sample reports test it on disk, down to the lines of a page. The
 * rest covers the names and captions of the encodings and the way back, from typed text to report
 * bytes.
 */
#include "report/cp874.h"
#include "report/encoding.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/utf8.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

namespace {

using pimlai::EncodingChoice;
using pimlai::EncodingInUse;
using pimlai::kEncodingSampleSize;
using pimlai::ReportEncoding;
using pimlai::test::TempDir;

constexpr auto Cp874 = ReportEncoding::Cp874;
constexpr auto Utf8 = ReportEncoding::Utf8;
constexpr auto kLittle = pimlai::Utf16Order::LittleEndian;
constexpr auto kBig = pimlai::Utf16Order::BigEndian;

// Seven characters, 21 bytes here and seven in code page 874, where each byte is the code point
// less 0x0E00 plus 0xA0.
const std::string kThaiUtf8 = "\u0E01\u0E32\u0E23\u0E40\u0E07\u0E34\u0E19"; // การเงิน
const std::string kThaiCp874 = "\xA1\xD2\xC3\xE0\xA7\xD4\xB9";

struct DetectCase {
    const char* name;
    std::string sample;
    ReportEncoding encoding;
};

void PrintTo(const DetectCase& c, std::ostream* os)
{
    *os << c.name;
}

class DetectEncodingTest : public testing::TestWithParam<DetectCase> { };

TEST_P(DetectEncodingTest, FromTheStartOfTheReport)
{
    EXPECT_EQ(pimlai::detectEncoding(GetParam().sample), GetParam().encoding);
}

// Without a byte order mark, UTF-8 is chosen only for a valid sample that is pure ASCII or has
// Thai in it; Utf8WithoutThai is valid and still falls to code page 874. A character cut at the
// end is forgiven, but after ASCII alone one byte is too little: 0xE0 is also a code page 874
// letter, while 0xE0 0xB9 already points to Thai. A mark overrules whatever follows it. In
// BadLeadBeforeTheEnd the literal is split so that A does not join the hex escape.
INSTANTIATE_TEST_SUITE_P(Samples, DetectEncodingTest,
    testing::Values(DetectCase { "Empty", "", Utf8 },
        DetectCase { "Ascii", "0001  25.00\r\n\f", Utf8 },
        DetectCase { "ThaiInUtf8", "Name  " + kThaiUtf8 + "\r\n", Utf8 },
        DetectCase { "ThaiInCp874", "Name  " + kThaiCp874 + "\r\n", Cp874 },
        DetectCase { "Utf8WithoutThai", "caf\xC3\xA9 \xE2\x82\xAC", Cp874 },
        DetectCase { "OneBadByteAmongThai", kThaiUtf8 + "\xA1" + kThaiUtf8, Cp874 },
        DetectCase { "Cp874ThatLooksLikeOneUtf8Character", "\xE0\xB8\xA1 \xA1", Cp874 },
        DetectCase { "ThaiCutAtTheEnd", kThaiUtf8 + "\xE0\xB8", Utf8 },
        DetectCase { "LeadByteAtTheEnd", kThaiUtf8 + "\xE0", Utf8 },
        DetectCase { "CutThaiAfterAscii", "Page 1 \xE0\xB9", Utf8 },
        DetectCase { "Cp874LetterAfterAscii", "Page 1 \xE0", Cp874 },
        DetectCase { "BadLeadBeforeTheEnd",
            kThaiUtf8
                + "\xE0"
                  "A",
            Cp874 },
        DetectCase { "SurrogateAmongThai", kThaiUtf8 + "\xED\xA0\x80", Cp874 },
        DetectCase { "ByteOrderMark", "\xEF\xBB\xBF" + kThaiUtf8, Utf8 },
        DetectCase { "ByteOrderMarkAlone", "\xEF\xBB\xBF", Utf8 },
        DetectCase { "ByteOrderMarkDecides", "\xEF\xBB\xBF" + kThaiCp874, Utf8 },
        DetectCase { "ThaiBlockEdges", "\u0E00 \u0E7F", Utf8 },
        DetectCase { "JustPastTheThaiBlock", "\u0E80", Cp874 }),
    [](const testing::TestParamInfo<DetectCase>& row) { return row.param.name; });

struct ResolveCase {
    const char* name;
    EncodingChoice choice;
    std::string sample;
    // The encoding, the bytes to skip before the text of page one, and for UTF-16 the byte order
    // of the file.
    EncodingInUse expected;
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResolveEncodingTest : public testing::TestWithParam<ResolveCase> { };

// A named choice wins over what the bytes look like, but the sample is still needed for the bytes
// to skip and the UTF-16 order.
TEST_P(ResolveEncodingTest, ChoiceOverridesDetection)
{
    const auto& c = GetParam();
    EXPECT_EQ(pimlai::resolveEncoding(c.choice, c.sample), c.expected);
}

// Without a mark the UTF-16 order comes from the text: 0E 01 00 41 is ก and A in big-endian order,
// but U+010E and U+4100 in the other. Samples with zero bytes need their length given, since a
// string built from the literal alone would end at the first one.
INSTANTIATE_TEST_SUITE_P(Choices, ResolveEncodingTest,
    testing::Values(
        ResolveCase { "AutomaticUtf8", EncodingChoice::Automatic, kThaiUtf8, { Utf8, 0 } },
        ResolveCase { "AutomaticCp874", EncodingChoice::Automatic, kThaiCp874, { Cp874, 0 } },
        ResolveCase { "AutomaticMarkSkipped", EncodingChoice::Automatic, "\xEF\xBB\xBF" + kThaiUtf8,
            { Utf8, 3 } },
        ResolveCase { "Utf8OverCp874", EncodingChoice::Utf8, kThaiCp874, { Utf8, 0 } },
        ResolveCase { "Utf8MarkSkipped", EncodingChoice::Utf8, "\xEF\xBB\xBF", { Utf8, 3 } },
        ResolveCase { "Cp874OverUtf8", EncodingChoice::Cp874, kThaiUtf8, { Cp874, 0 } },
        // In code page 874 the three bytes of a mark are Thai letters, and shown.
        ResolveCase { "Cp874KeepsMarkBytes", EncodingChoice::Cp874, "\xEF\xBB\xBF" + kThaiUtf8,
            { Cp874, 0 } },
        // UTF-16 is read through its UTF-8 copy, where its mark is the UTF-8 one.
        ResolveCase { "AutomaticUtf16LittleEndian", EncodingChoice::Automatic,
            std::string("\xFF\xFE\x01\x0E", 4), { Utf8, 3, kLittle } },
        ResolveCase { "AutomaticUtf16BigEndian", EncodingChoice::Automatic,
            std::string("\xFE\xFF\x0E\x01", 4), { Utf8, 3, kBig } },
        ResolveCase { "Utf16MarkDecides", EncodingChoice::Utf16,
            std::string("\xFE\xFF\x00\x41\x00\x42", 6), { Utf8, 3, kBig } },
        ResolveCase { "Utf16WithoutMarkBigEndian", EncodingChoice::Utf16,
            std::string("\x0E\x01\x00\x41", 4), { Utf8, 0, kBig } },
        ResolveCase { "Utf16WithoutMarkLittleEndian", EncodingChoice::Utf16,
            std::string("\x01\x0E\x41\x00", 4), { Utf8, 0, kLittle } },
        ResolveCase {
            "Cp874OverUtf16Mark", EncodingChoice::Cp874, "\xFF\xFE" + kThaiCp874, { Cp874, 0 } }),
    [](const testing::TestParamInfo<ResolveCase>& row) { return row.param.name; });

TEST(ReportEncoding, ReadsNoMoreThanTheSample)
{
    TempDir dir;
    // UTF-8 Thai words whose sample ends inside a letter, after its first or its second byte:
    // the cut letter is allowed. A word of seven bytes leaves 65536 % 7 = 2 bytes.
    std::string cutAfterTwo;
    // The extra 100 bytes make the text go on past the sample, so the cut is the sample's and not
    // the file's.
    while (cutAfterTwo.size() < kEncodingSampleSize + 100)
        cutAfterTwo += "\u0E01\u0E02 ";
    // One space in front moves each letter by a byte: 65535 % 7 = 1.
    const std::string cutAfterOne = " " + cutAfterTwo;
    // ASCII up to the sample's end and code page 874 after it: detection never sees the Thai.
    const std::string latePastSample = std::string(kEncodingSampleSize, 'a') + kThaiCp874;
    // The same Thai just inside the sample.
    const std::string lateInSample = std::string(kEncodingSampleSize - 1, 'a') + kThaiCp874;
    // In the last case the sample ends with the single byte 0xA1, which cannot begin a UTF-8
    // character, so it is not forgiven as a cut one. With one more a in front, detection sees pure
    // ASCII and answers UTF-8.
    const struct {
        const char* name;
        std::string bytes;
        ReportEncoding encoding;
    } cases[] = {
        { "cut after two bytes", cutAfterTwo, Utf8 },
        { "cut after one byte", cutAfterOne, Utf8 },
        { "late", latePastSample, Utf8 },
        { "inside", lateInSample, Cp874 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.bytes);
        EXPECT_EQ(pimlai::reportEncoding(path, EncodingChoice::Automatic).encoding, c.encoding);
    }
}

TEST(ReportEncoding, ByteOrderMarkIsSkippedOnPageOne)
{
    TempDir dir;
    const std::string mark(pimlai::kUtf8ByteOrderMark);
    const std::string path = dir.write("bom.txt", mark + kThaiUtf8 + "\r\nA\f" + mark + "B");
    // The index holds offsets in the raw file; pageTextOffset adds the mark's length, and for page
    // one alone.
    const auto index = pimlai::scanPageBreaks(path);
    ASSERT_EQ(index.PageCount(), 2);
    const auto pageLines = [&](int page, const EncodingInUse& inUse) {
        pimlai::ReportFile file(path);
        return pimlai::test::readPage(file, pimlai::pageTextOffset(index, page, inUse)).lines;
    };
    for (const auto choice : { EncodingChoice::Automatic, EncodingChoice::Utf8 }) {
        const EncodingInUse inUse = pimlai::reportEncoding(path, choice);
        // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
        ASSERT_EQ(inUse, (EncodingInUse { Utf8, 3 }));
        EXPECT_EQ(pageLines(1, inUse), (std::vector<std::string> { kThaiUtf8, "A" }));
        // Only the start of the report holds a byte order mark.
        EXPECT_EQ(pageLines(2, inUse), (std::vector<std::string> { mark + "B" }));
    }
    // Nothing is skipped in code page 874, so the same file shows the bytes of its mark at the
    // start of page one.
    const EncodingInUse cp874 = pimlai::reportEncoding(path, EncodingChoice::Cp874);
    EXPECT_EQ(cp874, (EncodingInUse { Cp874, 0 }));
    EXPECT_EQ(pageLines(1, cp874).front(), mark + kThaiUtf8);
    EXPECT_THROW((void)pimlai::pageTextOffset(index, 3, cp874), std::out_of_range);
}

TEST(ReportEncoding, SampleReports)
{
    // Neither sample begins with a mark, so the encoding comes from the text alone.
    EXPECT_EQ(pimlai::reportEncoding(PIMLAI_SAMPLE_REPORT, EncodingChoice::Automatic),
        (EncodingInUse { Cp874, 0 }));
    EXPECT_EQ(pimlai::reportEncoding(PIMLAI_SAMPLE_REPORT_UTF8, EncodingChoice::Automatic),
        (EncodingInUse { Utf8, 0 }));
}

TEST(ReportEncoding, MissingReportThrows)
{
    TempDir dir;
    const std::string path = (dir.path() / "missing.out").string();
    try {
        (void)pimlai::reportEncoding(path, EncodingChoice::Automatic);
        FAIL() << "no exception";
    } catch (const pimlai::IoError& e) {
        EXPECT_EQ(e.fileName(), path);
    }
}

TEST(EncodingChoice, Names)
{
    // Case is ignored and the hyphen in utf-8 and utf-16 may be left out, but the whole string has
    // to match: a trailing space or a byte order suffix is refused. The caption Automatic is not a
    // name; auto is.
    const struct {
        const char* name;
        std::optional<EncodingChoice> choice;
    } cases[] = {
        { "auto", EncodingChoice::Automatic },
        { "AUTO", EncodingChoice::Automatic },
        { "cp874", EncodingChoice::Cp874 },
        { "CP874", EncodingChoice::Cp874 },
        { "utf-8", EncodingChoice::Utf8 },
        { "UTF-8", EncodingChoice::Utf8 },
        { "utf8", EncodingChoice::Utf8 },
        { "", std::nullopt },
        { "automatic", std::nullopt },
        { "utf-16", EncodingChoice::Utf16 },
        { "UTF16", EncodingChoice::Utf16 },
        { "utf-16le", std::nullopt },
        { "cp874 ", std::nullopt },
        { "tis-620x", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(pimlai::parseEncodingChoice(c.name), c.choice) << c.name;
    // Each name has to parse back to its own choice, so a name written out can be read in again.
    for (const auto choice : { EncodingChoice::Automatic, EncodingChoice::Cp874,
             EncodingChoice::Utf8, EncodingChoice::Utf16 })
        EXPECT_EQ(pimlai::parseEncodingChoice(pimlai::encodingChoiceName(choice)), choice);
    EXPECT_EQ(pimlai::encodingChoiceCaption(EncodingChoice::Automatic), "Automatic");
    EXPECT_EQ(pimlai::encodingChoiceCaption(EncodingChoice::Cp874), "Thai (TIS-620 / Windows-874)");
    EXPECT_EQ(pimlai::encodingChoiceCaption(EncodingChoice::Utf8), "Unicode (UTF-8)");
    EXPECT_EQ(pimlai::encodingChoiceCaption(EncodingChoice::Utf16), "Unicode (UTF-16)");
    // A UTF-16 report is in use as UTF-8, through its copy, so only the byte order tells the two
    // captions apart.
    EXPECT_EQ(pimlai::encodingCaption(EncodingInUse { Utf8, 3, pimlai::Utf16Order::BigEndian }),
        "Unicode (UTF-16)");
    EXPECT_EQ(pimlai::encodingCaption(EncodingInUse { Utf8, 3 }), "Unicode (UTF-8)");
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    ReportEncoding encoding;
    std::string bytes;
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodeTextTest : public testing::TestWithParam<EncodeCase> { };

TEST_P(EncodeTextTest, TypedTextAsReportBytes)
{
    const auto& c = GetParam();
    EXPECT_EQ(pimlai::encodeText(c.text, c.encoding), c.bytes);
    // The same text typed as UTF-8, for the characters of the basic plane.
    const bool basic = std::none_of(
        c.text.begin(), c.text.end(), [](char16_t u) { return u >= 0xD800 && u <= 0xDFFF; });
    // appendUtf8 gets one code unit at a time here, and half a surrogate pair is no character.
    if (basic) {
        std::string utf8;
        for (const char16_t u : c.text)
            pimlai::appendUtf8(utf8, u);
        EXPECT_EQ(pimlai::encodeText(utf8, c.encoding), c.bytes);
    }
}

// In EveryMarkCp874 the 16 marks become 16 bytes, one each. The last text holds a surrogate pair,
// D83D DE00, which has to be joined before it becomes one character of four bytes.
INSTANTIATE_TEST_SUITE_P(Texts, EncodeTextTest,
    testing::Values(EncodeCase { "EmptyCp874", u"", Cp874, "" },
        EncodeCase { "EmptyUtf8", u"", Utf8, "" },
        EncodeCase {
            "ThaiCp874", u"\u0E01\u0E32\u0E23\u0E40\u0E07\u0E34\u0E19", Cp874, kThaiCp874 },
        EncodeCase { "ThaiUtf8", u"\u0E01\u0E32\u0E23\u0E40\u0E07\u0E34\u0E19", Utf8, kThaiUtf8 },
        EncodeCase { "EveryMarkCp874",
            u"\u0E31\u0E34\u0E35\u0E36\u0E37\u0E38\u0E39\u0E3A\u0E47\u0E48\u0E49\u0E4A\u0E4B\u0E4C"
            u"\u0E4D\u0E4E",
            Cp874, "\xD1\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE" },
        EncodeCase { "PunctuationCp874", u"\u20AC\u2026\u2018\u2014\u00A0\u0E3F 25.00", Cp874,
            "\x80\x85\x91\x97\xA0\xDF 25.00" },
        EncodeCase { "OutsideTheBasicPlaneUtf8", u"\U0001F600 ok", Utf8, "\xF0\x9F\x98\x80 ok" }),
    [](const testing::TestParamInfo<EncodeCase>& row) { return row.param.name; });

TEST(EncodeText, CharactersCodePage874Lacks)
{
    // Replacement is here because U+FFFD is what bytes without a character decode to, and there is
    // no way back from it.
    const struct {
        const char* name;
        std::u16string text;
        // The first character without a byte, which the error has to report; a surrogate pair
        // counts as one.
        char32_t character;
    } cases[] = {
        { "Greek", u"\u0E01\u03A9", 0x03A9 },
        { "ZeroWidthSpace", u"\u0E01\u200B\u0E02", 0x200B },
        { "ThaiBlockHole", u"\u0E5C", 0x0E5C },
        { "Replacement", u"\uFFFD", 0xFFFD },
        { "OutsideTheBasicPlane", u"\U0001F600", 0x1F600 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)pimlai::encodeText(c.text, Cp874);
            ADD_FAILURE() << "no exception";
        } catch (const pimlai::UnencodableText& e) {
            EXPECT_EQ(e.character(), c.character);
            char code[16];
            // At least four digits: 0x3A9 gives U+03A9 and 0x1F600 gives U+1F600. Even eight
            // digits would fit the 16 bytes.
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c.character));
            EXPECT_NE(std::string(e.what()).find(code), std::string::npos) << e.what();
            EXPECT_NE(
                std::string(e.what()).find("Thai (TIS-620 / Windows-874)"), std::string::npos);
        }
        // Every character has its UTF-8 form.
        EXPECT_NO_THROW((void)pimlai::encodeText(c.text, Utf8));
    }
    EXPECT_STREQ(pimlai::UnencodableText(0x03A9, Cp874).what(),
        "\"\u03A9\" (U+03A9) cannot occur in a report in Thai (TIS-620 / Windows-874)");
}

TEST(EncodeText, BrokenInputIsRefused)
{
    for (const auto encoding : { Cp874, Utf8 }) {
        EXPECT_THROW(
            (void)pimlai::encodeText(std::string("\xE0\xB8"), encoding), std::invalid_argument);
        EXPECT_THROW(
            (void)pimlai::encodeText(std::string("a\xA1"), encoding), std::invalid_argument);
        EXPECT_THROW(
            (void)pimlai::encodeText(std::u16string(u"a\xD800"), encoding), std::invalid_argument);
        EXPECT_THROW(
            (void)pimlai::encodeText(std::u16string(u"\xDC00z"), encoding), std::invalid_argument);
    }
}

} // namespace
