#include "page_reader.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pimlai {

namespace {

// Length of the run of text bytes (0x20 and up) that bytes starts with. Pages are almost all
// text and a line may be very long, so eight bytes are tested at a time.
std::size_t textRun(std::string_view bytes) noexcept
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101;
        constexpr std::uint64_t kHighBits = 0x8080808080808080;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            // The high bit of every byte below 0x20 ends up set; a borrow can only set bits above
            // such a byte, so the lowest set bit marks the first one.
            const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHighBits;
            if (below != 0)
                return i + static_cast<std::size_t>(std::countr_zero(below)) / 8;
        }
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x20)
        ++i;
    return i;
}

} // namespace

std::string ReadPageLine(ReportFile& file, unsigned char& lastByte)
{
    std::string line;
    readPageLineFrom(file, lastByte, line);
    return line;
}

void readPageLineFrom(ReportFile& file, unsigned char& lastByte, std::string& line)
{
    line.clear();
    appendPageLine(file, lastByte, line, SIZE_MAX);
}

bool appendPageLine(ReportFile& file, unsigned char& lastByte, std::string& line, std::size_t most)
{
    // Kept in a local until the end: a store through the reference could alias the file's own
    // state and cost a reload per byte.
    unsigned char last = lastByte;
    bool ended = true;
    for (;;) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            break;
        const std::size_t text = textRun(bytes);
        const std::size_t room = most > line.size() ? most - line.size() : 0;
        if (text > room) {
            line.append(bytes.data(), room);
            if (room > 0)
                last = static_cast<unsigned char>(bytes[room - 1]);
            file.consume(room);
            ended = false;
            break;
        }
        if (text > 0) {
            line.append(bytes.data(), text);
            last = static_cast<unsigned char>(bytes[text - 1]);
        }
        if (text == bytes.size()) {
            file.consume(text);
            continue;
        }
        last = static_cast<unsigned char>(bytes[text]);
        file.consume(text + 1);
        if (last == kLineFeed || last == kFormFeed)
            break;
    }
    lastByte = last;
    return ended;
}

} // namespace pimlai
