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
    Compensator(width).feed(line, result);
    return result;
}

void Compensator::feed(std::string_view piece, std::string& out)
{
    for (const char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            if (++run_ == width_) {
                out.append(marks_, ' ');
                run_ = 0;
                marks_ = 0;
            }
        } else {
            run_ = 0;
            if (IsThaiMark(byte))
                ++marks_;
        }
        out.push_back(c);
    }
}

} // namespace pimlai
