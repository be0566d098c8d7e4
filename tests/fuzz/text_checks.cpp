// Decoding and compensation of every line in both encodings, the guess of a report's encoding,
// and the search.

#include "fuzz_report.h"

#include "report/compensation.h"
#include "report/encoding.h"
#include "report/long_line.h"
#include "report/repair_rule.h"
#include "report/report_search.h"
#include "report/utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace fuzz {

using pimlai::ByteOffset;

namespace {

std::string withoutSpaces(std::string_view text)
{
    std::string rest;
    std::copy_if(
        text.begin(), text.end(), std::back_inserter(rest), [](char c) { return c != ' '; });
    return rest;
}

// compensate's rule on the decoded characters: what a UTF-8 line must show once repaired.
std::u16string compensateCharacters(const std::u16string& text, pimlai::CompensationWidth width)
{
    std::u16string result;
    int run = 0;
    std::size_t marks = 0;
    for (const char16_t c : text) {
        if (c == u' ') {
            if (++run == width) {
                result.append(marks, u' ');
                run = 0;
                marks = 0;
            }
        } else {
            run = 0;
            if (pimlai::IsThaiMarkCharacter(c))
                ++marks;
        }
        result.push_back(c);
    }
    return result;
}

// A line repaired by the plain rule, one character at a time, with the columns and screen cells
// it takes: what the fast paths of the core must give.
struct PlainRepair {
    std::string text;
    std::int64_t columns = 0;
    std::int64_t cells = 0;
};

template <class Steps>
PlainRepair plainRepair(std::string_view line, pimlai::CompensationWidth width)
{
    PlainRepair result;
    pimlai::MarkDebt debt;
    pimlai::walkRepair<Steps>(line, width, debt,
        [&](std::size_t inserted, std::string_view bytes, const pimlai::RepairStep& step) {
            result.text.append(inserted, ' ');
            result.text.append(bytes);
            result.columns += static_cast<std::int64_t>(inserted) + step.units;
            result.cells += static_cast<std::int64_t>(inserted) + (step.noColumn ? 0 : 1);
            return true;
        });
    return result;
}

// The decoding rule written out plainly, by values rather than by the ranges of the second
// byte: a lead takes the continuation bytes after it up to the length it declares, up to three
// continuation bytes with no lead are the tail of a cut character, and each such sequence that
// is no character (short, overlong, a surrogate, past U+10FFFF) is one U+FFFD.
std::u16string modelUtf8(std::string_view line)
{
    const auto continuation = [&](std::size_t i) {
        return i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0u) == 0x80;
    };
    std::u16string text;
    std::size_t i = 0;
    while (i < line.size()) {
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead < 0x80) {
            text.push_back(lead);
            ++i;
            continue;
        }
        if (lead >= 0xF8 || lead < 0xC0) {
            ++i;
            for (std::size_t k = 1; lead < 0xC0 && k < 3 && continuation(i); ++k)
                ++i;
            text.push_back(u'\uFFFD');
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        char32_t value = lead & (0x7Fu >> length);
        std::size_t taken = 1;
        for (++i; taken < length && continuation(i); ++i, ++taken)
            value = (value << 6) | (static_cast<unsigned char>(line[i]) & 0x3Fu);
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (taken < length || value < smallest || (value >= 0xD800 && value <= 0xDFFF)
            || value > 0x10FFFF) {
            text.push_back(u'\uFFFD');
        } else if (value < 0x10000) {
            text.push_back(static_cast<char16_t>(value));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        }
    }
    return text;
}

// Each line is decoded and compared with the model; then one more reading of it, picked for the
// line, is checked: its repair, or its compensation in both encodings at no width or at 1, 2 or
// 3. Each is a few passes over the line through the core, so checking all of them on every line
// cost the most of any check; across lines and inputs all are used. What the readings are
// compared with, the line's characters and its bytes without spaces, is worked out once.
void checkLine(const std::string& line, std::size_t picked)
{
    const std::u16string text = pimlai::decodeUtf8(line);
    require(text == modelUtf8(line), "one U+FFFD for each bad sequence, as the model has it");
    require(text.size() <= line.size(), "no more UTF-16 units than bytes");
    if (picked == 4) {
        const std::string repaired = pimlai::repairUtf8(line);
        require(pimlai::isValidUtf8(repaired), "repaired text is valid UTF-8");
        require(pimlai::decodeUtf8(repaired) == text, "repaired text shows the same characters");
        require((repaired == line) == pimlai::isValidUtf8(line), "valid UTF-8 is kept as it is");
        return;
    }
    if (picked == 0) {
        require(
            pimlai::compensate(line, pimlai::kCompensationNone) == line, "None changes nothing");
        require(pimlai::compensateUtf8(line, pimlai::kCompensationNone) == line,
            "None changes nothing");
        return;
    }
    const auto width = static_cast<pimlai::CompensationWidth>(picked);
    const std::string bare = withoutSpaces(line);
    const std::string result = pimlai::compensate(line, width);
    require(result.size() >= line.size(), "compensate never removes");
    require(withoutSpaces(result) == bare, "compensate only inserts spaces");
    const auto marks = std::count_if(line.begin(), line.end(),
        [](char c) { return pimlai::IsThaiMark(static_cast<unsigned char>(c)); });
    require(result.size() - line.size() <= static_cast<std::size_t>(marks),
        "at most one space per mark");
    const PlainRepair plain = plainRepair<pimlai::Cp874Steps>(line, width);
    require(result == plain.text, "compensate repairs by the plain rule");
    pimlai::RepairState counted;
    pimlai::advanceRepair(line, width, counted);
    require(counted.column == plain.columns && counted.cells == plain.cells,
        "the repair's count of columns and cells follows the plain rule");
    const std::string resultUtf8 = pimlai::compensateUtf8(line, width);
    require(resultUtf8 == plainRepair<pimlai::Utf8Steps>(line, width).text,
        "compensateUtf8 repairs by the plain rule");
    require(withoutSpaces(resultUtf8) == bare, "compensateUtf8 only inserts spaces");
    require(pimlai::decodeUtf8(resultUtf8) == compensateCharacters(text, width),
        "compensateUtf8 counts the marks of the decoded characters");
}

} // namespace

