#include "compensation.h"

namespace pimlai {

bool IsThaiMark(unsigned char byte) noexcept
{
    return byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDB) || (byte >= 0xE7 && byte <= 0xEE);
}

std::string compensate(std::string_view line, CompensationWidth width)
{
    std::string result;
    result.reserve(line.size() + line.size() / 8);
    int run = 0;
    std::size_t marks = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            if (++run == width) {
                result.append(marks, ' ');
                run = 0;
                marks = 0;
            }
        } else {
            run = 0;
            if (IsThaiMark(byte))
                ++marks;
        }
        result.push_back(c);
    }
    return result;
}

std::size_t compensatedColumn(std::string_view line, std::size_t column, CompensationWidth width)
{
    if (column >= line.size())
        return compensate(line, width).size();
    // The same walk as compensate, counting instead of copying; the byte at `column` is taken in
    // too, because the spaces a gap adds stand before the space that completes it.
    std::size_t inserted = 0;
    int run = 0;
    std::size_t marks = 0;
    for (std::size_t i = 0; i <= column; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == ' ') {
            if (++run == width) {
                inserted += marks;
                run = 0;
                marks = 0;
            }
        } else {
            run = 0;
            if (IsThaiMark(byte))
                ++marks;
        }
    }
    return column + inserted;
}

} // namespace pimlai
