#include "fuzz_report.h"

#include "report/page_reader.h"
#include "report/report_file.h"
#include "report/utf16_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// AddressSanitizer keeps freed memory aside to catch its use after the free; by default 256 MiB,
// so every input's fresh 64 KiB read buffers came from new pages, which cost a system call and
// page faults each: a third of a small input's time. An input frees under a megabyte, so 16 MiB
// still holds what the last dozen inputs freed. Options set when the fuzzer is run win.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace fuzz {

using pimlai::ByteOffset;

namespace {

// An explicit block size: a block of the default size comes from the sanitizer's slow mmap path
// and would cut the fuzzer's pace sevenfold; the block size does not change the code path.
constexpr std::size_t kLargeBlock = 64 * 1024;

// The in-memory file every input is put in, made once: each input only replaces its bytes.
struct MemoryFile {
    int fd = -1;
    std::string path;
};

const MemoryFile& memoryFile()
{
    static const MemoryFile file = [] {
        MemoryFile made;
        made.fd = ::memfd_create("pimlai-fuzz", 0);
        require(made.fd >= 0, "in-memory file created");
        made.path = "/proc/self/fd/" + std::to_string(made.fd);
        // The checks compare what is read with the input's own bytes, so an input that starts
        // with a UTF-16 byte order mark is read as it is, not through a UTF-8 copy.
        pimlai::setUtf16Reading(made.path, pimlai::Utf16Reading::Never);
        return made;
    }();
    return file;
}

void putBytes(std::string_view bytes)
{
    const int fd = memoryFile().fd;
    require(::ftruncate(fd, 0) == 0, "in-memory file emptied");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n
            = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        require(n > 0, "in-memory file written");
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

std::size_t pick(std::uint64_t seed, std::uint64_t what, std::size_t count)
{
    // splitmix64's finish, so that neighbouring values of what draw unrelated numbers.
    std::uint64_t z = seed + (what + 1) * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    return count == 0 ? 0 : static_cast<std::size_t>(z % count);
}

FuzzReport loadReport(const std::uint8_t* data, std::size_t size)
{
    FuzzReport report;
    report.data = data;
    report.bytes
        = std::string_view(reinterpret_cast<const char*>(data), std::min(size, kMostBytes));
    report.path = memoryFile().path;
    putBytes(report.bytes);

    report.pageStart.push_back(0);
    report.seed = 0xCBF29CE484222325u; // FNV-1a
    for (std::size_t i = 0; i < report.bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(report.bytes[i]);
        report.seed = (report.seed ^ byte) * 0x100000001B3u;
        if (byte == '\f')
            report.pageStart.push_back(static_cast<ByteOffset>(i + 1));
        if (byte >= 0x20)
            report.text.push_back(report.bytes[i]);
    }
    // What follows the last form feed is no page when it is nothing but line ends and spaces.
    if (report.pageStart.size() > 1) {
        const auto tail = report.bytes.substr(static_cast<std::size_t>(report.pageStart.back()));
        if (tail.find_first_not_of("\r\n ") == std::string_view::npos)
            report.pageStart.pop_back();
    }
    report.index = pimlai::scanPageBreaks(report.path, kLargeBlock);
    require(report.index.PageCount() == static_cast<int>(report.pageStart.size()),
        "pages = form feeds + 1");
    require(report.index.PageStart.toVector() == report.pageStart,
        "each page starts just past its form feed");
    return report;
}

Pages checkPages(const FuzzReport& report)
{
    const pimlai::PageIndex& index = report.index;
    pimlai::ReportFile file(report.path);
    std::string joined;
    unsigned char lastByte = 0;
    Pages pages;
    for (int page = 1; page <= index.PageCount(); ++page) {
        const auto begin = static_cast<std::size_t>(index.pageOffset(page));
        const auto end = page < index.PageCount()
            ? static_cast<std::size_t>(index.pageOffset(page + 1))
            : static_cast<std::size_t>(std::min<pimlai::ByteOffset>(
                static_cast<pimlai::ByteOffset>(report.bytes.size()), index.blankTail));
        const std::string_view bytesOfPage = report.bytes.substr(begin, end - begin);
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
        } while (!pimlai::pageEnded(file, lastByte));
        require(lines == expectedLines, "a line per line feed, plus the page's last");
    }
    // The spaces of a blank tail after the last form feed belong to no page.
    const std::size_t tailSpaces = index.blankTail == pimlai::kNoBlankTail
        ? 0
        : static_cast<std::size_t>(
            std::count(report.bytes.begin() + static_cast<std::ptrdiff_t>(index.blankTail),
                report.bytes.end(), ' '));
    require(joined == report.text.substr(0, report.text.size() - tailSpaces),
        "the lines joined are the bytes from 0x20 up, in order");

    // Read on from page 1 without a seek, as a print job does: the same lines, page by page.
    pimlai::ReportFile onward(report.path);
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
    // Reading on knows nothing of a blank tail: it finds the form feeds' pages, that one included.
    require(onwardPages == index.PageCount() + (index.blankTail == pimlai::kNoBlankTail ? 0 : 1),
        "reading on finds every page");
    require(onwardJoined == report.text, "reading on yields the same lines");
    return pages;
}

} // namespace fuzz
