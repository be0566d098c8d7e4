#pragma once

#include "report_file.h"
#include "utf16.h"

#include <memory>
#include <string>

namespace pimlai {

// Whether the reports of a name are read as UTF-16: when they start with its byte order mark
// (what every name gets until told otherwise), always, or never.
enum class Utf16Reading { ByMark, Always, Never };

// From now on every ReportFile opened in this process on that name reads it so. Pages and lines
// are found by single bytes everywhere, so a report read as UTF-16 is read through a UTF-8 copy
// of it; setting the reading once, where the encoding is chosen, lets every reader of the name
// find the same copy.
void setUtf16Reading(const std::string& path, Utf16Reading reading);

// A report's UTF-16 text decoded once into UTF-8, held in a temporary file that has no name, so
// nothing is left behind however the program ends.
class Utf16Copy {
public:
    Utf16Copy(int fd, Utf16Order order, const FileIdentity& source) noexcept
        : fd_(fd)
        , order_(order)
        , source_(source)
    {
    }
    ~Utf16Copy();
    Utf16Copy(const Utf16Copy&) = delete;
    Utf16Copy& operator=(const Utf16Copy&) = delete;

    // Read with pread only: the descriptor is shared by every reader of the copy.
    int fd() const noexcept { return fd_; }
    Utf16Order order() const noexcept { return order_; }
    // The version of the report the copy was made from.
    const FileIdentity& source() const noexcept { return source_; }

private:
    int fd_;
    Utf16Order order_;
    FileIdentity source_;
};

// The copy a ReportFile opened on the name reads instead of the report (open as fd, as it is
// now), made unless the one made last for the name is of this version of the report; nothing
// when the report is read as it is. Throws IoError (ReportChanged when the report keeps changing
// while it is copied).
std::shared_ptr<const Utf16Copy> utf16CopyFor(const std::string& path, int fd);

} // namespace pimlai
