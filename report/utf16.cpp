/*
 * Works out the byte order of UTF-16 text and turns the text into UTF-8. Bytes are first joined
 * into units in the chosen order, then units into characters; the decoder holds back an odd byte
 * or a high surrogate until the next piece, so finish must follow the last one.
 */
#include "utf16.h"

#include "utf8.h"

namespace pimlai {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char16_t unit) noexcept
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) noexcept
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::optional<Utf16Order> utf16ByteOrderMark(std::string_view start) noexcept
{
    if (start.starts_with("\xFF\xFE"))
        return Utf16Order::LittleEndian;
    if (start.starts_with("\xFE\xFF"))
        return Utf16Order::BigEndian;
    return std::nullopt;
}

Utf16Order guessUtf16Order(std::string_view sample) noexcept
{
    std::size_t highFirst = 0;
    std::size_t highSecond = 0;
    // The bytes 41 00 count for highSecond and so for little endian; 00 00 counts for both, and an
    // odd last byte is left out.
    for (std::size_t i = 0; i + 1 < sample.size(); i += 2) {
        highFirst += sample[i] == '\0' || sample[i] == '\x0E';
        highSecond += sample[i + 1] == '\0' || sample[i + 1] == '\x0E';
    }
    return highFirst > highSecond ? Utf16Order::BigEndian : Utf16Order::LittleEndian;
}

void Utf16Decoder::decode(std::string_view bytes, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    const auto join = [this](unsigned char first, unsigned char second) {
        return static_cast<char16_t>(
            order_ == Utf16Order::LittleEndian ? first | second << 8 : first << 8 | second);
    };
    // An empty piece leaves the held byte waiting.
    if (pendingByte_ && p != end) {
        unit(join(*pendingByte_, *p++), out);
        pendingByte_.reset();
    }
    for (; end - p >= 2; p += 2)
        unit(join(p[0], p[1]), out);
    if (p != end)
        pendingByte_ = *p;
}

void Utf16Decoder::finish(std::string& out)
{
    // Both can be left over, a high surrogate and then half a unit, which gives two replacements.
    if (highSurrogate_ != 0)
        appendUtf8(out, kReplacement);
    if (pendingByte_)
        appendUtf8(out, kReplacement);
    highSurrogate_ = 0;
    pendingByte_.reset();
}

void Utf16Decoder::unit(char16_t unit, std::string& out)
{
    // Zero means none is held, as it is no surrogate. A held half without its partner is replaced
    // first, then the new unit is handled by itself.
    if (highSurrogate_ != 0) {
        const char16_t high = highSurrogate_;
        highSurrogate_ = 0;
        if (isLowSurrogate(unit)) {
            // D83D DE00 gives 10000 + F400 + 200 = 1F600.
            appendUtf8(out, 0x10000 + (char32_t(high - 0xD800) << 10) + char32_t(unit - 0xDC00));
            return;
        }
        appendUtf8(out, kReplacement);
    }
    if (isHighSurrogate(unit))
        highSurrogate_ = unit;
    else
        appendUtf8(out, isLowSurrogate(unit) ? kReplacement : char32_t(unit));
}

std::string utf16ToUtf8(std::string_view bytes, Utf16Order order)
{
    std::string text;
    // A unit takes at most three bytes of UTF-8, and a pair four for its two units.
    text.reserve(bytes.size() / 2 * 3);
    Utf16Decoder decoder(order);
    decoder.decode(bytes, text);
    decoder.finish(text);
    return text;
}

} // namespace pimlai
