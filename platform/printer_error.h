#pragma once

#include <stdexcept>

namespace pimlai {

// A printer that cannot start, draw or finish a document, or a document that cannot be written.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A job stopped on request before its document was complete; nothing of it was delivered.
class PrintStopped : public std::runtime_error {
public:
    PrintStopped()
        : std::runtime_error("printing stopped")
    {
    }
};

} // namespace pimlai
