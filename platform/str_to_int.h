#pragma once

#include <QString>

#include <stdexcept>

namespace pimlai {

// A text that does not hold a whole number in the range of int.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a decimal integer with an optional sign; leading blanks are allowed, nothing may follow.
// Throws ConversionError "'<text>' is not a valid integer value" otherwise, so that what the user
// typed is what the message shows.
int strToInt(const QString& text);

} // namespace pimlai
