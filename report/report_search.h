#pragma once

#include "compensation.h"
#include "compiled_pattern.h"
#include "encoding.h"
#include "open_report.h"
#include "page_index.h"
#include "report_file.h"
#include "thai_matching.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pimlai {

// Text that cannot be looked for in a report: a character the report's encoding lacks, a
// control character (no line holds one) or UTF-8 that is not valid. The message says which.
class SearchTextError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A regular expression that reached one of PCRE2's limits on a line (see PatternLimitError): the
// search stops there rather than take the line as holding no match. The message names the line
// and the limit.
class SearchLimitError : public std::runtime_error {
public:
    SearchLimitError(int page, std::int64_t line, const std::string& limit);
    int page() const noexcept { return page_; }
    // 1-based.
    std::int64_t line() const noexcept { return line_; }

private:
    int page_;
    std::int64_t line_;
};

// The text to find, encoded once into the report's encoding, and how it compares: Thai text in
// the one form of thai_matching.h (sara am as nikhahit and sara aa, the marks of a letter in any
// order, Thai digits as ASCII ones), and without match case A to Z and a to z the same. Match case
// is about Latin letters only.
//
// In UTF-8 the report is compared character by character: a match never begins or ends inside a
// character, and never takes in a bad sequence.
class SearchPattern {
public:
    // Throws SearchTextError for a character below U+0020, a lone surrogate, or (in code page
    // 874) a character the code page lacks.
    SearchPattern(
        std::u16string_view text, bool matchCase, ReportEncoding encoding = ReportEncoding::Cp874);
    // The same from UTF-8; also throws SearchTextError for bytes that are not valid UTF-8.
    static SearchPattern fromUtf8(
        std::string_view text, bool matchCase, ReportEncoding encoding = ReportEncoding::Cp874);
    // A regular expression (see CompiledPattern), looked for in the lines as shown. Throws
    // SearchTextError saying why when it does not compile.
    static SearchPattern regex(std::u16string_view text, bool matchCase, ReportEncoding encoding);

    // The encoded text; with match case off, its Latin letters are lower case.
    const std::string& bytes() const noexcept { return bytes_; }
    bool matchCase() const noexcept { return matchCase_; }
    ReportEncoding encoding() const noexcept { return encoding_; }
    // An empty pattern finds nothing.
    bool empty() const noexcept { return bytes_.empty(); }
    // The text as the search compares it.
    const MatchForm& form() const noexcept { return form_; }
    // Set for a regular expression; bytes() is then its UTF-8 text.
    const CompiledPattern* regularExpression() const noexcept { return regex_.get(); }

private:
    SearchPattern() = default;

    std::shared_ptr<const CompiledPattern> regex_;
    std::string bytes_;
    bool matchCase_ = false;
    ReportEncoding encoding_ = ReportEncoding::Cp874;
    MatchForm form_;
};

// A place in the text as the page reader yields it: a line of a page and a byte of that line,
// the line being as read (control bytes dropped) and not yet compensated.
struct TextPosition {
    int page = 1; // 1-based
    std::int64_t line = 0; // 0-based, within the page
    // 0-based, in bytes of the line as read: one byte, one character in code page 874; in UTF-8
    // shownColumns turns bytes into the columns of the line as shown.
    std::int64_t column = 0;
    bool operator==(const TextPosition&) const = default;
};

struct SearchMatch {
    // The file offsets of the match's first byte and just past its last byte. Control bytes the
    // page reader drops (CR, TAB, ...) may stand inside the match, so the span can be longer
    // than the text.
    ByteOffset offset = 0;
    ByteOffset endOffset = 0;
    // Where the match starts in the page's lines; it spans `length` bytes of that line as read,
    // which can differ from the query's length: the report may write its Thai another way.
    // shownColumns maps them onto the line as shown.
    TextPosition start;
    std::size_t length = 0;
};

enum class SearchDirection { Forward, Backward };
enum class SearchOutcome { Found, NotFound, Stopped };

// The columns [first, end) a match takes in its line as shown: see shownColumns.
struct ShownSpan {
    std::int64_t first = 0;
    std::int64_t end = 0;
    bool operator==(const ShownSpan&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const ShownSpan& span)
    {
        return out << '[' << span.first << ", " << span.end << ')';
    }
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::NotFound;
    // Set when outcome is Found.
    std::optional<SearchMatch> match;
    // The match's columns in its line as shown, from the search of an open report. When the
    // file changed under the search and the line no longer holds the match, the columns of the
    // line as read.
    ShownSpan shown;
    // The match was found only after going round the end of the report (forward) or its start
    // (backward).
    bool wrapped = false;
};

// Big enough that the file is read in few calls; a parameter so tests can put block edges
// where they like.
inline constexpr std::size_t kSearchBlockSize = 1024 * 1024;

