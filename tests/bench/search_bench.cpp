// Measures finding a word that occurs only on the last page of a large generated report, from the
// top of page 1, against `grep -c` of the same word on the same file in the same run, and prints
// the ratio (goal: at most 2). The Thai word has marks and the search compares Thai in one form
// (thai_matching.h), so it measures that too. Then Find All of a word on every page's head line
// (one match a page, with its line), against `grep -c` of it (goal: at most 1.5). Two words: a Thai
// one made of letters every page is full of, so the scan stops often, matched as typed; and a Latin
// one without regard to case, against `grep -ci`. Both words are looked for in the report in code
// page 874 and then in the same report written in UTF-8 (larger: Thai takes three bytes a
// character), each against grep of that file.
//
// Usage: search_bench [--size BYTES[K|M|G]] [--dir FOLDER] [--runs N] [--block BYTES[K|M]]
// The reports are written into FOLDER (default: the temporary folder) and deleted at the end;
// --size is that of the code page 874 one, the UTF-8 one has as many pages.

#include "generated_report.h"
#include "report/open_report.h"
#include "report/page_index.h"
#include "report/report_search.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;
using namespace pimlai::bench;

struct Options {
    std::uint64_t size = std::uint64_t { 1 } << 30;
    std::filesystem::path dir = std::filesystem::temp_directory_path();
    int runs = 5;
    std::size_t block = pimlai::kSearchBlockSize;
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
        else if (arg == "--runs")
            options.runs = std::max(1, std::stoi(value));
        else
            throw std::invalid_argument("unknown option " + std::string(arg));
    }
    return options;
}

// "Grand total" in Thai; the sample has รวม ("total") on every page, never this.
constexpr const char* kThaiWord = "รวมทั้งสิ้น";
constexpr const char* kLatinWord = "grand TOTAL";

