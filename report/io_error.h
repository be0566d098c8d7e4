#pragma once

#include <stdexcept>
#include <string>

namespace pimlai {

// An input/output failure on a named file: it could not be opened, read, positioned or written.
// Carries the file name and the operating system's reason so every caller can say what failed.
class IoError : public std::runtime_error {
public:
    IoError(std::string fileName, std::string reason);
    // Builds the reason from an errno value.
    static IoError fromErrno(std::string fileName, int errorNumber);

    const std::string& fileName() const noexcept { return fileName_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string fileName_;
    std::string reason_;
};

} // namespace pimlai
