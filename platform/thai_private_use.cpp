#include "thai_private_use.h"

namespace pimlai {

char32_t thaiCharacterOfPrivateUse(char32_t c)
{
    // The code points Thai fonts agree on since the first Thai Windows and Mac fonts; both TLWG
    // fonts name these glyphs after the mark they show (uni0E48.low for U+F70A, ...).
    if (c == 0xF700)
        return 0x0E10; // tho than without its descender
    if (c >= 0xF701 && c <= 0xF704)
        return 0x0E34 + (c - 0xF701); // sara i to sara uee, moved left
    if (c >= 0xF705 && c <= 0xF709)
        return 0x0E48 + (c - 0xF705); // tone marks, lowered and moved left
    if (c >= 0xF70A && c <= 0xF70E)
        return 0x0E48 + (c - 0xF70A); // tone marks, lowered
    if (c == 0xF70F)
        return 0x0E0D; // yo ying without its descender
    if (c == 0xF710)
        return 0x0E31; // mai han-akat, moved left
    if (c == 0xF711)
        return 0x0E4D; // nikhahit, moved left
    if (c == 0xF712)
        return 0x0E47; // maitaikhu, moved left
    if (c >= 0xF713 && c <= 0xF717)
        return 0x0E48 + (c - 0xF713); // tone marks, moved left
    if (c >= 0xF718 && c <= 0xF71A)
        return 0x0E38 + (c - 0xF718); // sara u, sara uu and phinthu, lowered
    if (c == 0xF71E)
        return 0x0E4D; // nikhahit, raised
    if (c == 0xF71F)
        return 0x0E47; // maitaikhu, raised
    if (c == 0xF720)
        return 0x0E4E; // yamakkan, raised
    return 0;
}

} // namespace pimlai
