#include "sheet_writer.h"

namespace pimlai {

namespace {

constexpr std::size_t kFlushSize = 128 * 1024;

class CsvWriter final : public SheetWriter {
public:
    CsvWriter(std::function<void(std::string_view)> sink, bool byteOrderMark)
        : sink_(std::move(sink))
    {
        buffer_.reserve(kFlushSize + 4096);
        if (byteOrderMark)
            buffer_ += "\xEF\xBB\xBF";
    }

    void begin(std::span<const SheetColumn> columns) override
    {
        bool first = true;
        for (const SheetColumn& column : columns) {
            if (!first)
                buffer_ += ',';
            first = false;
            appendField(column.name);
        }
        endRow();
    }

    void writeRow(std::span<const SheetCell> cells) override
    {
        bool first = true;
        for (const SheetCell& cell : cells) {
            if (!first)
                buffer_ += ',';
            first = false;
            if (cell.kind == SheetCell::Kind::Text)
                appendField(cell.text);
            else
                buffer_ += cell.text; // numbers and dates need no quotes
        }
        endRow();
    }

    void finish() override { flush(); }

private:
    void appendField(std::string_view text)
    {
        if (text.find_first_of("\",\r\n") == std::string_view::npos) {
            buffer_ += text;
            return;
        }
        buffer_ += '"';
        for (const char c : text) {
            if (c == '"')
                buffer_ += '"';
            buffer_ += c;
        }
        buffer_ += '"';
    }

    void endRow()
    {
        buffer_ += "\r\n";
        if (buffer_.size() >= kFlushSize)
            flush();
    }

    void flush()
    {
        if (!buffer_.empty())
            sink_(buffer_);
        buffer_.clear();
    }

    std::function<void(std::string_view)> sink_;
    std::string buffer_;
};

} // namespace

std::unique_ptr<SheetWriter> makeCsvWriter(
    std::function<void(std::string_view)> sink, bool byteOrderMark)
{
    return std::make_unique<CsvWriter>(std::move(sink), byteOrderMark);
}

} // namespace pimlai
