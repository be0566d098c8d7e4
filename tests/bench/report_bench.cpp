// Measures the report core on a large generated report, against the machine's own plain read
// speed measured in the same run, and prints the ratios:
//   - the page scan against a plain read() pass over the same file (goal: at most 1.25),
//   - reading the last full page against reading page 1 through ReadPageLine (goal: at most 1.2;
//     below 1 is normal, as the reader's first read() near the end of the file stops there),
//   - the memory of the page index per page (goal: 8 bytes),
//   - one long line with no line end (100 MiB, --line) through ReadPageLine against reading the
//     same bytes into one string with read() alone: near 1 when the line is not copied over and
//     over as it grows.
//
// Usage: report_bench [--size BYTES[K|M|G]] [--line BYTES[K|M|G]] [--dir FOLDER] [--runs N]
//                     [--block BYTES[K|M]] [--encoding cp874|utf-8]
// --encoding utf-8 writes the same content in UTF-8, where a Thai letter takes three bytes.
// --block sets the scan's block size and the plain pass's read size alike.
// The files are written once into FOLDER (default: the temporary folder) and reused later.

#include "generated_report.h"
#include "report/io_error.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/report_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pimlai::ByteOffset;
using namespace pimlai::bench;

struct Options {
    std::uint64_t size = std::uint64_t { 1 } << 30;
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    int runs = 5;
    std::size_t block = pimlai::kScanBlockSize;
    std::uint64_t line = std::uint64_t { 100 } << 20;
    bool utf8 = false;
};

std::uint64_t parseSize(const std::string& text)
{
    std::size_t end = 0;
    const std::uint64_t number = std::stoull(text, &end);
    const std::string unit = text.substr(end);
    if (unit.empty())
        return number;
    if (unit == "K" || unit == "k")
        return number << 10;
    if (unit == "M" || unit == "m")
        return number << 20;
    if (unit == "G" || unit == "g")
        return number << 30;
    throw std::invalid_argument("unknown size unit \"" + unit + "\"");
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc)
            throw std::invalid_argument("option " + std::string(arg) + " needs a value");
        const std::string value = argv[++i];
        if (arg == "--size")
            options.size = parseSize(value);
        else if (arg == "--dir")
            options.dir = value;
        else if (arg == "--block")
            options.block = std::max<std::size_t>(1, parseSize(value));
        else if (arg == "--line")
            options.line = std::max<std::uint64_t>(1, parseSize(value));
        else if (arg == "--encoding" && (value == "cp874" || value == "utf-8"))
            options.utf8 = value == "utf-8";
        else if (arg == "--runs")
            options.runs = std::max(1, std::stoi(value));
        else
            throw std::invalid_argument("unknown option " + std::string(arg));
    }
    return options;
}

// Whole pages until the report is at least `size` bytes; the last page ends with a form feed, so
// the last page of the index is empty and the one before it is the last full page.
std::filesystem::path ensureReport(const Options& options)
{
    const std::filesystem::path path = options.dir
        / ("pimlai-bench-" + std::to_string(options.size) + (options.utf8 ? "-utf8" : "") + ".out");
    const std::string body = pageTemplate(options.utf8);
    const std::uint64_t pageSize = pageBytes(body, 1).size();
    const std::uint64_t pages
        = std::max<std::uint64_t>(2, (options.size + pageSize - 1) / pageSize);
    std::uint64_t page = 0;
    ensureFile(path, pages * pageSize, [&] {
        std::string chunk;
        while (page < pages && chunk.size() < kChunkSize)
            chunk += pageBytes(body, ++page);
        return chunk;
    });
    return path;
}

// One line of `size` bytes with no line end at all, made of the sample's Thai text.
std::filesystem::path ensureLongLine(const Options& options, std::uint64_t size)
{
    const std::filesystem::path path = options.dir
        / ("pimlai-bench-line-" + std::to_string(size) + (options.utf8 ? "-utf8" : "") + ".out");
    std::string text = pageTemplate(options.utf8);
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    std::uint64_t written = 0;
    ensureFile(path, size, [&] {
        std::string chunk;
        while (written < size && chunk.size() < kChunkSize) {
            const auto n
                = static_cast<std::size_t>(std::min<std::uint64_t>(text.size(), size - written));
            chunk.append(text, 0, n);
            written += n;
        }
        return chunk;
    });
    return path;
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The machine's limit: read() through the whole file in blocks of the scan's size, nothing else.
Clock::duration plainReadPass(const std::filesystem::path& path, std::size_t block)
{
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw pimlai::IoError::fromErrno(path.string(), errno);
    const auto buffer = std::make_unique_for_overwrite<char[]>(block);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.get(), block);
        if (n < 0) {
            ::close(fd);
            throw pimlai::IoError::fromErrno(path.string(), errno);
        }
        if (n == 0)
            break;
        total += static_cast<std::uint64_t>(n);
    }
    ::close(fd);
    const auto elapsed = Clock::now() - start;
    if (total == 0)
        throw std::runtime_error("read nothing from " + path.string());
    return elapsed;
}

// Opens the report, seeks to the page and reads its lines, as every page display does.
std::size_t readPage(const std::string& path, ByteOffset offset)
{
    pimlai::ReportFile file(path);
    file.seek(offset);
    unsigned char lastByte = 0;
    std::size_t bytes = 0;
    do
        bytes += pimlai::ReadPageLine(file, lastByte).size();
    while (!pimlai::pageEnded(file, lastByte));
    return bytes;
}

