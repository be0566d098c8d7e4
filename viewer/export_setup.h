#pragma once

#include "export/export_profile.h"
#include "export/report_mining.h"
#include "report/column_cut.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace pimlai {

// What the Export to Spreadsheet dialog exports, as text a person edits: the columns, the
// pattern of the lines that are rows (none: the lines shaped like the rows columns were found
// from), and the headings carried down. The same settings a profile holds, made into a plan the
// way pimlai-print makes it, so both cut the same rows.
struct ExportSetup {
    std::vector<ColumnRange> columns;
    std::string records;
    std::string rowShape;
    std::vector<std::pair<std::string, std::string>> carried; // name, pattern
    // The columns were found from the report (columns=auto) and not changed since.
    bool autoColumns = false;
};

// The columns and rows found from the report's first lines (kColumnSampleLines of them), as
// pimlai-print finds them with no --columns; nothing when no lines look alike.
std::optional<ExportSetup> guessedSetup(std::span<const std::string> sample);

// A profile's settings; for its columns=auto (or none) the columns guessed from the report
// (guessedSetup). Nothing when it needs them and there are none.
std::optional<ExportSetup> profileSetup(
    const ExportProfile& profile, const std::optional<ExportSetup>& guessed);

// The plan mineReport follows, with patterns of its own (a plan is for one thread). Throws
// PatternError for a pattern that does not compile, or a carry pattern without a group.
MiningPlan miningPlan(const ExportSetup& setup);

// The text of a profile file for the setup and the match= pattern; the columns are written as
// they are unless they were found by themselves. A name holding a comma or a colon, which
// columns= cannot say, has them as spaces.
std::string profileText(const ExportSetup& setup, const std::string& match);

} // namespace pimlai
