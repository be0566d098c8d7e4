/*
 * Rewrites a ToUnicode CMap so that codes mapped to private-use characters, as Thai fonts have for
 * shifted marks, map to standard ones. The map is cut into tokens that remember their offsets, and
 * its bfchar and bfrange blocks are read entry by entry. Entries free of private-use text are
 * copied as written; the others become bfchar entries with the text replaced. The merged blocks
 * then take the place of the old ones. Input of an unexpected form ends the work with the string
 * untouched.
 */
#include "pdf_to_unicode.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pimlai {

// Returns 0 for a code point without a counterpart here, which standardText takes as a sign to
// drop the character. The ranges keep the order of the standard block, so an offset is enough:
// U+F70B is one past U+F70A and gives 0x0E48 + 1, U+0E49.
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

namespace {

// Takes whole code points, so surrogate pairs must be joined first; hasPrivateUse makes the same
// test on single UTF-16 units.
bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

// The text is a view into the CMap and begin and end are offsets in it, brackets included, so an
// entry can be copied out verbatim. The tokens are of use only while that string stays unchanged.
struct Token {
    enum Kind { Hex, Word, Open, Close, Other } kind;
    std::string_view text; // a hex string without its brackets
    std::size_t begin;
    std::size_t end;
};

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{'
        || c == '}' || c == '/' || c == '%';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The tokens of a PostScript-like CMap; std::nullopt when it is not one.
std::optional<std::vector<Token>> tokenize(std::string_view s)
{
    std::vector<Token> tokens;
    std::size_t p = 0;
    while (p < s.size()) {
        const char c = s[p];
        if (isSpace(c)) {
            ++p;
        } else if (c == '%') {
            while (p < s.size() && s[p] != '\n' && s[p] != '\r')
                ++p;
        } else if (c == '<' && p + 1 < s.size() && s[p + 1] == '<') {
            // The double bracket has to be tested before the single one, or a dictionary's opening
            // would be read as a hex string.
            tokens.push_back({ Token::Other, s.substr(p, 2), p, p + 2 });
            p += 2;
        } else if (c == '>' && p + 1 < s.size() && s[p + 1] == '>') {
            tokens.push_back({ Token::Other, s.substr(p, 2), p, p + 2 });
            p += 2;
        } else if (c == '<') {
            const std::size_t close = s.find('>', p);
            if (close == std::string_view::npos)
                return std::nullopt;
            tokens.push_back({ Token::Hex, s.substr(p + 1, close - p - 1), p, close + 1 });
            p = close + 1;
        } else if (c == '(') {
            const std::size_t begin = p;
            int depth = 0;
            // Nested parentheses belong to the string, which ends when the depth is back at 0. A
            // backslash skips the character after it, so an escaped parenthesis does not count.
            for (; p < s.size(); ++p) {
                if (s[p] == '\\')
                    ++p;
                else if (s[p] == '(')
                    ++depth;
                else if (s[p] == ')' && --depth == 0)
                    break;
            }
            if (p >= s.size())
                return std::nullopt;
            ++p;
            tokens.push_back({ Token::Other, s.substr(begin, p - begin), begin, p });
        } else if (c == '[' || c == ']') {
            tokens.push_back({ c == '[' ? Token::Open : Token::Close, s.substr(p, 1), p, p + 1 });
            ++p;
        } else {
            // The first character is taken unseen, so a name keeps its slash (/CMapName is one
            // word) and a stray delimiter still moves p forward.
            const std::size_t begin = p++;
            while (p < s.size() && !isSpace(s[p]) && !isDelimiter(s[p]))
                ++p;
            tokens.push_back({ Token::Word, s.substr(begin, p - begin), begin, p });
        }
    }
    return tokens;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a hex string, whitespace skipped and an odd last digit followed by 0.
std::optional<std::string> hexBytes(std::string_view hex)
{
    // high holds a digit waiting for its partner, or -1. For "041" the bytes are 04 and 10, the
    // lone 1 being the high half of its byte.
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        if (isSpace(c))
            continue;
        const int v = hexValue(c);
        if (v < 0)
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            bytes += char(high * 16 + v);
            high = -1;
        }
    }
    if (high >= 0)
        bytes += char(high * 16);
    return bytes;
}

// Reads a code of one to four bytes, high byte first, and sets width to the number of bytes. The
// width matters as much as the value: <41> and <0041> are both 0x41 but different codes, and a
// rewritten entry must keep its digits.
std::optional<std::uint32_t> codeOf(std::string_view hex, std::size_t* width)
{
    const auto bytes = hexBytes(hex);
    if (!bytes || bytes->empty() || bytes->size() > 4)
        return std::nullopt;
    std::uint32_t code = 0;
    for (char b : *bytes)
        code = code << 8 | std::uint8_t(b);
    *width = bytes->size();
    return code;
}

// Reads UTF-16 with the high byte first. An empty hex string gives an empty text, not a failure;
// an odd number of bytes fails.
std::optional<std::u16string> unitsOf(std::string_view hex)
{
    const auto bytes = hexBytes(hex);
    if (!bytes || bytes->size() % 2 != 0)
        return std::nullopt;
    std::u16string units;
    for (std::size_t i = 0; i < bytes->size(); i += 2)
        units += char16_t(std::uint8_t((*bytes)[i]) << 8 | std::uint8_t((*bytes)[i + 1]));
    return units;
}

// The text with its private-use characters replaced or left out.
std::u16string standardText(const std::u16string& units)
{
    std::u16string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A pair is joined into one code point so that the private-use planes are recognised; a
        // surrogate without its partner passes through as it is.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00
            && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (isPrivateUse(c))
            c = thaiCharacterOfPrivateUse(c);
        // Drops private-use characters without a counterpart, and U+0000 as well, so the result
        // may be empty.
        if (c == 0)
            continue;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

// Planes 15 and 16 show in their high surrogate alone: U+F0000 is written DB80 DC00, so units from
// DB80 to DBFF are enough to tell.
bool hasPrivateUse(const std::u16string& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        if ((u >= 0xE000 && u <= 0xF8FF) || (u >= 0xDB80 && u <= 0xDBFF)) // planes 15 and 16
            return true;
    }
    return false;
}

// Fills the digits from the last to the first, padding with zeros: 0x41 in 4 digits is 0041.
std::string hex(std::uint32_t value, std::size_t digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out(digits, '0');
    for (std::size_t i = digits; i-- > 0; value >>= 4)
        out[i] = kDigits[value & 0xF];
    return out;
}

std::string hex(const std::u16string& units)
{
    std::string out;
    for (char16_t u : units)
        out += hex(u, 4);
    return out;
}

// Entries in blocks of at most 100, as a CMap allows.
void writeBlocks(std::string& out, const std::vector<std::string>& entries, const char* kind)
{
    // With 250 entries the blocks hold 100, 100 and 50, each led by its own count; without entries
    // nothing is written.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
        out += std::to_string(n) + " begin" + kind + "\n";
        for (std::size_t k = i; k < i + n; ++k)
            out += entries[k] + "\n";
        out += std::string("end") + kind + "\n";
    }
}

} // namespace

