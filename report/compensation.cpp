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

bool IsThaiMarkCharacter(char32_t character) noexcept
{
    return character == 0x0E31 || (character >= 0x0E34 && character <= 0x0E3A)
        || (character >= 0x0E47 && character <= 0x0E4E);
}

namespace {

// The last two bytes of a mark's UTF-8 form after its lead byte E0: B8 B1, B8 B4 to B8 BA and
// B9 87 to B9 8E. E0 is never a continuation byte, so wherever these three bytes stand in a line
// they are that one mark, whatever bad bytes come before them.
bool markTail(unsigned char second, unsigned char third) noexcept
{
    if (second == 0xB8)
        return third == 0xB1 || (third >= 0xB4 && third <= 0xBA);
    return second == 0xB9 && third >= 0x87 && third <= 0x8E;
}

} // namespace

std::string compensateUtf8(std::string_view line, CompensationWidth width)
{
    if (width < 1)
        return std::string(line);
    std::string result;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    // Spaces are inserted rarely, so the line is copied in spans between insertions.
    std::size_t copied = 0;
    int run = 0;
    std::size_t marks = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char byte = p[i];
        if (byte == ' ') {
            if (++run == width) {
                if (marks > 0) {
                    if (result.empty())
                        result.reserve(n + n / 8);
                    result.append(line.data() + copied, i - copied);
                    result.append(marks, ' ');
                    copied = i;
                }
                run = 0;
                marks = 0;
            }
        } else {
            run = 0;
            if (byte == 0xE0 && n - i > 2 && markTail(p[i + 1], p[i + 2])) {
                ++marks;
                i += 2;
            }
        }
    }
    result.append(line.data() + copied, n - copied);
    return result;
}

} // namespace pimlai
