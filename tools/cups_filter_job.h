#pragma once

#include "tools/print_options.h"

#include <QString>

#include <optional>
#include <string_view>

namespace pimlai {

// Sets the print options from a CUPS job's options, the text a filter gets as its fifth
// argument: the orientation, the pages, the paper, its margins, fit to page and PIMLAI's own
// pimlai-compensation, pimlai-encoding, pimlai-font and pimlai-size. The rest (copies, finishing,
// the printer's own) is left to the filters after this one. Returns the message naming the first
// option whose value cannot be honoured, so that the job fails rather than print wrongly.
//
// CUPS's pdftopdf, which comes after this filter in most queues, selects the sheets page-ranges
// names among the PDF's pages itself. When it does, the range is only checked here and the
// report printed from its first page to the last page named (a report page takes one sheet or
// more, so the sheets it keeps lie within); selecting the pages here too would select twice.
enum class PageRangesBy { ThisFilter, FollowingFilter };
std::optional<QString> applyJobOptions(
    const char* jobOptions, PageRangesBy rangesBy, PrintOptions& options);

// Whether pdftopdf comes after this filter in the job, from what CUPS tells a filter: its input
// type (CONTENT_TYPE), the type the job ends in (FINAL_CONTENT_TYPE) and the queue's PPD file.
// A queue's PPD may name this filter as its last for a type ("*cupsFilter2: "text/plain
// application/pdf 0 pimlai-texttopdf""), and cupsfilter may ask for its PDF alone.
PageRangesBy pageRangesBy(const char* contentType, const char* finalContentType, const char* ppd);

// What a document is when its first bytes show it cannot be a text report ("a PDF document",
// "a PNG image", ...), or nothing when it may be one.
std::optional<QString> nonTextKind(std::string_view head);

} // namespace pimlai
