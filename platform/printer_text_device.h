#pragma once

#include "text_device.h"

#include <QFont>

#include <memory>
#include <stdexcept>
#include <string_view>

class QPrinter;

namespace pimlai {

// A printer that cannot start, draw or finish a document.
class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Draws text lines on a printer, the way a line printer would: each line at the left edge of the
// printable area in the drawing font, one line down at each line end, a new sheet at a form feed
// or when the next line would not fit, and a line wider than the sheet continued on the next line.
class PrinterTextDevice final : public TextDevice {
public:
    // Binds the device to a printer; nothing is printed until open().
    explicit PrinterTextDevice(QPrinter& printer);
    ~PrinterTextDevice() override;
    PrinterTextDevice(const PrinterTextDevice&) = delete;
    PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

    // Begins the document, drawing in the given font (face name and point size).
    void open(const QFont& font);
    void write(std::string_view bytes) override;
    void writeLineEnd() override;
    // Ends the document and hands it to the printer.
    void close();
    // Discards the document, so nothing half-printed is sent.
    void abort();

    int sheetCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace pimlai
