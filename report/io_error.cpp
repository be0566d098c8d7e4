/*
 * Composes what() from the quoted file name and the reason before both strings are moved into
 * members; fromErrno takes its reason from strerror.
 */
#include "io_error.h"

#include <cstring>
#include <utility>

namespace pimlai {

IoError::IoError(std::string fileName, std::string reason)
    : std::runtime_error("\"" + fileName + "\": " + reason)
    , fileName_(std::move(fileName))
    , reason_(std::move(reason))
{
}

IoError IoError::fromErrno(std::string fileName, int errorNumber)
{
    return IoError(std::move(fileName), std::strerror(errorNumber));
}

} // namespace pimlai
