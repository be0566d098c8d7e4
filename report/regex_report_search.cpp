/*
 * Runs a regular expression over the lines of a report as they are shown and turns each match back
 * into a place in the file. A line goes from raw bytes to text bytes to repaired UTF-8, where the
 * matching is done; the way back leads from UTF-8 bytes to columns, to characters, to text bytes,
 * to file offsets. Both entry points build a searcher of their own and pass it a visitor, which
 * ends the page by returning false. A stop request makes page() return false as well, so the
 * callers check what their visitor recorded before they take false for a stop.
 */
#include "regex_report_search.h"

#include "compiled_pattern.h"
#include "line_bytes.h"
#include "line_text.h"
#include "page_reader.h"
#include "repair_rule.h"
#include "search_scan.h"
#include "utf8.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace pimlai {

namespace {

using search_detail::findEither;
using search_detail::pageOf;

// A match of a regular expression in a line as shown.
struct RegexHit {
    // Counted in bytes: offsets in the file, and a column and length in the line without its
    // dropped bytes.
    SearchMatch match;
    // Counted in columns of the repaired line, the end being one past the last column matched.
    ShownSpan shown;
};

// Looks for a regular expression line by line, in each line as it is shown: the line as read,
// repaired with `width`, decoded and written as UTF-8.
class RegexSearcher {
public:
    RegexSearcher(const OpenReport& report, const CompiledPattern& regex, CompensationWidth width,
        const SearchControl& control)
        : report_(report)
        , file_(report.path)
        , matcher_(regex)
        , width_(width)
        , control_(control)
    {
    }

    ReportFile& file() noexcept { return file_; }
    bool stopped() const noexcept
    {
        return control_.stop && control_.stop->load(std::memory_order_relaxed);
    }

