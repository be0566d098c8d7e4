#include "compensation.h"

namespace pimlai {

bool IsThaiMark(unsigned char byte) noexcept
{
    return byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDB) || (byte >= 0xE7 && byte <= 0xEE);
}

std::string compensate(std::string_view line, CompensationWidth width)
{
    std::string result;
    compensate(line, width, result);
    return result;
}

void compensate(std::string_view line, CompensationWidth width, std::string& result)
{
    result.clear();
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
}

} // namespace pimlai
