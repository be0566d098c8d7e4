#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pimlai {

enum class Utf16Order { LittleEndian, BigEndian };

// The order a UTF-16 byte order mark at the start of the bytes gives (FF FE little endian, FE FF
// big endian); nothing without one. Neither pair can start a code page 874 or UTF-8 report: code
// page 874 has no character at FE or FF, and UTF-8 never uses those bytes.
std::optional<Utf16Order> utf16ByteOrderMark(std::string_view start) noexcept;

// The likelier order of UTF-16 text without a mark: ASCII and Thai characters have 00 or 0E as
// their high byte, which little endian puts second. Little endian, as Windows writes, on a tie.
Utf16Order guessUtf16Order(std::string_view sample) noexcept;

// UTF-16 to UTF-8, fed in pieces of any size: a piece may end inside a unit or between the two
// halves of a pair. A byte order mark is text like any other (U+FEFF, EF BB BF in UTF-8). A
// surrogate without its other half, and an odd last byte, each become U+FFFD.
class Utf16Decoder {
public:
    explicit Utf16Decoder(Utf16Order order) noexcept
        : order_(order)
    {
    }

    // Appends the UTF-8 of the bytes to out.
    void decode(std::string_view bytes, std::string& out);
    // Ends the text: appends U+FFFD for what is left unfinished.
    void finish(std::string& out);

private:
    void unit(char16_t unit, std::string& out);

    Utf16Order order_;
    std::optional<unsigned char> pendingByte_;
    char16_t highSurrogate_ = 0;
};

// The whole of a UTF-16 text as UTF-8.
std::string utf16ToUtf8(std::string_view bytes, Utf16Order order);

} // namespace pimlai