// Whole pages until the report is at least `size` bytes; the last one carries the grand total
// line and no form feed after it.
void writeReport(
    const std::filesystem::path& path, std::uint64_t size, const std::string& line, bool utf8)
{
    const std::uint64_t pages = std::max<std::uint64_t>(
        2, (size + pageBytes(pageTemplate(), 1).size() - 1) / pageBytes(pageTemplate(), 1).size());
    const std::string body = pageTemplate(utf8);
    const std::uint64_t pageSize = pageBytes(body, 1).size();
    std::uint64_t page = 0;
    bool done = false;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    ensureFile(path, (pages - 1) * pageSize + pageSize - 1 + line.size(), [&] {
        std::string chunk;
        while (!done && chunk.size() < kChunkSize) {
            if (++page < pages) {
                chunk += pageBytes(body, page);
            } else {
                std::string last = pageBytes(body, page);
                last.pop_back();
                chunk += last + line;
                done = true;
            }
        }
        return chunk;
    });
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Runs grep -c on the file and checks that it counts `lines` lines.
double grepTime(
    const std::filesystem::path& path, const std::string& word, bool ignoreCase, int lines = 1)
{
    const std::string command = std::string("LC_ALL=C grep -c -F ") + (ignoreCase ? "-i " : "")
        + "-e '" + word + "' '" + path.string() + "'";
    const auto start = Clock::now();
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        throw std::runtime_error("cannot run grep");
    char count[64] = {};
    const bool read = std::fgets(count, sizeof count, out) != nullptr;
    const int status = ::pclose(out);
    const double elapsed = seconds(Clock::now() - start);
    if (!read || status != 0 || std::string_view(count) != std::to_string(lines) + "\n")
        throw std::runtime_error("grep did not count the lines of the word");
    return elapsed;
}

double searchTime(const std::filesystem::path& path, const pimlai::PageIndex& index,
    const pimlai::SearchPattern& pattern, std::size_t block)
{
    pimlai::SearchControl control;
    control.blockSize = block;
    const auto start = Clock::now();
    const pimlai::SearchResult result = pimlai::findInReport(
        path.string(), index, pattern, 0, pimlai::SearchDirection::Forward, control);
    const double elapsed = seconds(Clock::now() - start);
    if (result.outcome != pimlai::SearchOutcome::Found
        || result.match->start.page != index.PageCount())
        throw std::runtime_error("the search did not find the word on the last page");
    return elapsed;
}

// "Monthly", with a sara am; on the head line of every page.
constexpr const char* kEveryPageWord = "ประจำเดือน";

double findAllTime(
    const pimlai::OpenReport& report, const pimlai::SearchPattern& pattern, std::size_t block)
{
    pimlai::SearchControl control;
    control.blockSize = block;
    std::size_t count = 0;
    std::size_t lineBytes = 0;
    const auto start = Clock::now();
    const auto outcome = pimlai::findAllInReport(
        report, pattern,
        [&](pimlai::FoundMatch&& match) {
            ++count;
            lineBytes += match.line.size();
        },
        control);
    const double elapsed = seconds(Clock::now() - start);
    if (outcome != pimlai::FindAllOutcome::Done
        || count != static_cast<std::size_t>(report.pageCount()) || lineBytes == 0)
        throw std::runtime_error("Find All did not find the word once a page");
    return elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path path;
    int status = 0;
    try {
        const Options options = parseOptions(argc, argv);
        for (const pimlai::ReportEncoding encoding :
            { pimlai::ReportEncoding::Cp874, pimlai::ReportEncoding::Utf8 }) {
            const bool utf8 = encoding == pimlai::ReportEncoding::Utf8;
            path = options.dir
                / ("pimlai-search-bench-" + std::to_string(options.size) + (utf8 ? "-utf8" : "")
                    + ".out");
            const pimlai::SearchPattern thai
                = pimlai::SearchPattern::fromUtf8(kThaiWord, true, encoding);
            const pimlai::SearchPattern latin
                = pimlai::SearchPattern::fromUtf8(kLatinWord, false, encoding);
            writeReport(path, options.size,
                "       " + thai.bytes() + "   Grand Total          288,200.00\r\n", utf8);
            const pimlai::PageIndex index = pimlai::scanPageBreaks(path.string());
            const double gib = static_cast<double>(std::filesystem::file_size(path)) / (1 << 30);
            std::printf("report in %s: %s, %.3f GiB, %d pages; search blocks of %zu bytes\n",
                utf8 ? "UTF-8" : "code page 874", path.c_str(), gib, index.PageCount(),
                options.block);

            const struct {
                const char* name;
                const pimlai::SearchPattern& pattern;
                bool ignoreCase;
            } words[] = { { "Thai word, as typed", thai, false },
                { "Latin words, any case", latin, true } };
            for (const auto& word : words) {
                // Warms the page cache and checks both find the word once.
                (void)grepTime(path, word.pattern.bytes(), word.ignoreCase);
                (void)searchTime(path, index, word.pattern, options.block);
                double bestGrep = std::numeric_limits<double>::infinity();
                double bestSearch = std::numeric_limits<double>::infinity();
                for (int run = 0; run < options.runs; ++run) {
                    bestGrep
                        = std::min(bestGrep, grepTime(path, word.pattern.bytes(), word.ignoreCase));
                    bestSearch = std::min(
                        bestSearch, searchTime(path, index, word.pattern, options.block));
                }
                const double ratio = bestSearch / bestGrep;
                std::printf(
                    "%s: grep -c%s %.3f s, search %.3f s, best of %d; ratio %.3f (goal <= 2: "
                    "%s)\n",
                    word.name, word.ignoreCase ? "i" : "", bestGrep, bestSearch, options.runs,
                    ratio, ratio <= 2.0 ? "goal met" : "GOAL MISSED");
            }
            const pimlai::SearchPattern every
                = pimlai::SearchPattern::fromUtf8(kEveryPageWord, false, encoding);
            const pimlai::OpenReport report { path.string(), index, { encoding, 0 } };
            (void)grepTime(path, every.bytes(), false, index.PageCount());
            (void)findAllTime(report, every, options.block);
            double bestGrep = std::numeric_limits<double>::infinity();
            double bestFind = std::numeric_limits<double>::infinity();
            for (int run = 0; run < options.runs; ++run) {
                bestGrep
                    = std::min(bestGrep, grepTime(path, every.bytes(), false, index.PageCount()));
                bestFind = std::min(bestFind, findAllTime(report, every, options.block));
            }
            const double ratio = bestFind / bestGrep;
            std::printf("Find All, %d matches with their lines: grep -c %.3f s, Find All %.3f s, "
                        "best of %d; ratio %.3f (goal <= 1.5: %s)\n",
                index.PageCount(), bestGrep, bestFind, options.runs, ratio,
                ratio <= 1.5 ? "goal met" : "GOAL MISSED");
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search_bench: %s\n", e.what());
        status = 1;
    }
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    return status;
}
