#include "sheet_writer.h"

#include <cstdint>
#include <cstring>

namespace pimlai {

namespace {

// The size of the pieces for the sink: as large as a file's own buffer, which then takes them
// without a copy.
constexpr std::size_t kFlushSize = 256 * 1024;

class CsvWriter final : public SheetWriter {
public:
    CsvWriter(std::function<void(std::string_view)> sink, bool byteOrderMark)
        : sink_(std::move(sink))
        , buffer_(kFlushSize + 4096)
    {
        if (byteOrderMark) {
            std::memcpy(buffer_.data(), "\xEF\xBB\xBF", 3);
            used_ = 3;
        }
    }

    void begin(std::span<const SheetColumn> columns) override
    {
        std::vector<SheetCell> names;
        for (const SheetColumn& column : columns)
            names.push_back({ SheetCell::Kind::Text, column.name, 0 });
        writeRow(names);
    }

    void writeRow(std::span<const SheetCell> cells) override
    {
        // Room for the row at its longest: every field quoted, every byte a doubled quote.
        std::size_t most = cells.size() + 2;
        for (const SheetCell& cell : cells)
            most += 2 * cell.text.size() + 2;
        makeRoom(most);
        char* to = buffer_.data() + used_;
        bool first = true;
        for (const SheetCell& cell : cells) {
            if (!first)
                *to++ = ',';
            first = false;
            if (cell.kind == SheetCell::Kind::Text && needsQuotes(cell.text))
                to = putQuoted(to, cell.text);
            else
                to = put(to, cell.text); // numbers and dates need no quotes
        }
        *to++ = '\r';
        *to++ = '\n';
        used_ = static_cast<std::size_t>(to - buffer_.data());
        if (used_ >= kFlushSize)
            flush();
    }

    void finish() override { flush(); }

private:
    // A quote, a comma or a line end: looked for eight bytes at a time, then one by one.
    static bool needsQuotes(std::string_view text) noexcept
    {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        const auto hasByte = [](std::uint64_t word, unsigned char c) {
            const std::uint64_t x = word ^ (kOnes * c);
            return ((x - kOnes) & ~x & kHighs) != 0; // a byte of x is zero
        };
        std::size_t at = 0;
        for (std::uint64_t word = 0; at + 8 <= text.size(); at += 8) {
            std::memcpy(&word, text.data() + at, 8);
            // All four are below '-': most words of text have no byte that low (some byte is
            // below '-' exactly when this is not zero).
            if (((word - kOnes * '-') & ~word & kHighs) == 0)
                continue;
            if (hasByte(word, '"') || hasByte(word, ',') || hasByte(word, '\r')
                || hasByte(word, '\n'))
                return true;
        }
        for (const char c : text.substr(at)) {
            if (c == '"' || c == ',' || c == '\r' || c == '\n')
                return true;
        }
        return false;
    }

    static char* put(char* to, std::string_view text) noexcept
    {
        if (!text.empty())
            std::memcpy(to, text.data(), text.size());
        return to + text.size();
    }

    static char* putQuoted(char* to, std::string_view text) noexcept
    {
        *to++ = '"';
        for (const char c : text) {
            if (c == '"')
                *to++ = '"';
            *to++ = c;
        }
        *to++ = '"';
        return to;
    }

    void makeRoom(std::size_t size)
    {
        if (buffer_.size() - used_ >= size)
            return;
        flush();
        if (buffer_.size() < size)
            buffer_.resize(size);
    }

    void flush()
    {
        if (used_ != 0)
            sink_(std::string_view(buffer_.data(), used_));
        used_ = 0;
    }

    std::function<void(std::string_view)> sink_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

} // namespace

std::unique_ptr<SheetWriter> makeCsvWriter(
    std::function<void(std::string_view)> sink, bool byteOrderMark)
{
    return std::make_unique<CsvWriter>(std::move(sink), byteOrderMark);
}

} // namespace pimlai
