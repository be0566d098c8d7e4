#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pimlai {

using ByteOffset = std::int64_t;

// What tells one version of a file from another: a report rewritten in place changes its size or
// modification time, one replaced by rename changes its inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    ByteOffset size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a name stands for now. Throws IoError when it cannot be examined.
FileIdentity fileIdentity(const std::string& path);

// A report opened read-only by name, read through a buffer of its own. A report is never
// written, so read-only files and media open like any other. Only regular files are reports: a
// FIFO, socket or device would block the open or never end, so it is refused with IoError
// "not a regular file" before a byte is read. Every failure throws IoError.
class ReportFile {
public:
    explicit ReportFile(std::string path);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    // The identity of the open file, whatever its name stands for by now.
    FileIdentity identity() const;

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
