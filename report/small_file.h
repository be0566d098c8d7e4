#pragma once

#include <cstddef>
#include <string>

namespace pimlai {

// A file a person keeps a few settings in (the options, an export profile), read whole. Only a
// regular file is read, a link to one followed: a device or a FIFO is never opened (opening one
// can block or act: a tape rewinds, a modem hangs up), the file is opened without blocking and
// its type checked again on the descriptor, and a file larger than the limit, or one that grew
// past it while it was read, is left unread.
struct SmallFile {
    enum class State { Read, Missing, NotRegular, TooLarge, Unreadable };
    State state = State::Missing;
    // The system's reason, for Unreadable.
    int error = 0;
    std::string bytes;
};

SmallFile readSmallFile(const std::string& path, std::size_t largest);

} // namespace pimlai
