/*
 * Turns a profile's text into checked settings, and tells by a report's first lines whether a
 * profile belongs to it. readExportProfile takes the whole file into memory, walks it line by line
 * and tests a setting as it meets it, so the first mistake ends the reading with a ProfileError.
 * Patterns are compiled there just to prove them and are kept as text; profileFits compiles match=
 * again for its own use.
 */
#include "export_profile.h"

#include "export/report_mining.h"
#include "report/column_cut.h"
#include "report/compiled_pattern.h"
#include "report/io_error.h"
#include "report/small_file.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace pimlai {

namespace {

// Dropping \r lets a file with Windows line ends read like any other, since lines are split at \n
// alone.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

constexpr char kCarryPrefix[] = "carry.";

} // namespace

// The base is built first, from copies, so the moves after it find the three strings still whole.
ProfileError::ProfileError(std::string file, std::string key, std::string why)
    : std::runtime_error(file + ": " + key + ": " + why)
    , file_(std::move(file))
    , key_(std::move(key))
    , why_(std::move(why))
{
}

ExportProfile readExportProfile(const std::string& file)
{
    const SmallFile read = readSmallFile(file, kLargestProfileFile);
    switch (read.state) {
    case SmallFile::State::Read:
        break;
    case SmallFile::State::Missing:
    case SmallFile::State::Unreadable:
        throw IoError::fromErrno(file, read.error != 0 ? read.error : ENOENT);
    case SmallFile::State::NotRegular:
        throw IoError(file, "not a regular file");
    case SmallFile::State::TooLarge:
        throw IoError(file, "larger than 1 MiB");
    }
    std::string_view rest = read.bytes;
    // Windows' Notepad starts a UTF-8 file with a byte order mark.
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);
    ExportProfile profile;
    profile.file = file;
    std::set<std::string> seen;
    // Skipped lines are counted too, so the number in a message is the one an editor shows.
    for (int number = 1; !rest.empty(); ++number) {
        // Without a final \n find() gives npos; the clamp makes the last line run to the end, and
        // the one below keeps remove_prefix in range.
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string line(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == '#' || text.front() == ';'
            || (text.front() == '[' && text.back() == ']'))
            continue;
        // Only the first = divides, so a pattern may hold one: records=^A=B has the value ^A=B.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            throw ProfileError(
                file, "line " + std::to_string(number), "not key=value: \"" + text + "\"");
        const std::string key = trimmed(text.substr(0, equals));
        std::string value = trimmed(text.substr(equals + 1));
        if (!value.empty() && value.front() == '"') {
            // A lone quote is both first and last character, hence the size test.
            if (value.size() < 2 || value.back() != '"')
                throw ProfileError(file, "line " + std::to_string(number),
                    key + ": the value's closing quote is missing");
            value = value.substr(1, value.size() - 2);
        }
        if (!seen.insert(key).second)
            throw ProfileError(file, key, "given twice");

        if (key == "columns") {
            std::string error;
            if (value != "auto" && !parseColumnRanges(value, error))
                throw ProfileError(file, key, error);
            profile.columns = value;
        } else if (key == "records" || key == "match") {
            try {
                CompiledPattern pattern(value);
            } catch (const PatternError& error) {
                throw ProfileError(file, key, error.what());
            }
            (key == "records" ? profile.records : profile.match) = value;
        } else if (key.starts_with(kCarryPrefix)) {
            // sizeof counts the closing NUL of kCarryPrefix, so 6 characters are cut:
            // "carry.branch" leaves "branch".
            const std::string name = trimmed(key.substr(sizeof kCarryPrefix - 1));
            if (name.empty())
                throw ProfileError(file, key, "the column has no name");
            try {
                // The first group is what a carried column takes its value from. The ProfileError
                // thrown here is no PatternError, so the handler below lets it through.
                if (CompiledPattern(value).groupCount() < 1)
                    throw ProfileError(file, key, "the pattern has no group ( ) to carry");
            } catch (const PatternError& error) {
                throw ProfileError(file, key, error.what());
            }
            profile.carried.emplace_back(name, value);
        } else if (key == "check-totals") {
            try {
                // Empty is kept as given, not compiled: it asks for the usual total lines, while
                // an absent key leaves checkTotals unset.
                if (!value.empty())
                    CompiledPattern pattern(value);
            } catch (const PatternError& error) {
                throw ProfileError(file, key, error.what());
            }
            profile.checkTotals = value;
        } else if (key == "compensation") {
            profile.compensation = value;
        } else if (key == "encoding") {
            profile.encoding = value;
        } else {
            throw ProfileError(file, key,
                "unknown key (known: columns, records, carry.NAME, check-totals, compensation, "
                "encoding, match)");
        }
    }
    return profile;
}

bool profileFits(const ExportProfile& profile, std::span<const std::string> firstLines)
{
    if (!profile.match)
        return false;
    const CompiledPattern match(*profile.match);
    for (std::size_t i = 0; i < firstLines.size(); ++i) {
        try {
            if (match.matches(firstLines[i]))
                return true;
        } catch (const PatternLimitError& error) {
            throw MiningPatternLimit("match", 1, static_cast<std::int64_t>(i + 1), error.what());
        }
    }
    return false;
}

} // namespace pimlai
