#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pimlai {

inline constexpr char16_t kReplacementCharacter = u'\uFFFD';

// Windows code page 874 (TIS-620 plus a few punctuation marks), one character per byte so that
// report columns stay columns. Bytes with no character map to U+FFFD.
char16_t cp874ToUnicode(unsigned char byte) noexcept;

std::u16string decodeCp874(std::string_view bytes);
std::string cp874ToUtf8(std::string_view bytes);

// The byte that stands for a character in code page 874; nothing for a character it lacks
// (U+FFFD among them, which stands for bytes with no character rather than being one).
std::optional<unsigned char> unicodeToCp874(char16_t character) noexcept;

} // namespace pimlai
