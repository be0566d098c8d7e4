#pragma once

// The large reports the benchmarks read, generated from the sample report.

#include "report/cp874.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace pimlai::bench {

// Every page is built from the sample's first page, its six rows repeated to a full page of
// about sixty lines, under a fixed-width page number: all pages have the same bytes, so page 1
// and the last page cost the same to read. With utf8 the same text is written in UTF-8.
inline std::string pageTemplate(bool utf8 = false)
{
    std::ifstream in(PIMLAI_SAMPLE_REPORT, std::ios::binary);
    const std::string sample { std::istreambuf_iterator<char>(in),
        std::istreambuf_iterator<char>() };
    if (sample.empty())
        throw std::runtime_error("cannot read " + std::string(PIMLAI_SAMPLE_REPORT));
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < sample.size() && sample[begin] != '\f';) {
        const std::size_t end = std::min(sample.find('\n', begin), sample.size() - 1);
        lines.push_back(sample.substr(begin, end + 1 - begin));
        begin = end + 1;
    }
    constexpr std::size_t kHeadLines = 5;
    constexpr std::size_t kRows = 6;
    constexpr std::size_t kRowRepeats = 9;
    if (lines.size() < kHeadLines + kRows + 2)
        throw std::runtime_error("the sample report's first page is too short");
    std::string page;
    for (std::size_t i = 0; i < kHeadLines; ++i)
        page += lines[i];
    for (std::size_t repeat = 0; repeat < kRowRepeats; ++repeat)
        for (std::size_t i = 0; i < kRows; ++i)
            page += lines[kHeadLines + i];
    page += lines[kHeadLines + kRows];
    page += lines[kHeadLines + kRows + 1];
    return utf8 ? pimlai::cp874ToUtf8(page) : page;
}

inline std::string pageBytes(const std::string& body, std::uint64_t page)
{
    char number[32];
    std::snprintf(number, sizeof number, "Page %10llu\r\n", static_cast<unsigned long long>(page));
    return number + body + '\f';
}

// Writes the file from the chunks `next` hands out until it returns an empty string, unless a
// file of the expected size is already there from an earlier run.
template <typename Next>
void ensureFile(const std::filesystem::path& path, std::uint64_t size, Next next)
{
    std::error_code error;
    if (std::filesystem::file_size(path, error) == size) {
        std::printf("reusing %s\n", path.c_str());
        return;
    }
    std::printf("writing %s ...\n", path.c_str());
    std::fflush(stdout);
    const std::filesystem::path partial = path.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (std::string chunk = next(); !chunk.empty() && out; chunk = next())
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write " + partial.string());
    }
    if (std::filesystem::file_size(partial) != size)
        throw std::runtime_error("wrote the wrong size to " + partial.string());
    std::filesystem::rename(partial, path);
}

inline constexpr std::size_t kChunkSize = std::size_t { 1 } << 20;

} // namespace pimlai::bench
