#pragma once

namespace pimlai {

// Thai fonts keep the forms they draw a mark in when it must dodge another (a tone mark lowered
// or moved left, a lower vowel pushed down, a letter without its descender) as glyphs of their
// own, reached through private-use code points. The standard character such a glyph shows, or 0
// when the code point is not one of them.
char32_t thaiCharacterOfPrivateUse(char32_t privateUse);

} // namespace pimlai
