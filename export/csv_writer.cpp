#include "sheet_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pimlai {

namespace {

// The size of the pieces for the sink: as large as a file's own buffer, which then takes them
// without a copy.
constexpr std::size_t kFlushSize = 256 * 1024;

class CsvWriter final : public SheetWriter {
public:
    CsvWriter(std::function<void(std::string_view)> sink, bool byteOrderMark, CsvFormulas formulas)
        : sink_(std::move(sink))
        , buffer_(kFlushSize + 4096)
        , neutralise_(formulas == CsvFormulas::Neutralised)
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
        // Room for the row at its longest: every field quoted and neutralised, every byte a
        // doubled quote.
        std::size_t most = cells.size() + 2;
        for (const SheetCell& cell : cells)
            most += 2 * cell.text.size() + 3;
        makeRoom(most);
        char* to = buffer_.data() + used_;
        bool first = true;
        for (const SheetCell& cell : cells) {
            if (!first)
                *to++ = ',';
            first = false;
            // Numbers and dates need no quotes.
            if (cell.kind != SheetCell::Kind::Text)
                to = put(to, cell.text);
            else if (neutralise_ && startsLikeFormula(cell.text))
                to = putNeutralised(to, cell.text);
            else
                to = putText(to, cell.text);
        }
        *to++ = '\r';
        *to++ = '\n';
        used_ = static_cast<std::size_t>(to - buffer_.data());
        if (used_ >= kFlushSize)
            flush();
    }

    void finish() override { flush(); }

    // Numbers and dates are written as their text.
    bool wantsValues() const noexcept override { return false; }

private:
    static constexpr std::uint64_t kOnes = 0x0101010101010101u;
    static constexpr std::uint64_t kHighs = 0x8080808080808080u;

    static std::uint64_t load(const char* from) noexcept
    {
        std::uint64_t word = 0;
        std::memcpy(&word, from, 8);
        return word;
    }

    static void store(char* to, std::uint64_t word) noexcept { std::memcpy(to, &word, 8); }

    // True when one of the eight bytes is a quote, a comma or a line end. All four are below
    // '-', and most words of text have no byte that low: that is asked first.
    static bool needsQuotes(std::uint64_t word) noexcept
    {
        if (((word - kOnes * '-') & ~word & kHighs) == 0)
            return false;
        const auto hasByte = [word](unsigned char c) {
            const std::uint64_t x = word ^ (kOnes * c);
            return ((x - kOnes) & ~x & kHighs) != 0; // a byte of x is zero
        };
        return hasByte('"') || hasByte(',') || hasByte('\r') || hasByte('\n');
    }

    static bool isSpecial(char c) noexcept
    {
        return c == '"' || c == ',' || c == '\r' || c == '\n';
    }

    // A text field, quoted when it must be: copied eight bytes at a time as it is looked
    // through, and written again quoted when a byte asks for it. Fields are short, so the copy is
    // done here rather than by a call for each.
    static char* putText(char* to, std::string_view text) noexcept
    {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size < 8) {
            for (std::size_t i = 0; i < size; ++i) {
                if (isSpecial(from[i]))
                    return putQuoted(to, text);
                to[i] = from[i];
            }
            return to + size;
        }
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) {
            const std::uint64_t word = load(from + at);
            if (needsQuotes(word))
                return putQuoted(to, text);
            store(to + at, word);
        }
        if (at != size) {
            // The last eight bytes, over some already copied.
            const std::uint64_t word = load(from + size - 8);
            if (needsQuotes(word))
                return putQuoted(to, text);
            store(to + size - 8, word);
        }
        return to + size;
    }

    // Bytes that need no quotes (a number, a date), copied as putText copies.
    static char* put(char* to, std::string_view text) noexcept
    {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size >= 8) {
            std::size_t at = 0;
            for (; at + 8 <= size; at += 8)
                store(to + at, load(from + at));
            if (at != size)
                store(to + size - 8, load(from + size - 8));
        } else if (size >= 4) {
            std::uint32_t head = 0;
            std::uint32_t tail = 0;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + size - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + size - 4, &tail, 4);
        } else {
            for (std::size_t i = 0; i < size; ++i)
                to[i] = from[i];
        }
        return to + size;
    }

    static bool startsLikeFormula(std::string_view text) noexcept
    {
        if (text.empty())
            return false;
        const char c = text.front();
        return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
    }

    // A text cell after an apostrophe, inside the quotes when it needs them.
    static char* putNeutralised(char* to, std::string_view text) noexcept
    {
        const bool quoted = std::any_of(text.begin(), text.end(), isSpecial);
        if (quoted)
            *to++ = '"';
        *to++ = '\'';
        for (const char c : text) {
            if (c == '"')
                *to++ = '"';
            *to++ = c;
        }
        if (quoted)
            *to++ = '"';
        return to;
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
    bool neutralise_;
};

} // namespace

std::unique_ptr<SheetWriter> makeCsvWriter(
    std::function<void(std::string_view)> sink, bool byteOrderMark, CsvFormulas formulas)
{
    return std::make_unique<CsvWriter>(std::move(sink), byteOrderMark, formulas);
}

} // namespace pimlai
