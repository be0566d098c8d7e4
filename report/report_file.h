#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pimlai {

using ByteOffset = std::int64_t;

// A report opened read-only by name, read through a buffer of its own. A report is never
// written, so read-only files and media open like any other. Every failure throws IoError.
class ReportFile {
public:
    explicit ReportFile(std::string path);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    const std::string& path() const noexcept { return path_; }

    // Positions at a byte offset. An offset past the end of the file is allowed: reading there
    // finds the end of the file at once.
    void seek(ByteOffset offset);

    // True when no byte remains at the current position. May read ahead into the buffer.
    bool eof();

    // The bytes buffered at the current position, refilled when empty; empty only at the end.
    std::string_view buffered();
    // Moves past the first n bytes of buffered().
    void consume(std::size_t n) noexcept { begin_ += n; }

    // Reads up to size bytes past the buffer, straight from the file; 0 at the end.
    std::size_t readRaw(char* data, std::size_t size);

private:
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

} // namespace pimlai
