#pragma once

#include <string>

namespace pimlai {

// Thai fonts keep the forms they draw a mark in when it must dodge another (a tone mark lowered
// or moved left, a lower vowel pushed down, a letter without its descender) as glyphs of their
// own, reached through private-use code points. The standard character such a glyph shows, or 0
// when the code point is not one of them.
char32_t thaiCharacterOfPrivateUse(char32_t privateUse);

// Rewrites the text of a ToUnicode character map so that no glyph maps into a private-use range:
// a Thai font's variant glyph maps to the character it shows, another private-use glyph loses
// its entry (it tells no character a reader could search for). Returns whether the map was
// changed; a map it cannot read is left as it is.
bool standardizeToUnicode(std::string& cmap);

} // namespace pimlai
