// Measures what every shown or printed line costs in each encoding: compensation and decoding
// of the same text as code page 874 lines and as UTF-8 lines, in the same run, and prints the
// ratio per character of text (goal: UTF-8 at most 1.2 times code page 874).
//
//   - "sample": the lines of the sample report, its rows repeated, as a report page has them;
//   - "thai": lines of Thai words with marks in every field, the worst case for UTF-8, where a
//     character takes three bytes.
// Each is measured for decoding to UTF-16 (the view) and to UTF-8 (printing and the text output).
//
// Usage: line_text_bench [--runs N]

#include "report/line_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using pimlai::ReportEncoding;

std::vector<std::string> sampleLines()
{
    std::ifstream in(PIMLAI_SAMPLE_REPORT, std::ios::binary);
    const std::string sample { std::istreambuf_iterator<char>(in),
        std::istreambuf_iterator<char>() };
    if (sample.empty())
        throw std::runtime_error("cannot read " + std::string(PIMLAI_SAMPLE_REPORT));
    std::vector<std::string> lines;
    std::string line;
    for (const char c : sample) {
        if (c == '\n' || c == '\f') {
            lines.push_back(line);
            line.clear();
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            line.push_back(c);
        }
    }
    return lines;
}

std::vector<std::string> thaiLines()
{
    // Fields of Thai words with marks above and below, each field padded by characters.
    const std::string words[] = { "\u0E17\u0E35\u0E48\u0E19\u0E35\u0E49  ",
        "\u0E01\u0E38\u0E49\u0E07\u0E1B\u0E39\u0E48    ", "\u0E40\u0E1B\u0E47\u0E19  ",
        "\u0E2A\u0E31\u0E48\u0E07\u0E0B\u0E37\u0E49\u0E2D  ",
        "\u0E01\u0E32\u0E23\u0E40\u0E07\u0E34\u0E19 " };
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 64; ++i) {
        std::string utf8;
        for (std::size_t k = 0; k < 8; ++k)
            utf8 += words[(i + k) % std::size(words)];
        lines.push_back(pimlai::encodeText(utf8, ReportEncoding::Cp874));
    }
    return lines;
}

struct Lines {
    std::vector<std::string> cp874;
    std::vector<std::string> utf8;
    std::size_t characters = 0;
};

Lines bothEncodings(const std::vector<std::string>& cp874, std::size_t repeats)
{
    Lines lines;
    for (std::size_t r = 0; r < repeats; ++r) {
        for (const auto& line : cp874) {
            lines.cp874.push_back(line);
            lines.utf8.push_back(pimlai::cp874ToUtf8(line));
            lines.characters += line.size();
        }
    }
    return lines;
}

std::size_t sink = 0;

template <bool ToUtf16> double pass(const std::vector<std::string>& lines, ReportEncoding encoding)
{
    const auto start = Clock::now();
    std::size_t size = 0;
    for (const auto& line : lines) {
        const std::string repaired
            = pimlai::compensateLine(line, pimlai::kCompensationDefault, encoding);
        if constexpr (ToUtf16)
            size += pimlai::decodeLine(repaired, encoding).size();
        else
            size += pimlai::lineToUtf8(repaired, encoding).size();
    }
    sink += size;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <bool ToUtf16> void measure(const char* name, const Lines& lines, int runs)
{
    double best874 = std::numeric_limits<double>::infinity();
    double best8 = std::numeric_limits<double>::infinity();
    // Alternating, so that a busy moment of the machine hits both alike.
    for (int run = 0; run < runs; ++run) {
        if (run % 2 == 0) {
            best874 = std::min(best874, pass<ToUtf16>(lines.cp874, ReportEncoding::Cp874));
            best8 = std::min(best8, pass<ToUtf16>(lines.utf8, ReportEncoding::Utf8));
        } else {
            best8 = std::min(best8, pass<ToUtf16>(lines.utf8, ReportEncoding::Utf8));
            best874 = std::min(best874, pass<ToUtf16>(lines.cp874, ReportEncoding::Cp874));
        }
    }
    const double chars = static_cast<double>(lines.characters);
    const double ratio = best8 / best874;
    std::printf("%-7s to %-6s cp874 %6.1f Mchar/s, utf-8 %6.1f Mchar/s; ratio %.3f (goal <= 1.2: "
                "%s)\n",
        name, ToUtf16 ? "UTF-16" : "UTF-8", chars / best874 / 1e6, chars / best8 / 1e6, ratio,
        ratio <= 1.2 ? "goal met" : "GOAL MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    try {
        int runs = 21;
        for (int i = 1; i < argc; ++i) {
            if (std::string_view(argv[i]) == "--runs" && i + 1 < argc)
                runs = std::max(1, std::atoi(argv[++i]));
            else
                throw std::invalid_argument("usage: line_text_bench [--runs N]");
        }
        const Lines sample = bothEncodings(sampleLines(), 400);
        const Lines thai = bothEncodings(thaiLines(), 100);
        std::printf(
            "%zu sample lines, %zu characters; %zu Thai lines, %zu characters; best of %d\n",
            sample.cp874.size(), sample.characters, thai.cp874.size(), thai.characters, runs);
        measure<true>("sample", sample, runs);
        measure<false>("sample", sample, runs);
        measure<true>("thai", thai, runs);
        measure<false>("thai", thai, runs);
        return sink == 0 ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "line_text_bench: %s\n", e.what());
        return 1;
    }
}
