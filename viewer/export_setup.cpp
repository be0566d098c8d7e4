/*
 * Turns export settings between the forms they take: guessed from sample lines, read from a
 * profile, compiled into a mining plan and written as profile text. ExportSetup is the common
 * form, with patterns kept as text, so it can be copied and edited freely; miningPlan compiles
 * them anew on each call. autoColumns decides whether profileText writes columns=auto or the
 * ranges themselves.
 */
#include "export_setup.h"

#include "report/column_guess.h"
#include "report/compiled_pattern.h"

#include <algorithm>

namespace pimlai {

namespace {

// A value as readExportProfile reads it back: quoted when spaces at its ends, or quotes, would
// be lost.
std::string profileValue(const std::string& value)
{
    // A value " TOTAL" is written with quotes around it, while "TOTAL" stays bare. One that starts
    // with a quote is wrapped in a second pair, and an empty value gets none.
    const bool quote = !value.empty()
        && (value.front() == ' ' || value.back() == ' ' || value.front() == '"'
            || value.front() == '\t' || value.back() == '\t');
    return quote ? '"' + value + '"' : value;
}

} // namespace

std::optional<ExportSetup> guessedSetup(std::span<const std::string> sample)
{
    std::optional<GuessedColumns> guess = guessColumns(sample);
    if (!guess)
        return std::nullopt;
    ExportSetup setup;
    setup.columns = std::move(guess->columns);
    setup.rowShape = std::move(guess->rowShape);
    setup.autoColumns = true;
    return setup;
}

std::optional<ExportSetup> profileSetup(
    const ExportProfile& profile, const std::optional<ExportSetup>& guessed)
{
    ExportSetup setup;
    // Columns of its own need no guess, and leave rowShape empty and autoColumns false. Otherwise
    // the whole guess is copied, with its row shape and its autoColumns flag.
    if (profile.columns && *profile.columns != "auto") {
        std::string error;
        // readExportProfile has checked them.
        setup.columns = parseColumnRanges(*profile.columns, error).value_or(setup.columns);
    } else {
        if (!guessed)
            return std::nullopt;
        setup = *guessed;
    }
    // Set after the copy, so records and headings come from the profile in both cases; a profile
    // without records= leaves the rows to the guessed shape.
    setup.records = profile.records.value_or(std::string());
    setup.carried = profile.carried;
    return setup;
}

MiningPlan miningPlan(const ExportSetup& setup)
{
    MiningPlan plan;
    plan.columns = setup.columns;
    plan.rowShape = setup.rowShape;
    // An empty records pattern is left unset rather than compiled, since an empty pattern would
    // match every line.
    if (!setup.records.empty())
        plan.records = std::make_shared<CompiledPattern>(setup.records);
    for (const auto& [name, pattern] : setup.carried) {
        auto compiled = std::make_shared<CompiledPattern>(pattern);
        if (compiled->groupCount() < 1)
            throw PatternError("the pattern has no group ( ) to carry");
        plan.carried.push_back({ name, std::move(compiled) });
    }
    return plan;
}

std::string profileText(const ExportSetup& setup, const std::string& match)
{
    std::string text = "# Export to Spreadsheet profile\n";
    if (!match.empty())
        text += "match=" + profileValue(match) + "\n";
    if (setup.autoColumns) {
        text += "columns=auto\n";
    } else {
        text += "columns=";
        for (std::size_t i = 0; i < setup.columns.size(); ++i) {
            const ColumnRange& column = setup.columns[i];
            std::string name = column.name;
            // Comma and colon separate the parts of columns=. A column "Qty,Net" from 5 to 12 is
            // written as "Qty Net:5-12:" and its type, and a comma stands before each column but
            // the first.
            std::replace_if(
                name.begin(), name.end(), [](char c) { return c == ',' || c == ':'; }, ' ');
            text += (i ? "," : "") + name + ':' + std::to_string(column.first) + '-'
                + std::to_string(column.last) + ':' + columnTypeName(column.type);
        }
        text += "\n";
    }
    if (!setup.records.empty())
        text += "records=" + profileValue(setup.records) + "\n";
    for (const auto& [name, pattern] : setup.carried)
        text += "carry." + name + "=" + profileValue(pattern) + "\n";
    return text;
}

} // namespace pimlai
