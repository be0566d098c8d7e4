/*
 * Works out which encoding a report's bytes are read in, and turns typed text into bytes of that
 * encoding. reportEncoding sets how the path is read, opens the file and, unless it is read as
 * UTF-16, passes its start to resolveEncoding, which asks detectEncoding when the choice is
 * automatic. A UTF-16 report comes out as UTF-8 with its own byte order noted beside it, and the
 * mark size found on the way is what pageTextOffset skips on page 1. encodeText goes through code
 * points to code page 874 and throws at the first character that has no byte there.
 */
#include "encoding.h"

#include "cp874.h"
#include "utf8.h"

#include <algorithm>
#include <cstdio>

namespace pimlai {

namespace {

constexpr std::string_view kUtf16Caption = "Unicode (UTF-16)";

bool isThai(char32_t character) noexcept
{
    return character >= 0x0E00 && character <= 0x0E7F;
}

// buffered() may hold less than size, so pieces are gathered until there is enough or it comes
// back empty. A report shorter than size gives all it has.
std::string readStart(ReportFile& file, std::size_t size)
{
    file.seek(0);
    std::string start;
    while (start.size() < size) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            break;
        const std::size_t take = std::min(bytes.size(), size - start.size());
        start.append(bytes.substr(0, take));
        file.consume(take);
    }
    return start;
}

// Only ASCII letters matter: the names are ASCII.
bool sameName(std::string_view text, std::string_view name) noexcept
{
    // Only text is lowered, so name must be given in lower case. The four-iterator std::equal also
    // compares lengths, so "utf" does not match "utf-8".
    return std::equal(text.begin(), text.end(), name.begin(), name.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::string describe(char32_t character)
{
    char code[16];
    // At least four digits, so U+00E9 keeps its zeros; even eight digits fit in the 16 bytes.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    std::string text = "\"";
    appendUtf8(text, character);
    return text + "\" (" + code + ")";
}

std::string encodeCp874(std::u32string_view characters)
{
    std::string bytes;
    bytes.reserve(characters.size());
    for (const char32_t c : characters) {
        const auto byte = unicodeToCp874(c);
        if (!byte)
            throw UnencodableText(c, ReportEncoding::Cp874);
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

} // namespace

ReportEncoding detectEncoding(std::string_view sample) noexcept
{
    if (sample.starts_with(kUtf8ByteOrderMark))
        return ReportEncoding::Utf8;
    const auto* p = reinterpret_cast<const unsigned char*>(sample.data());
    bool high = false;
    bool thai = false;
    for (std::size_t i = 0; i < sample.size();) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        high = true;
        // sample.substr(i) runs to the sample's end, which lets the step tell a character cut
        // there from a broken one.
        const Utf8Step step = nextUtf8(sample.substr(i));
        if (step.character == kBadSequence) {
            // A sequence broken inside the sample cannot be UTF-8, whatever Thai came before it.
            if (!step.cut)
                return ReportEncoding::Cp874;
            // The sample ends inside a character; its first two bytes tell a Thai one.
            thai = thai || (step.size >= 2 && p[i] == 0xE0 && (p[i + 1] & 0xFEu) == 0xB8);
            break;
        }
        thai = thai || isThai(step.character);
        i += step.size;
    }
    // High bytes that happen to form valid UTF-8 without Thai, such as C3 A9, still go to code
    // page 874. An empty sample has no high byte and gives UTF-8.
    return thai || !high ? ReportEncoding::Utf8 : ReportEncoding::Cp874;
}

EncodingInUse resolveEncoding(EncodingChoice choice, std::string_view sample) noexcept
{
    const std::optional<Utf16Order> mark = utf16ByteOrderMark(sample);
    // The mark size is the three bytes of the UTF-8 mark, not the two of the UTF-16 one, because
    // offsets are counted in the UTF-8 copy. The order is guessed only when UTF-16 was asked for
    // and no mark is there.
    if (choice == EncodingChoice::Utf16 || (choice == EncodingChoice::Automatic && mark))
        return { ReportEncoding::Utf8, mark ? kUtf8ByteOrderMark.size() : 0,
            mark ? mark : guessUtf16Order(sample) };
    ReportEncoding encoding = ReportEncoding::Cp874;
    switch (choice) {
    case EncodingChoice::Automatic:
        encoding = detectEncoding(sample);
        break;
    case EncodingChoice::Cp874:
        encoding = ReportEncoding::Cp874;
        break;
    case EncodingChoice::Utf8:
    case EncodingChoice::Utf16:
        encoding = ReportEncoding::Utf8;
        break;
    }
    const bool utf8Mark
        = encoding == ReportEncoding::Utf8 && sample.starts_with(kUtf8ByteOrderMark);
    return { encoding, utf8Mark ? kUtf8ByteOrderMark.size() : 0, std::nullopt };
}

Utf16Reading utf16ReadingFor(EncodingChoice choice) noexcept
{
    switch (choice) {
    case EncodingChoice::Utf16:
        return Utf16Reading::Always;
    case EncodingChoice::Cp874:
    case EncodingChoice::Utf8:
        return Utf16Reading::Never;
    case EncodingChoice::Automatic:
        break;
    }
    return Utf16Reading::ByMark;
}

ByteOffset pageTextOffset(const PageIndex& index, int page, const EncodingInUse& inUse)
{
    // Looked up before the page is tested, so a page out of range throws here.
    const ByteOffset offset = index.pageOffset(page);
    return page <= 1 ? offset + static_cast<ByteOffset>(inUse.byteOrderMarkSize) : offset;
}

EncodingInUse reportEncoding(const std::string& path, EncodingChoice choice)
{
    // Must come before the file is opened: the reading set for the path decides which bytes
    // ReportFile gives.
    setUtf16Reading(path, utf16ReadingFor(choice));
    ReportFile file(path);
    if (const std::optional<Utf16Order> order = file.utf16Order()) {
        // These bytes are already the UTF-8 copy, so the UTF-8 mark is looked for, not the UTF-16
        // one.
        const bool mark = readStart(file, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark;
        return { ReportEncoding::Utf8, mark ? kUtf8ByteOrderMark.size() : 0, order };
    }
    switch (choice) {
    case EncodingChoice::Automatic:
        return resolveEncoding(choice, readStart(file, kEncodingSampleSize));
    case EncodingChoice::Utf8:
        // With the encoding settled, only the mark is still in question, and its three bytes are
        // enough.
        return resolveEncoding(choice, readStart(file, kUtf8ByteOrderMark.size()));
    case EncodingChoice::Cp874:
    case EncodingChoice::Utf16:
        break;
    }
    return { ReportEncoding::Cp874, 0, std::nullopt };
}

std::optional<EncodingChoice> parseEncodingChoice(std::string_view name) noexcept
{
    if (sameName(name, "auto"))
        return EncodingChoice::Automatic;
    if (sameName(name, "cp874"))
        return EncodingChoice::Cp874;
    if (sameName(name, "utf-8") || sameName(name, "utf8"))
        return EncodingChoice::Utf8;
    if (sameName(name, "utf-16") || sameName(name, "utf16"))
        return EncodingChoice::Utf16;
    return std::nullopt;
}

std::string_view encodingChoiceName(EncodingChoice choice) noexcept
{
    switch (choice) {
    case EncodingChoice::Cp874:
        return "cp874";
    case EncodingChoice::Utf8:
        return "utf-8";
    case EncodingChoice::Utf16:
        return "utf-16";
    case EncodingChoice::Automatic:
        break;
    }
    return "auto";
}

std::string_view encodingCaption(ReportEncoding encoding) noexcept
{
    return encoding == ReportEncoding::Utf8 ? "Unicode (UTF-8)" : "Thai (TIS-620 / Windows-874)";
}

std::string_view encodingCaption(const EncodingInUse& inUse) noexcept
{
    // utf16 is tested first because such a report has Utf8 as its encoding and would be captioned
    // as that.
    return inUse.utf16 ? kUtf16Caption : encodingCaption(inUse.encoding);
}

std::string_view encodingChoiceCaption(EncodingChoice choice) noexcept
{
    switch (choice) {
    case EncodingChoice::Utf16:
        return kUtf16Caption;
    case EncodingChoice::Cp874:
        return encodingCaption(ReportEncoding::Cp874);
    case EncodingChoice::Utf8:
        return encodingCaption(ReportEncoding::Utf8);
    case EncodingChoice::Automatic:
        break;
    }
    return "Automatic";
}

UnencodableText::UnencodableText(char32_t character, ReportEncoding encoding)
    : std::runtime_error(describe(character) + " cannot occur in a report in "
        + std::string(encodingCaption(encoding)))
    , character_(character)
{
}

std::string encodeText(std::string_view utf8, ReportEncoding encoding)
{
    // Checked whole before anything is decoded, so the loop below meets no bad sequence, and the
    // UTF-8 return hands back valid text.
    if (!isValidUtf8(utf8))
        throw std::invalid_argument("the text is not valid UTF-8");
    if (encoding == ReportEncoding::Utf8)
        return std::string(utf8);
    std::u32string characters;
    for (std::string_view rest = utf8; !rest.empty();) {
        const Utf8Step step = nextUtf8(rest);
        characters.push_back(step.character);
        rest.remove_prefix(step.size);
    }
    return encodeCp874(characters);
}

std::string encodeText(std::u16string_view utf16, ReportEncoding encoding)
{
    std::u32string characters;
    characters.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00
            && utf16[i + 1] <= 0xDFFF) {
            // A surrogate pair becomes one character, and ++i takes its second unit: D83D DE00
            // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            characters.push_back(0x10000 + ((unit - 0xD800) << 10) + (utf16[++i] - 0xDC00u));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Reached by a high surrogate with no low one after it, or a low one on its own.
            throw std::invalid_argument("the text is not valid UTF-16");
        } else {
            characters.push_back(unit);
        }
    }
    if (encoding == ReportEncoding::Cp874)
        return encodeCp874(characters);
    std::string bytes;
    // Three bytes a character is only a first guess; characters past U+FFFF take four, and the
    // string grows for them.
    bytes.reserve(characters.size() * 3);
    for (const char32_t c : characters)
        appendUtf8(bytes, c);
    return bytes;
}

} // namespace pimlai
