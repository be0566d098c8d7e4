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
std::optional<QString> applyJobOptions(const char* jobOptions, PrintOptions& options);

// What a document is when its first bytes show it cannot be a text report ("a PDF document",
// "a PNG image", ...), or nothing when it may be one.
std::optional<QString> nonTextKind(std::string_view head);

} // namespace pimlai
