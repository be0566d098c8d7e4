#pragma once

#include "page_index.h"
#include "report_file.h"
#include "utf16.h"
#include "utf16_copy.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pimlai {

// How the text bytes of a report are read. Pages and lines are found the same way in both: the
// bytes below 0x20 never occur inside a UTF-8 character. A UTF-16 report is read as UTF-8, through
// a UTF-8 copy of it (see setUtf16Reading).
enum class ReportEncoding { Cp874, Utf8 };

// What the user asks for: the encoding detected from the report, or one of the three.
enum class EncodingChoice { Automatic, Cp874, Utf8, Utf16 };
inline constexpr EncodingChoice kEncodingChoiceDefault = EncodingChoice::Automatic;

// Detection looks no further than this into a report.
inline constexpr std::size_t kEncodingSampleSize = 64 * 1024;

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The encoding of a report from its first kEncodingSampleSize bytes (all of a smaller report).
// UTF-16 is told by its byte order mark alone, and is not an answer here: see resolveEncoding.
// UTF-8 when the sample starts with a UTF-8 byte order mark, or when it is valid UTF-8 (a
// character cut by the sample's end allowed) and holds a Thai character (U+0E00 to U+0E7F) or
// no byte above 0x7F at all. Anything else is code page 874, which has no invalid bytes.
ReportEncoding detectEncoding(std::string_view sample) noexcept;

// The encoding a report is read in, and how many bytes of a byte order mark come before the
// text of page 1: readers of page 1 start that far past its offset, so the mark is never shown.
// Only a report read as UTF-8 has a mark; in code page 874 the same bytes are text. A UTF-16
// report is read as UTF-8 through its copy, where its mark, if it has one, is the UTF-8 one.
struct EncodingInUse {
    EncodingInUse() = default;
    // Implicit, so the two values of a report read as it is are written { encoding, mark }.
    EncodingInUse(ReportEncoding encoding, std::size_t byteOrderMarkSize = 0,
        std::optional<Utf16Order> utf16 = std::nullopt) noexcept
        : encoding(encoding)
        , byteOrderMarkSize(byteOrderMarkSize)
        , utf16(utf16)
    {
    }

    ReportEncoding encoding = ReportEncoding::Cp874;
    std::size_t byteOrderMarkSize = 0;
    // The order of a UTF-16 report's own bytes; nothing for a report read as it is.
    std::optional<Utf16Order> utf16;
    bool operator==(const EncodingInUse&) const = default;
};

// Where the text of a page begins: at the page's offset, past the byte order mark on page 1.
// Throws std::out_of_range for a page past the last, as PageIndex::pageOffset does.
ByteOffset pageTextOffset(const PageIndex& index, int page, const EncodingInUse& inUse);

// The choice resolved against the start of a report (as for detectEncoding): Automatic takes a
// report that starts with a UTF-16 byte order mark as UTF-16, and UTF-16 without a mark is in
// the order guessUtf16Order finds.
EncodingInUse resolveEncoding(EncodingChoice choice, std::string_view sample) noexcept;

// How a choice reads a name: UTF-16 always, code page 874 and UTF-8 never, Automatic by the mark.
Utf16Reading utf16ReadingFor(EncodingChoice choice) noexcept;

// Sets the name to be read as the choice says from now on (setUtf16Reading), so every ReportFile
// opened on it afterwards reads the same bytes, then reads as much of the start of the report as
// the choice needs and resolves it. Pages found before a change to or from UTF-16 lie elsewhere
// in the bytes now read: scan again. Throws IoError when the report cannot be read.
EncodingInUse reportEncoding(const std::string& path, EncodingChoice choice);

// The names of the command line, "auto", "cp874", "utf-8" (also "utf8") and "utf-16" (also
// "utf16"), in any letter case; nothing for any other name.
std::optional<EncodingChoice> parseEncodingChoice(std::string_view name) noexcept;
std::string_view encodingChoiceName(EncodingChoice choice) noexcept;

// What the program calls each: "Automatic", "Thai (TIS-620 / Windows-874)", "Unicode (UTF-8)",
// "Unicode (UTF-16)".
std::string_view encodingCaption(ReportEncoding encoding) noexcept;
std::string_view encodingCaption(const EncodingInUse& inUse) noexcept;
std::string_view encodingChoiceCaption(EncodingChoice choice) noexcept;

// A character that the report's encoding cannot hold, so no report in it can contain the text.
class UnencodableText : public std::runtime_error {
public:
    UnencodableText(char32_t character, ReportEncoding encoding);
    char32_t character() const noexcept { return character_; }

private:
    char32_t character_;
};

// Typed text (a search, say) as the bytes it has in a report of the given encoding: UTF-8 as it
// is, code page 874 one byte a character. Throws UnencodableText for the first character that
// code page 874 lacks, and std::invalid_argument for text that is not valid UTF-8 or UTF-16.
std::string encodeText(std::string_view utf8, ReportEncoding encoding);
std::string encodeText(std::u16string_view utf16, ReportEncoding encoding);

} // namespace pimlai