    // Tells `visit` of every match on the page, in order, with the line as read, until it
    // returns false; false when it did (or the search was stopped).
    template <class Visit> bool page(int page, Visit&& visit)
    {
        if (control_.progress)
            control_.progress(page, report_.pageCount());
        ByteOffset at = report_.textStart(page);
        // The last page has no next start to end at; the form feed or the end of the file ends it
        // below.
        const ByteOffset end = page < report_.pageCount() ? report_.index.pageOffset(page + 1)
                                                          : std::numeric_limits<ByteOffset>::max();
        file_.seek(at);
        std::string raw;
        for (std::int64_t line = 0; at < end; ++line) {
            // Every line: a costly pattern may take a good part of a second over a few.
            if (stopped())
                return false;
            raw.clear();
            bool lineEnd = false;
            bool formFeed = false;
            for (;;) {
                const std::string_view bytes = file_.buffered();
                if (bytes.empty())
                    break;
                const char* stop
                    = findEither(bytes.data(), bytes.data() + bytes.size(), kLineFeed, kFormFeed);
                // The line goes on past what is buffered: keep this part and look at the next one.
                if (!stop) {
                    raw += bytes;
                    file_.consume(bytes.size());
                    continue;
                }
                const auto length = static_cast<std::size_t>(stop - bytes.data());
                raw.append(bytes.data(), length);
                formFeed = static_cast<unsigned char>(*stop) == kFormFeed;
                lineEnd = true;
                file_.consume(length + 1);
                break;
            }
            const ByteOffset lineStart = at;
            // Dropped bytes count here, since offsets are those of the file: "ab\r\n" leaves 3
            // bytes in raw and moves at by 4.
            at += static_cast<ByteOffset>(raw.size()) + (lineEnd ? 1 : 0);
            if (!matchLine(page, line, lineStart, raw, visit))
                return false;
            // On the last page this keeps a blank tail after the form feed from being searched as
            // more lines.
            if (formFeed || !lineEnd)
                break;
        }
        return !stopped();
    }

private:
    template <class Visit>
    bool matchLine(
        int page, std::int64_t line, ByteOffset lineStart, const std::string& raw, Visit& visit)
    {
        text_.clear();
        appendTextBytes(raw, text_);
        const ReportEncoding encoding = report_.inUse.encoding;
        const std::string utf8 = lineToUtf8(compensateLine(text_, width_, encoding), encoding);
        std::size_t begin = 0;
        std::size_t end = 0;
        // The columns are worked out at the first match, so a line without one does not pay for
        // them.
        bool columnsKnown = false;
        const auto find = [&](std::size_t from) {
            try {
                return matcher_.find(utf8, from, begin, end);
            } catch (const PatternLimitError& error) {
                // Lines are counted from 0 here, but the error names them from 1.
                throw SearchLimitError(page, line + 1, error.what());
            }
        };
        // Each search begins where the last match ended, so matches do not overlap. The loop
        // relies on find giving no empty match, which would leave from where it was.
        for (std::size_t from = 0; find(from); from = end) {
            if (!columnsKnown) {
                columnsOfLine(encoding);
                columnsKnown = true;
            }
            const std::int64_t first = unitsIn(std::string_view(utf8).substr(0, begin));
            const std::int64_t last
                = first + unitsIn(std::string_view(utf8).substr(begin, end - begin));
            // The characters of the line as read whose columns the match takes; one that
            // starts in the spaces the repair put in starts with the character after them.
            const auto textAt = [&](std::int64_t column) {
                // Finds the first character at or after the column. With starts_ 0, 1, 4 (two
                // spaces put in before the third character), a match over columns 2 to 5 takes
                // characters 2 up to 3, the third one alone.
                return static_cast<std::size_t>(
                    std::lower_bound(starts_.begin(), starts_.end(), column) - starts_.begin());
            };
            const std::size_t textBegin = std::min(textAt(first), charStarts_.size());
            const std::size_t textEnd
                = std::max(textBegin, std::min(textAt(last), charStarts_.size()));
            const std::size_t byteBegin
                = textBegin < charStarts_.size() ? charStarts_[textBegin] : text_.size();
            const std::size_t byteEnd
                = textEnd < charStarts_.size() ? charStarts_[textEnd] : text_.size();
            RegexHit hit;
            hit.match.offset = lineStart + rawIndex(raw, byteBegin);
            // Measured from the last matched byte, not from the next text byte, so dropped bytes
            // after the match stay out: "bc" in "a\tbc\r" ends at index 4, not 5. A match wholly
            // inside inserted spaces has no bytes and ends where it starts.
            hit.match.endOffset = byteEnd > byteBegin ? lineStart + rawIndex(raw, byteEnd - 1) + 1
                                                      : hit.match.offset;
            hit.match.start = { page, line, static_cast<std::int64_t>(byteBegin) };
            hit.match.length = byteEnd - byteBegin;
            hit.shown = { first, last };
            if (!visit(hit, text_))
                return false;
        }
        return true;
    }

    // Where each character of the line as read starts, in its bytes and in the columns of the
    // line as shown.
    void columnsOfLine(ReportEncoding encoding)
    {
        starts_.clear();
        charStarts_.clear();
        std::int64_t column = 0;
        std::size_t at = 0;
        const auto visit
            = [&](std::size_t inserted, std::string_view bytes, const RepairStep& step) {
                  column += static_cast<std::int64_t>(inserted);
                  starts_.push_back(column);
                  charStarts_.push_back(at);
                  column += step.units;
                  at += bytes.size();
                  return true;
              };
        MarkDebt debt;
        if (encoding == ReportEncoding::Utf8)
            walkRepair<Utf8Steps>(text_, width_, debt, visit);
        else
            walkRepair<Cp874Steps>(text_, width_, debt, visit);
    }

    static std::int64_t unitsIn(std::string_view utf8) noexcept
    {
        std::int64_t units = 0;
        for (const char c : utf8) {
            const auto byte = static_cast<unsigned char>(c);
            // Continuation bytes count 0 and a four-byte character counts 2, as in UTF-16:
            // characters of one, three and four bytes make 1 + 1 + 2 = 4 units.
            units += (byte & 0xC0) != 0x80 ? (byte >= 0xF0 ? 2 : 1) : 0;
        }
        return units;
    }

    // The index in the raw line of its text byte `text` (the raw line holds the dropped bytes).
    static ByteOffset rawIndex(const std::string& raw, std::size_t text) noexcept
    {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (static_cast<unsigned char>(raw[i]) < 0x20)
                continue;
            if (seen++ == text)
                return static_cast<ByteOffset>(i);
        }
        // Reached when `text` is past the last text byte, as for a match with no character after
        // it.
        return static_cast<ByteOffset>(raw.size());
    }

