#pragma once

#include "io_error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pimlai {

class Utf16Copy;
enum class Utf16Order;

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
// The identity of the file open as fd; path names it in the IoError thrown when it cannot be
// examined.
FileIdentity fileIdentity(const std::string& path, int fd);

// A report opened read-only by name, read through a buffer of its own. A report is never
// written, so read-only files and media open like any other. Only regular files are reports: a
// FIFO, socket or device would block the open or never end, so it is refused with IoError
// "not a regular file" before a byte is read. Every failure throws IoError.
//
// A report read as UTF-16 (see setUtf16Reading) is read through its UTF-8 copy: offsets and bytes
// are the copy's, while its identity and every check of it are the report's own.
class ReportFile {
public:
    explicit ReportFile(std::string path);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    // The identity of the open file, whatever its name stands for by now.
    FileIdentity identity() const;
    // The order of the report's UTF-16 when it is read through a UTF-8 copy; nothing otherwise.
    std::optional<Utf16Order> utf16Order() const noexcept;

    // From now on every read checks that the file still has this identity (the one its pages
    // were scanned with) and that its name still leads to it, and throws ReportChanged when not:
    // bytes read from a report rewritten, or replaced by another file under its name, since then
    // would not be the pages asked for. Checks once at the call, too.
    void expectIdentity(const FileIdentity& identity);

    // Positions at a byte offset. An offset past the end of the file is allowed: reading there
    // finds the end of the file at once. A position inside what is buffered costs no system call,
    // so reading on from where the last page ended reads no block twice.
    void seek(ByteOffset offset);

    // True when no byte remains at the current position. May read ahead into the buffer.
    bool eof() { return buffered().empty(); }

    // The bytes buffered at the current position, refilled when empty; empty only at the end.
    std::string_view buffered()
    {
        if (begin_ == end_)
            refill();
        return { buffer_.get() + begin_, end_ - begin_ };
    }
    // Moves past the first n bytes of buffered().
    void consume(std::size_t n) noexcept { begin_ += n; }

    // Reads up to size bytes from the current position: what is buffered first, the rest straight
    // from the file; 0 at the end.
    std::size_t readRaw(char* data, std::size_t size);

    // The offset the next byte is read from.
    ByteOffset position() const noexcept { return bufferStart_ + static_cast<ByteOffset>(begin_); }
    // The number of bytes there are to read: the report's, or its copy's.
    ByteOffset size() const;

private:
    void checkIdentity() const;
    void refill();
    std::size_t readFile(char* data, std::size_t size);

    std::string path_;
    int fd_ = -1;
    std::shared_ptr<const Utf16Copy> copy_;
    // Where the bytes are read, with pread: the report, or its copy.
    int readFd_ = -1;
    ByteOffset readPosition_ = 0;
    std::unique_ptr<char[]> buffer_;
    // The file offset of buffer_[0]; the current position is bufferStart_ + begin_.
    ByteOffset bufferStart_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::optional<FileIdentity> expected_;
};

// The report is no longer the file its pages were found in: rewritten, truncated, grown or
// replaced since the scan.
class ReportChanged : public IoError {
public:
    explicit ReportChanged(std::string fileName);
};

} // namespace pimlai