void checkLines(const FuzzReport& report, const Pages& pages)
{
    std::size_t number = 0;
    for (const auto& lines : pages) {
        for (const std::string& line : lines)
            checkLine(line, pick(report.seed, 16 + number++, 5));
    }
}

void checkEncoding(const FuzzReport& report)
{
    const auto sample = report.bytes.substr(0, pimlai::kEncodingSampleSize);
    const pimlai::ReportEncoding detected = pimlai::detectEncoding(sample);
    const bool ascii = std::none_of(
        sample.begin(), sample.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    require(!ascii || detected == pimlai::ReportEncoding::Utf8, "ASCII alone is UTF-8");
    require(
        !sample.starts_with(pimlai::kUtf8ByteOrderMark) || detected == pimlai::ReportEncoding::Utf8,
        "a byte order mark means UTF-8");
    if (pimlai::isValidUtf8(sample)) {
        const std::u16string characters = pimlai::decodeUtf8(sample);
        if (std::any_of(characters.begin(), characters.end(),
                [](char16_t c) { return c >= 0x0E00 && c <= 0x0E7F; }))
            require(detected == pimlai::ReportEncoding::Utf8, "valid UTF-8 with Thai is UTF-8");
    }
}

namespace {

// The line as the search compares it with an ASCII query: without case, Thai digits as ASCII.
std::string folded(std::string text)
{
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0xF0 && byte <= 0xF9)
            c = static_cast<char>('0' + (byte - 0xF0));
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

} // namespace

// A few text bytes of the input itself make the pattern, so that it often matches; the search
// must find a match exactly where the lines as read hold it, and none when they do not.
void checkSearch(const FuzzReport& report, const Pages& pages)
{
    const std::string& path = report.path;
    const pimlai::PageIndex& index = report.index;
    const std::string_view bytes = report.bytes;
    if (bytes.size() < 2)
        return;
    const auto control = static_cast<unsigned char>(bytes[0]);
    std::u16string query;
    for (const char c : bytes.substr(1, 1 + control % 3)) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F')
            query.push_back(static_cast<char16_t>(static_cast<unsigned char>(c) < 0x80 ? c : 'x'));
    }
    if (query.empty())
        return;
    const pimlai::SearchPattern pattern(query, false);
    const auto from = static_cast<ByteOffset>((control * 7u) % (bytes.size() + 1));
    const auto direction
        = control & 0x80 ? pimlai::SearchDirection::Backward : pimlai::SearchDirection::Forward;
    pimlai::SearchControl searchControl;
    searchControl.blockSize = 1 + control % 53;
    const pimlai::SearchResult result
        = pimlai::findInReport(path, index, pattern, from, direction, searchControl);
    if (result.outcome == pimlai::SearchOutcome::NotFound) {
        for (const auto& lines : pages) {
            for (const std::string& line : lines)
                require(folded(line).find(pattern.bytes()) == std::string::npos,
                    "no match where a line holds the pattern");
        }
        return;
    }
    require(result.outcome == pimlai::SearchOutcome::Found && result.match, "found or not");
    const pimlai::SearchMatch& match = *result.match;
    const auto& lines = pages.at(static_cast<std::size_t>(match.start.page - 1));
    const std::string& line = lines.at(static_cast<std::size_t>(match.start.line));
    require(folded(line.substr(static_cast<std::size_t>(match.start.column), match.length))
            == pattern.bytes(),
        "the line as read holds the match where it is said to be");
    const bool after = match.offset >= from;
    require(result.wrapped == (direction == pimlai::SearchDirection::Forward ? !after : after),
        "wrapped when the match lies on the far side of the start");
    require(pimlai::textOffset(path, index, match.start) == match.offset,
        "the match's position and offset agree");
}

} // namespace fuzz
