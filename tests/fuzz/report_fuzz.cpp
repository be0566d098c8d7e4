// Feeds arbitrary bytes through the page scan, the page index, the reading of every page and
// compensate, and stops at the first broken invariant. The page index is checked against a plain
// vector of offsets: every entry by number, read on by a cursor from any entry, and counted
// below any offset; the same bytes also make an index of large, uneven offsets.

#include "report/compensation.h"
#include "report/offset_index.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/report_file.h"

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
        do {
            const std::string line = pimlai::ReadPageLine(file, lastByte);
            ++lines;
            joined += line;
            checkCompensation(line);
        } while (!pimlai::pageEnded(file, lastByte));
        require(lines == expectedLines, "a line per line feed, plus the page's last");
    }
    require(joined == text, "the lines joined are the bytes from 0x20 up, in order");

    // Read on from page 1 without a seek, as a print job does: the same lines, page by page.
    pimlai::ReportFile onward(path);
    std::string line;
    std::string onwardJoined;
    int pages = 0;
    for (;;) {
        ++pages;
        const bool startsAtEnd = onward.eof();
        do {
            pimlai::ReadPageLine(onward, lastByte, line);
            onwardJoined += line;
        } while (!pimlai::pageEnded(onward, lastByte));
        if (startsAtEnd || lastByte != '\f')
            break;
    }
    require(pages == index.PageCount(), "reading on finds every page");
    require(onwardJoined == text, "reading on yields the same lines");
    return 0;
}
