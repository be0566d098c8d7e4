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
// The same, added to the end of out.
void appendCp874AsUtf8(std::string& out, std::string_view bytes);
// The same written at to, which has room for three bytes a byte of bytes and one more; returns
// the end of what was written. For a buffer that keeps its room from line to line.
char* putCp874AsUtf8(char* to, std::string_view bytes) noexcept;

// The byte of a character in code page 874, the inverse of cp874ToUnicode; nothing for a
// character the code page lacks, U+FFFD among them.
std::optional<unsigned char> unicodeToCp874(char32_t character) noexcept;

} // namespace pimlai
