#pragma once

#include "page_layout.h"
#include "printer_error.h"
#include "text_device.h"

#include <QFont>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

class QPrinter;

namespace pimlai {

// Draws text lines on a printer, the way a line printer would: each line at the left edge of the
// printable area in the drawing font, one line down at each line end, a new sheet at a form feed
// or when the next line would not fit, and a line wider than the sheet continued on the next line.
class PrinterTextDevice final : public TextDevice {
public:
    // Binds the device to a printer; nothing is printed until open().
    explicit PrinterTextDevice(QPrinter& printer);
    // A document still open is discarded, as by abort().
    ~PrinterTextDevice() override;
    PrinterTextDevice(const PrinterTextDevice&) = delete;
    PrinterTextDevice& operator=(const PrinterTextDevice&) = delete;

    // Asked between the pieces of a long line, at every sheet and while the document is written
    // out; once it returns true the device throws PrintStopped and delivers nothing. Set before
    // open().
    void setStopRequest(std::function<bool()> stop);
    // Writes the PDF to an open descriptor (standard output) as a stream instead of the printer's
    // output file. Set before open().
    void setOutputStream(int fd, const QString& label);

    // Begins the document, drawing in the given font (face name and point size), or with fitTo
    // in the largest size at which that much text fits a sheet. Throws PrinterError naming the
    // printer when there is none or it cannot start a document.
    void open(const QFont& font, std::optional<TextExtent> fitTo = std::nullopt);
    void write(std::string_view bytes) override;
    void writeLineEnd() override;
    // Ends the document and hands it to the printer: to the chosen PDF file or the print queue.
    // Throws PrinterError when that fails, a write of the document included; nothing is sent
    // then and a file target is left as it was.
    void close();
    // Discards the document without writing the rest of it, so nothing half-printed is sent and
    // no file is left.
    void abort();

    // Sheets started so far in the current document.
    int sheetCount() const;
    // The print server's job number of the document the last close() handed to a print queue;
    // 0 when it went to a file or a stream.
    int queueJob() const;
    // How many lines of the drawing font one sheet holds; known once open.
    int linesPerSheet() const;
    // Lines of the current document that were wider than the sheet and continued.
    int widerLineCount() const;
    // Where lines go on the sheets; known once open.
    const PageLayout* layout() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace pimlai
