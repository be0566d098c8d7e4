#pragma once

#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/report_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace pimlai::test {

// A folder of the test's own, removed with its files when the test ends.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pimlai-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

    std::string write(const std::string& name, std::string_view bytes) const
    {
        const std::string file = (path_ / name).string();
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write " + file);
        return file;
    }

private:
    std::filesystem::path path_;
};

struct Page {
    std::vector<std::string> lines;
    unsigned char lastByte = 0;
};

// Reads one page the way the viewer and the print job do: position, then lines until the page
// or the report ends.
inline Page readPage(ReportFile& file, ByteOffset offset, unsigned char lastByte = 0)
{
    Page page;
    page.lastByte = lastByte;
    file.seek(offset);
    do
        page.lines.push_back(ReadPageLine(file, page.lastByte));
    while (!pageEnded(file, page.lastByte));
    return page;
}

} // namespace pimlai::test
