// Feeds arbitrary bytes through the page scan, the page index, the reading of every page,
// compensation and decoding in both encodings, the search, and the cutting of lines into cells
// with the reading of numbers and dates, and stops at the first broken
// invariant. The page index is checked against a plain vector of offsets: every entry by
// number, read on by a cursor from any entry, and counted below any offset; the same bytes
// also make an index of large, uneven offsets.

#include "report/cell_reading.h"
#include "report/column_cut.h"
#include "report/column_guess.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/line_text.h"
#include "report/offset_index.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/report_file.h"
#include "report/report_search.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pimlai::ByteOffset;

constexpr std::size_t kLargeBlock = 64 * 1024;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// The core reads reports by name: every input goes into one in-memory file of this process,
// reached by its /proc name, so nothing is left behind on disk.
const std::string& scratchFile()
{
    static const std::string path = [] {
        const int fd = ::memfd_create("pimlai-fuzz", 0);
        require(fd >= 0, "in-memory file created");
        return "/proc/self/fd/" + std::to_string(fd);
    }();
    return path;
}

void writeFile(std::string_view bytes)
{
    static const int fd = std::stoi(scratchFile().substr(scratchFile().rfind('/') + 1));
    require(::ftruncate(fd, 0) == 0, "scratch file emptied");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n
            = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        require(n > 0, "scratch file written");
        done += static_cast<std::size_t>(n);
    }
}

std::string withoutSpaces(std::string_view text)
{
    std::string rest;
    std::copy_if(
        text.begin(), text.end(), std::back_inserter(rest), [](char c) { return c != ' '; });
    return rest;
}

