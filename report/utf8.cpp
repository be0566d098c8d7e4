#include "utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pimlai {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

bool isContinuation(unsigned char byte) noexcept
{
    return (byte & 0xC0u) == 0x80;
}

// True when the eight bytes at p are all ASCII. Report lines are mostly spaces, digits and
// Latin letters between the Thai fields, so whole words of them are passed at once.
bool asciiWord(const unsigned char* p) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

// Thai letters are U+0E00 to U+0E7F, E0 B8 80 to E0 B9 BF: the one form worth a short cut.
bool thaiAt(const unsigned char* p, std::size_t left) noexcept
{
    if (left >= 4) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        if constexpr (std::endian::native == std::endian::little)
            return (word & 0x00C0FEFFu) == 0x0080B8E0u;
    }
    return left >= 3 && p[0] == 0xE0 && (p[1] & 0xFEu) == 0xB8 && isContinuation(p[2]);
}

char16_t thaiCharacter(const unsigned char* p) noexcept
{
    return static_cast<char16_t>(0x0E00u | ((p[1] & 0x01u) << 6) | (p[2] & 0x3Fu));
}

// Length of the valid UTF-8 at the front of bytes.
std::size_t validPrefix(std::string_view bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            i += n - i >= 8 && asciiWord(p + i) ? 8u : 1u;
        } else if (thaiAt(p + i, n - i)) {
            i += 3;
        } else {
            const Utf8Step step = nextUtf8(bytes.substr(i));
            if (step.character == kBadSequence)
                return i;
            i += step.size;
        }
    }
    return n;
}

} // namespace

bool isValidUtf8(std::string_view bytes) noexcept
{
    return validPrefix(bytes) == bytes.size();
}

namespace {

// Decodes into out, which has room for as many units as there are bytes: no form gives more.
// Returns the end of the text.
char16_t* decodeInto(std::string_view bytes, char16_t* out) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            if (n - i >= 8 && asciiWord(p + i)) {
                for (std::size_t k = 0; k < 8; ++k)
                    out[k] = p[i + k];
                out += 8;
                i += 8;
            } else {
                *out++ = p[i++];
            }
        } else if (thaiAt(p + i, n - i)) {
            // Thai words come in runs of letters.
            do {
                *out++ = thaiCharacter(p + i);
                i += 3;
            } while (thaiAt(p + i, n - i));
        } else {
            const Utf8Step step = nextUtf8(bytes.substr(i));
            if (step.character == kBadSequence) {
                *out++ = kReplacement;
            } else if (step.character < 0x10000) {
                *out++ = static_cast<char16_t>(step.character);
            } else {
                const char32_t c = step.character - 0x10000;
                *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
                *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            }
            i += step.size;
        }
    }
    return out;
}

} // namespace

std::u16string decodeUtf8(std::string_view bytes)
{
    // A line of Thai has three bytes for each unit of its text, so a line of common length is
    // decoded on the stack and copied at its exact length rather than into a string three times
    // too long.
    constexpr std::size_t kStackUnits = 4096;
    if (bytes.size() <= kStackUnits) {
        char16_t units[kStackUnits];
        return std::u16string(units, decodeInto(bytes, units));
    }
    std::u16string text(bytes.size(), u'\0');
    text.resize(static_cast<std::size_t>(decodeInto(bytes, text.data()) - text.data()));
    return text;
}

std::string repairUtf8(std::string_view bytes)
{
    std::size_t valid = validPrefix(bytes);
    if (valid == bytes.size())
        return std::string(bytes);
    std::string text;
    text.reserve(bytes.size() + 8);
    for (;;) {
        text.append(bytes.substr(0, valid));
        bytes.remove_prefix(valid);
        if (bytes.empty())
            return text;
        text.append("\xEF\xBF\xBD");
        bytes.remove_prefix(nextUtf8(bytes).size);
        valid = validPrefix(bytes);
    }
}

void appendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace pimlai
