#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace pimlai {

// A number as PDF writes it: rounded to three decimals, without trailing zeros.
inline void appendPdfNumber(std::string& out, double value)
{
    long long thousandths = std::llround(value * 1000);
    if (thousandths < 0) {
        out += '-';
        thousandths = -thousandths;
    }
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, thousandths / 1000).ptr;
    if (int fraction = int(thousandths % 1000); fraction != 0) {
        *end++ = '.';
        for (int unit = 100; fraction != 0; unit /= 10) {
            *end++ = char('0' + fraction / unit);
            fraction %= unit;
        }
    }
    out.append(buffer, std::size_t(end - buffer));
}

inline void appendPdfHex(std::string& out, unsigned value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[8];
    for (int i = 0; i < digits; ++i)
        buffer[i] = kDigits[(value >> ((digits - 1 - i) * 4)) & 0xF];
    out.append(buffer, std::size_t(digits));
}

// A character as UTF-16 in hexadecimal, as a ToUnicode map or a text string gives it.
inline void appendUtf16Hex(std::string& out, char32_t c)
{
    if (c >= 0x10000) {
        c -= 0x10000;
        appendPdfHex(out, 0xD800 + (c >> 10), 4);
        appendPdfHex(out, 0xDC00 + (c & 0x3FF), 4);
        return;
    }
    appendPdfHex(out, unsigned(c), 4);
}

// A stream object, its data compressed at zlib's level: "N 0 obj", the dictionary with the
// length, the filter and the given keys (each led by a space), the data, "endobj".
std::string flateStreamObject(
    int number, std::string_view data, int level, std::string_view keys = {});

} // namespace pimlai