void checkCompensation(const std::string& line)
{
    require(pimlai::compensate(line, pimlai::kCompensationNone) == line, "None changes nothing");
    for (const pimlai::CompensationWidth width : { 1, 2, 3 }) {
        const std::string result = pimlai::compensate(line, width);
        require(result.size() >= line.size(), "compensate never removes");
        require(withoutSpaces(result) == withoutSpaces(line), "compensate only inserts spaces");
        const auto marks = std::count_if(line.begin(), line.end(),
            [](char c) { return pimlai::IsThaiMark(static_cast<unsigned char>(c)); });
        require(result.size() - line.size() <= static_cast<std::size_t>(marks),
            "at most one space per mark");
    }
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

void checkUtf8Line(const std::string& line)
{
    const std::u16string text = pimlai::decodeUtf8(line);
    require(text == modelUtf8(line), "one U+FFFD for each bad sequence, as the model has it");
    require(text.size() <= line.size(), "no more UTF-16 units than bytes");
    const std::string repaired = pimlai::repairUtf8(line);
    require(pimlai::isValidUtf8(repaired), "repaired text is valid UTF-8");
    require(pimlai::decodeUtf8(repaired) == text, "repaired text shows the same characters");
    require((repaired == line) == pimlai::isValidUtf8(line), "valid UTF-8 is kept as it is");
    require(
        pimlai::compensateUtf8(line, pimlai::kCompensationNone) == line, "None changes nothing");
    for (const pimlai::CompensationWidth width : { 1, 2, 3 }) {
        const std::string result = pimlai::compensateUtf8(line, width);
        require(withoutSpaces(result) == withoutSpaces(line), "compensateUtf8 only inserts spaces");
        require(pimlai::decodeUtf8(result) == compensateCharacters(text, width),
            "compensateUtf8 counts the marks of the decoded characters");
    }
}

std::string folded(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// A few text bytes of the input itself make the pattern, so that it often matches; the search
// must find a match exactly where the lines as read hold it, and none when they do not.
void checkSearch(const std::string& path, const pimlai::PageIndex& index, std::string_view bytes,
    const std::vector<std::vector<std::string>>& pages)
{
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
    searchControl.blockSize = 1 + control % 13;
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

// The index against the model: each entry, a cursor from many starts (every 29th, which meets
// every place in a block of 64 and keeps a long input quick), and the count at or below each
// offset and its neighbours.
void checkIndex(const pimlai::OffsetIndex& index, const std::vector<ByteOffset>& model)
{
    require(index.size() == model.size(), "as many entries as offsets added");
    require(index.toVector() == model, "the entries in order");
    for (std::size_t i = 0; i < model.size(); ++i)
        require(index.at(i) == model[i], "entry i by number");
    for (std::size_t first = 0; first < model.size(); first += 29) {
        pimlai::OffsetIndex::Cursor cursor(index, first);
        for (std::size_t i = first; i < model.size(); ++i)
            require(
                !cursor.atEnd() && cursor.next() == model[i], "a cursor reads on from any entry");
        require(cursor.atEnd(), "a cursor ends with the entries");
    }
    const auto countAtOrBelow = [&](ByteOffset offset) {
        return static_cast<std::size_t>(
            std::upper_bound(model.begin(), model.end(), offset) - model.begin());
    };
    for (const ByteOffset offset : model) {
        for (const ByteOffset probe : { offset - 1, offset, offset + 1 })
            require(index.countAtOrBelow(probe) == countAtOrBelow(probe), "count at or below");
    }
    require(pimlai::OffsetIndex(index).toVector() == model, "a copy holds the same entries");
}

// Offsets far apart and unevenly so: each pair of input bytes is a distance, scaled by up to 2^40
// by the low bits of the first, so every length of stored distance is used.
std::vector<ByteOffset> unevenOffsets(const std::uint8_t* data, std::size_t size)
{
    std::vector<ByteOffset> offsets;
    ByteOffset offset = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto distance = static_cast<ByteOffset>(data[i + 1]) << ((data[i] & 7) * 5);
        offset += distance;
        offsets.push_back(offset);
    }
    return offsets;
}

} // namespace

std::string trimmedSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Every line, repaired in both encodings, is cut into columns made from the input's own bytes
// and into the columns guessed from all of them: every row has every column, one range over the
// whole line gives the line itself, and each cell's number reads back the same from its plain form.
void checkColumns(
    const std::vector<std::vector<std::string>>& pages, const std::uint8_t* data, std::size_t size)
{
    std::vector<pimlai::ColumnRange> ranges;
    std::int64_t next = 1;
    for (std::size_t i = 0; i + 1 < size && i < 16; i += 2) {
        const std::int64_t first = next + data[i] % 8;
        const std::int64_t last = first + data[i + 1] % 24;
        ranges.push_back({ "c" + std::to_string(i), first, last, pimlai::ColumnType::Text });
        next = last + 1;
    }
    const std::vector<pimlai::ColumnRange> whole { { "all", 1, INT64_MAX,
        pimlai::ColumnType::Text } };
    std::vector<std::string> lines;
    for (const auto& page : pages) {
        for (const std::string& raw : page) {
            for (const auto encoding :
                { pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8 })
                lines.push_back(pimlai::lineToUtf8(
                    pimlai::compensateLine(raw, pimlai::kCompensationDefault, encoding), encoding));
            lines.push_back(raw); // as bytes that may be no UTF-8 at all
        }
    }
    std::vector<pimlai::ColumnRange> guessed;
    if (const auto guess = pimlai::guessColumns(lines))
        guessed = guess->columns;
    const pimlai::ColumnCutter cutter(ranges);
    const pimlai::ColumnCutter wholeCutter(whole);
    const pimlai::ColumnCutter guessCutter(guessed);
    std::vector<std::string> cells;
    for (const std::string& line : lines) {
        wholeCutter.cut(line, cells);
        require(
            cells.size() == 1 && cells[0] == trimmedSpaces(line), "one range over all is the line");
        for (const auto* columns : { &cutter, &guessCutter }) {
            columns->cut(line, cells);
            require(cells.size() == (columns == &cutter ? ranges.size() : guessed.size()),
                "every row has every column");
            for (const std::string& cell : cells) {
                require(cell == trimmedSpaces(cell), "cells are trimmed");
                if (const auto number = pimlai::readNumber(cell)) {
                    const auto again = pimlai::readNumber(number->plain);
                    require(again && again->plain == number->plain, "a plain number reads back");
                }
                if (const auto date = pimlai::readDate(cell))
                    require(
                        pimlai::isoDate(*date).size() == 10 && pimlai::spreadsheetDay(*date) > 0,
                        "a date is a spreadsheet day");
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string& path = scratchFile();
    writeFile(bytes);

    std::vector<ByteOffset> pageStart { 0 };
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        if (bytes[i] == '\f')
            pageStart.push_back(static_cast<ByteOffset>(i + 1));
        if (data[i] >= 0x20)
            text.push_back(bytes[i]);
    }

    // Explicit block sizes: a block of the default size comes from the sanitizer's slow mmap path
    // and would cut the fuzzer's pace sevenfold; the block size does not change the code path.
    const pimlai::PageIndex index = pimlai::scanPageBreaks(path, kLargeBlock);
    require(index.PageCount() == static_cast<int>(pageStart.size()), "pages = form feeds + 1");
    require(index.PageStart.toVector() == pageStart, "each page starts just past its form feed");
    const std::size_t blockSize = size == 0 ? 1 : 1 + data[0] % 17;
    require(pimlai::scanPageBreaks(path, blockSize).PageStart.toVector() == pageStart,
        "scan does not depend on the block size");
    checkIndex(index.PageStart, pageStart);

    // A scan asked to stop at a page has found exactly the pages up to it.
    const int lastPage = size < 2 ? 1 : 1 + data[1] % 8;
    const pimlai::PageIndex partial = pimlai::scanPageBreaks(path, blockSize, lastPage);
    const std::size_t found = std::min(pageStart.size(), static_cast<std::size_t>(lastPage));
    require(partial.PageStart.toVector()
            == std::vector<ByteOffset>(
                pageStart.begin(), pageStart.begin() + static_cast<std::ptrdiff_t>(found)),
        "a stopped scan holds the pages up to its last");
    require(partial.complete == (pageStart.size() < static_cast<std::size_t>(lastPage)),
        "a scan is complete when it found fewer pages than asked for");

    const std::vector<ByteOffset> uneven = unevenOffsets(data, size);
    pimlai::OffsetIndex unevenIndex;
    for (const ByteOffset offset : uneven)
        unevenIndex.push_back(offset);
    checkIndex(unevenIndex, uneven);

    pimlai::ReportFile file(path);
    std::string joined;
    unsigned char lastByte = 0;
    std::vector<std::vector<std::string>> pages;
    for (int page = 1; page <= index.PageCount(); ++page) {
        const auto begin = static_cast<std::size_t>(index.pageOffset(page));
        const auto end = page < index.PageCount()
            ? static_cast<std::size_t>(index.pageOffset(page + 1))
            : size;
        const std::string_view bytesOfPage = bytes.substr(begin, end - begin);
        const bool endsWithLineFeedAtEof
            = page == index.PageCount() && !bytesOfPage.empty() && bytesOfPage.back() == '\n';
        const auto expectedLines
            = static_cast<std::size_t>(std::count(bytesOfPage.begin(), bytesOfPage.end(), '\n')
                + (endsWithLineFeedAtEof ? 0 : 1));

        file.seek(index.pageOffset(page));
        std::size_t lines = 0;
        pages.emplace_back();
        do {
            const std::string line = pimlai::ReadPageLine(file, lastByte);
            pages.back().push_back(line);
            ++lines;
            joined += line;
            checkCompensation(line);
            checkUtf8Line(line);
        } while (!pimlai::pageEnded(file, lastByte));
        require(lines == expectedLines, "a line per line feed, plus the page's last");
    }
    require(joined == text, "the lines joined are the bytes from 0x20 up, in order");

    const auto sample = bytes.substr(0, pimlai::kEncodingSampleSize);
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
    checkSearch(path, index, bytes, pages);
    checkColumns(pages, data, size);
    // Read on from page 1 without a seek, as a print job does: the same lines, page by page.
    pimlai::ReportFile onward(path);
    std::string line;
    std::string onwardJoined;
    int onwardPages = 0;
    for (;;) {
        ++onwardPages;
        const bool startsAtEnd = onward.eof();
        do {
            pimlai::ReadPageLine(onward, lastByte, line);
            onwardJoined += line;
        } while (!pimlai::pageEnded(onward, lastByte));
        if (startsAtEnd || lastByte != '\f')
            break;
    }
    require(onwardPages == index.PageCount(), "reading on finds every page");
    require(onwardJoined == text, "reading on yields the same lines");
    return 0;
}