struct SearchControl {
    // Checked before every block; once true the search ends with SearchOutcome::Stopped.
    const std::atomic<bool>* stop = nullptr;
    // Called before every block with the page the block begins in (ends in, searching
    // backward) and the page count; it runs on the searching thread.
    std::function<void(int page, int pageCount)> progress;
    std::size_t blockSize = kSearchBlockSize;
};

// Finds the pattern in the report, never across a line end, matching the lines as read: the
// control bytes the page reader drops never stop a match. Compensation only inserts spaces, so
// the spaces it would add never stop a match either.
//
// Forward, the first match that starts at or after `from`; backward, the last one that starts
// before it. When there is none on that side, the search goes round the end (or start) of the
// report and looks on the other side, and says so in `wrapped`. So: from the top of page n, pass
// index.pageOffset(n); for the match after a match m, m.offset + 1; for the one before it,
// m.offset.
//
// The report is read in big blocks; only the bytes around a candidate are looked at closely, so
// a search costs little more than reading the file. `index` must be the page index of the file
// as it is now. A UTF-8 pattern never matches the byte order mark of a UTF-8 report, and the
// lines of page 1 start after it (as pageTextOffset says). Throws IoError when the report
// cannot be read.
SearchResult findInReport(const std::string& path, const PageIndex& index,
    const SearchPattern& pattern, ByteOffset from, SearchDirection direction,
    const SearchControl& control = {});
// The same in an open report, the match's columns as shown with `width` in `shown`. The report
// is opened once for all of it.
SearchResult findInReport(const OpenReport& report, const SearchPattern& pattern, ByteOffset from,
    SearchDirection direction, CompensationWidth width, const SearchControl& control = {});

// Find All stops past this many matches and says so.
inline constexpr std::size_t kFindAllLimit = 1'000'000;
// A line longer than this around a match is kept in part for the list of matches.
inline constexpr std::size_t kFoundLineContext = 2048;

// A match of Find All with its line, for a list of them.
struct FoundMatch {
    SearchMatch match;
    // The line as read around the match (all of it unless it is very long: then about
    // kFoundLineContext bytes either side of the match), the match taking bytes
    // [matchBegin, matchBegin + match.length) of it.
    std::string line;
    std::size_t matchBegin = 0;
    // The line begins before the text kept.
    bool lineCut = false;
};

enum class FindAllOutcome { Done, Stopped, LimitReached };

struct FindAllOptions {
    std::size_t limit = kFindAllLimit;
    // Without lines (for a count), FoundMatch::line stays empty and match.start.column 0.
    bool lines = true;
    // The pages searched, first to last (0: the last page of the report).
    int firstPage = 1;
    int lastPage = 0;
    // The repair the lines are shown with, which a regular expression is matched against.
    CompensationWidth width = kCompensationDefault;
};

// Finds every match of the pattern in the report, in report order, reading it once from start to
// end, and tells `found` of each as it is found: the matches F3 goes through, one after another.
// Past options.limit matches it ends with LimitReached, the first limit of them told. Progress
// and stop are as for findInReport; `found` runs on the searching thread. Throws IoError when
// the report cannot be read.
FindAllOutcome findAllInReport(const OpenReport& report, const SearchPattern& pattern,
    const std::function<void(FoundMatch&&)>& found, const SearchControl& control = {},
    const FindAllOptions& options = {});

// Line `line` (0-based) of a page as read, its control bytes dropped: the text a match's columns
// are of. Throws IoError when the report cannot be read, std::out_of_range for no such page.
std::string lineAsRead(const OpenReport& report, int page, std::int64_t line);

// The position of a file offset in the text, and back. An offset on a dropped control byte or a
// line end maps to the column of the next text byte of its line. A position past the end of its
// line maps to that line's end, past the last line of its page to the page's end. Both read
// the page up to the place. Page 1 starts past a byte order mark that inUse names. Throw
// IoError when the report cannot be read, std::out_of_range for a page past the last.
TextPosition textPosition(const std::string& path, const PageIndex& index, ByteOffset offset,
    const EncodingInUse& inUse = {});
ByteOffset textOffset(const std::string& path, const PageIndex& index, const TextPosition& position,
    const EncodingInUse& inUse = {});

// The columns [first, end) of a line as shown (compensated with `width`, then decoded, one
// column to each UTF-16 unit) that bytes [begin, end) of the line as read take: with the spaces
// compensation adds within them, and without those it adds before them. `line` holds the line
// as read at least up to byteEnd. In code page 874 a byte is a column before compensation; in
// UTF-8 a character (a bad sequence being one) is.
ShownSpan shownColumns(std::string_view line, std::size_t byteBegin, std::size_t byteEnd,
    CompensationWidth width, ReportEncoding encoding);

} // namespace pimlai