// Returns true only when cmap has been replaced. False covers both a map that needs no change and
// one that cannot be followed, and leaves cmap as it was.
bool standardizeToUnicode(std::string& cmap)
{
    const auto tokens = tokenize(cmap);
    if (!tokens)
        return false;
    const std::vector<Token>& t = *tokens;
    std::vector<std::string> ranges; // kept as written
    std::vector<std::string> chars;
    bool changed = false;
    std::size_t head = std::string::npos; // where the first block starts
    std::size_t tail = 0; // where the last block ends
    // A code whose text came out empty gets no entry. Otherwise code 0x41 of width 2 with U+0E48
    // becomes "<0041> <0E48>".
    auto addChar = [&chars](std::uint32_t code, std::size_t width, const std::u16string& text) {
        if (text.empty())
            return;
        std::string entry(1, '<');
        entry.append(hex(code, width * 2)).append("> <").append(hex(text)).append(1, '>');
        chars.push_back(std::move(entry));
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool isChar = t[i].text == "beginbfchar";
        if (t[i].kind != Token::Word || (!isChar && t[i].text != "beginbfrange"))
            continue;
        // The count before the keyword, as in "2 beginbfchar", belongs to the block and must go
        // with it, since writeBlocks writes new counts.
        const std::size_t begin
            = i > 0 && t[i - 1].kind == Token::Word ? t[i - 1].begin : t[i].begin;
        // Everything from head to tail is replaced in one piece, so text between two blocks would
        // be lost; only whitespace may stand there.
        if (head == std::string::npos)
            head = begin;
        else if (std::string_view(cmap).substr(tail, begin - tail).find_first_not_of(" \t\r\n")
            != std::string_view::npos)
            return false; // something else between the blocks
        for (++i; i < t.size() && t[i].kind != Token::Word; ++i) {
            std::size_t width = 0;
            const auto low = t[i].kind == Token::Hex ? codeOf(t[i].text, &width) : std::nullopt;
            if (!low || i + 1 >= t.size())
                return false;
            if (isChar) {
                const auto units
                    = t[i + 1].kind == Token::Hex ? unitsOf(t[i + 1].text) : std::nullopt;
                if (!units)
                    return false;
                if (hasPrivateUse(*units)) {
                    changed = true;
                    addChar(*low, width, standardText(*units));
                } else {
                    chars.emplace_back(cmap.substr(t[i].begin, t[i + 1].end - t[i].begin));
                }
                ++i;
                continue;
            }
            std::size_t highWidth = 0;
            const auto high
                = t[i + 1].kind == Token::Hex ? codeOf(t[i + 1].text, &highWidth) : std::nullopt;
            // Both ends of a range need the same number of bytes, in rising order, with a third
            // token for the target.
            if (!high || highWidth != width || *high < *low || i + 2 >= t.size())
                return false;
            const std::uint32_t count = *high - *low + 1;
            std::size_t last = i + 2;
            std::vector<std::u16string> texts;
            bool privateUse = false;
            if (t[last].kind == Token::Hex) {
                auto units = unitsOf(t[last].text);
                if (!units || units->empty())
                    return false;
                // With a single target, the last unit grows by one per code while the units before
                // it stay fixed. For <0003> <0005> <F70A> the count is 3 and the last unit runs
                // from F70A to F70C, which gives U+0E48, U+0E49 and U+0E4A.
                const char16_t first = units->back();
                const std::uint32_t lastUnit = first + count - 1;
                units->pop_back();
                // Tests whether the run overlaps a private-use span, not just whether it starts in
                // one: 16 codes from DFF8 reach E007 and count as private use.
                privateUse = hasPrivateUse(*units) || (first <= 0xF8FF && lastUnit >= 0xE000)
                    || (first <= 0xDBFF && lastUnit >= 0xDB80);
                if (privateUse && count > 0x10000)
                    return false; // wider than any font's glyphs
                if (privateUse)
                    for (std::uint32_t k = 0; k < count; ++k)
                        texts.push_back(*units + char16_t(first + k));
            } else if (t[last].kind == Token::Open) {
                // An array gives a text for each code, so its length must equal the count.
                for (++last; last < t.size() && t[last].kind == Token::Hex; ++last) {
                    auto units = unitsOf(t[last].text);
                    if (!units)
                        return false;
                    privateUse = privateUse || hasPrivateUse(*units);
                    texts.push_back(std::move(*units));
                }
                if (last >= t.size() || t[last].kind != Token::Close || texts.size() != count)
                    return false;
            } else {
                return false;
            }
            // One private-use text turns the whole range into single entries, because the
            // replacements need not be consecutive: F704 gives U+0E37 but the next, F705, gives
            // U+0E48.
            if (privateUse) {
                changed = true;
                for (std::uint32_t k = 0; k < count; ++k)
                    addChar(*low + k, width, standardText(texts[k]));
            } else {
                ranges.emplace_back(cmap.substr(t[i].begin, t[last].end - t[i].begin));
            }
            // Leaves i on the entry's last token; the loop's own step then reaches the next entry
            // or the closing word.
            i = last;
        }
        if (i >= t.size() || t[i].text != (isChar ? "endbfchar" : "endbfrange"))
            return false;
        tail = t[i].end;
        // Takes in the newline after the block, as writeBlocks ends its blocks with one of its
        // own.
        if (tail < cmap.size() && cmap[tail] == '\n')
            ++tail;
    }
    if (!changed)
        return false;
    // Ranges are written before single characters, whatever the order of the old blocks, and the
    // text around them stays as it was.
    std::string out = cmap.substr(0, head);
    writeBlocks(out, ranges, "bfrange");
    writeBlocks(out, chars, "bfchar");
    out += std::string_view(cmap).substr(tail);
    // The tokens and the copied tail refer to cmap's old contents, so it is replaced only once out
    // is complete.
    cmap = std::move(out);
    return true;
}

} // namespace pimlai