// Best time of one read of the page, over several rounds of many reads.
double bestPageTime(const std::string& path, ByteOffset offset, int rounds, std::size_t& bytes)
{
    constexpr int kReadsPerRound = 200;
    double best = std::numeric_limits<double>::infinity();
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kReadsPerRound; ++i)
            bytes = readPage(path, offset);
        best = std::min(best, seconds(Clock::now() - start) / kReadsPerRound);
    }
    return best;
}

// Time to read the file's one line in one call of ReadPageLine.
double lineTime(const std::filesystem::path& path)
{
    const auto start = Clock::now();
    pimlai::ReportFile file(path.string());
    unsigned char lastByte = 0;
    const std::string line = pimlai::ReadPageLine(file, lastByte);
    const auto elapsed = seconds(Clock::now() - start);
    if (line.size() != std::filesystem::file_size(path))
        throw std::runtime_error("the long line came back with the wrong length");
    return elapsed;
}

// Time to append the file's bytes to one string, read() after read(), with nothing else done.
double lineBaselineTime(const std::filesystem::path& path)
{
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw pimlai::IoError::fromErrno(path.string(), errno);
    std::string line;
    char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        line.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    const auto elapsed = seconds(Clock::now() - start);
    if (line.size() != std::filesystem::file_size(path))
        throw std::runtime_error("the baseline read the long line short");
    return elapsed;
}

long peakResidentKiB()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

const char* verdict(bool met)
{
    return met ? "goal met" : "GOAL MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parseOptions(argc, argv);
        const std::filesystem::path path = ensureReport(options);
        const auto fileSize = std::filesystem::file_size(path);

        // Warm the page cache, then alternate the two passes so both see the same machine.
        (void)plainReadPass(path, options.block);
        double bestRead = std::numeric_limits<double>::infinity();
        double bestScan = std::numeric_limits<double>::infinity();
        pimlai::PageIndex index;
        for (int run = 0; run < options.runs; ++run) {
            bestRead = std::min(bestRead, seconds(plainReadPass(path, options.block)));
            const auto start = Clock::now();
            index = pimlai::scanPageBreaks(path.string(), options.block);
            bestScan = std::min(bestScan, seconds(Clock::now() - start));
        }

        const int lastFull = index.PageCount() - 1;
        std::size_t firstBytes = 0;
        std::size_t lastBytes = 0;
        // Interleaved rounds, so that a busy moment of the machine hits both pages alike.
        double first = std::numeric_limits<double>::infinity();
        double last = std::numeric_limits<double>::infinity();
        for (int round = 0; round < 5 * options.runs; ++round) {
            const auto timeFirst = [&] {
                first = std::min(
                    first, bestPageTime(path.string(), index.pageOffset(1), 1, firstBytes));
            };
            const auto timeLast = [&] {
                last = std::min(
                    last, bestPageTime(path.string(), index.pageOffset(lastFull), 1, lastBytes));
            };
            // Alternating the order, so that neither page always runs right after the other.
            if (round % 2 == 0) {
                timeFirst();
                timeLast();
            } else {
                timeLast();
                timeFirst();
            }
        }
        if (firstBytes != lastBytes || firstBytes == 0)
            throw std::runtime_error("page 1 and the last full page differ in size");

        const double indexBytes = static_cast<double>(index.PageStart.memoryBytes());
        const double bytesPerPage = indexBytes / index.PageCount();
        const double gib = static_cast<double>(fileSize) / (1 << 30);

        std::printf("report: %s, %.3f GiB, %d pages, %s; blocks of %zu bytes\n", path.c_str(), gib,
            index.PageCount(), options.utf8 ? "UTF-8" : "code page 874", options.block);
        std::printf("plain read pass: %.3f s (%.2f GiB/s), best of %d\n", bestRead, gib / bestRead,
            options.runs);
        std::printf("page scan:       %.3f s (%.2f GiB/s), best of %d\n", bestScan, gib / bestScan,
            options.runs);
        const double scanRatio = bestScan / bestRead;
        std::printf("scan / plain read ratio: %.3f (goal <= 1.25: %s)\n", scanRatio,
            verdict(scanRatio <= 1.25));
        std::printf("page 1: %.1f us, page %d: %.1f us (%zu text bytes each)\n", first * 1e6,
            lastFull, last * 1e6, firstBytes);
        const double pageRatio = last / first;
        std::printf("last page / page 1 ratio: %.3f (goal <= 1.2: %s)\n", pageRatio,
            verdict(pageRatio <= 1.2));
        std::printf("page index: %.2f bytes a page, %.1f KiB in all, %.5f%% of the file (goal 8 "
                    "bytes a page: %s)\n",
            bytesPerPage, indexBytes / 1024, 100 * indexBytes / static_cast<double>(fileSize),
            verdict(bytesPerPage <= 8.0));
        // Against a plain read pass a long line would say little: on some machines building any
        // string of 100 MiB costs far more than reading its bytes. So the baseline reads the same
        // bytes into one string with read() alone.
        const std::filesystem::path linePath = ensureLongLine(options, options.line);
        double bestBaseline = std::numeric_limits<double>::infinity();
        double bestLine = std::numeric_limits<double>::infinity();
        for (int run = 0; run < options.runs; ++run) {
            bestBaseline = std::min(bestBaseline, lineBaselineTime(linePath));
            bestLine = std::min(bestLine, lineTime(linePath));
        }
        std::printf("one line of %.1f MiB with no line end: read into a string %.3f s, "
                    "ReadPageLine %.3f s; ratio %.3f\n",
            static_cast<double>(options.line) / (1 << 20), bestBaseline, bestLine,
            bestLine / bestBaseline);
        std::printf("peak resident memory of this run: %.1f MiB\n",
            static_cast<double>(peakResidentKiB()) / 1024);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_bench: %s\n", e.what());
        return 1;
    }
}