    // The report and the control are held by reference and must outlive the searcher.
    const OpenReport& report_;
    ReportFile file_;
    // A copy of its own: the match data are this search's.
    const CompiledPattern matcher_;
    const CompensationWidth width_;
    const SearchControl& control_;
    // Reused from line to line; the two lists below describe the current line only once
    // columnsOfLine has run for it.
    std::string text_;
    std::vector<std::int64_t> starts_;
    std::vector<std::size_t> charStarts_;
};

} // namespace

namespace search_detail {

SearchResult findRegex(const OpenReport& report, const SearchPattern& pattern, ByteOffset from,
    SearchDirection direction, CompensationWidth width, const SearchControl& control)
{
    SearchResult result;
    const int pages = report.pageCount();
    if (pages == 0)
        return result;
    // The pattern must hold a regular expression: the result is dereferenced unchecked.
    RegexSearcher searcher(report, *pattern.regularExpression(), width, control);
    const int home = pageOf(report.index, from);
    std::optional<RegexHit> found;
    // The first match of a page at or after `from` (forward), or its last one before it.
    const auto look = [&](int page, bool after, bool last) {
        return searcher.page(page, [&](const RegexHit& hit, const std::string&) {
            if ((hit.match.offset >= from) != after)
                return true;
            found = hit;
            // Going on lets each later hit replace the one before, which leaves the last;
            // returning false keeps the first.
            return last;
        });
    };
    bool stopped = false;
    if (direction == SearchDirection::Forward) {
        // The home page is searched in both passes, split at `from`: starting on page 3 of 5,
        // pages 3, 4, 5 are asked for matches at or after it, then 1, 2, 3 for those before it.
        for (int page = home; page <= pages && !found && !stopped; ++page)
            stopped = !look(page, true, false) && !found;
        // page() also returns false when the visitor has its hit, so only false without a hit
        // means stopped.
        for (int page = 1; page <= home && !found && !stopped; ++page) {
            stopped = !look(page, false, false) && !found;
            result.wrapped = true;
        }
    } else {
        for (int page = home; page >= 1 && !found && !stopped; --page)
            stopped = !look(page, false, true) && !found;
        for (int page = pages; page >= home && !found && !stopped; --page) {
            stopped = !look(page, true, true) && !found;
            result.wrapped = true;
        }
    }
    if (!found) {
        // The second pass sets this before it knows whether it will find anything.
        result.wrapped = false;
        result.outcome
            = stopped || searcher.stopped() ? SearchOutcome::Stopped : SearchOutcome::NotFound;
        return result;
    }
    result.outcome = SearchOutcome::Found;
    result.match = found->match;
    result.shown = found->shown;
    return result;
}

FindAllOutcome findAllRegex(const OpenReport& report, const SearchPattern& pattern,
    const std::function<void(FoundMatch&&)>& found, const SearchControl& control,
    const FindAllOptions& options, int firstPage, int lastPage)
{
    RegexSearcher searcher(report, *pattern.regularExpression(), options.width, control);
    std::size_t count = 0;
    bool limitReached = false;
    for (int page = firstPage; page <= lastPage; ++page) {
        const bool goOn = searcher.page(page, [&](const RegexHit& hit, const std::string& line) {
            // Checked before counting, so the limit is reported only when one more match exists:
            // with a limit of 3, exactly 3 matches end as Done.
            if (count == options.limit) {
                limitReached = true;
                return false;
            }
            ++count;
            FoundMatch match;
            match.match = hit.match;
            if (options.lines) {
                // The line comes without its dropped bytes, and the column is an index into just
                // that text.
                match.line = line;
                match.matchBegin = static_cast<std::size_t>(hit.match.start.column);
            } else {
                match.match.start.column = 0;
            }
            found(std::move(match));
            return true;
        });
        // Has to come before the test of goOn, which is false in this case too.
        if (limitReached)
            return FindAllOutcome::LimitReached;
        if (!goOn)
            return FindAllOutcome::Stopped;
    }
    return FindAllOutcome::Done;
}

} // namespace search_detail

} // namespace pimlai
