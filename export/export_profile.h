#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pimlai {

// What is wrong with a profile: the file, the key (empty for a line that is no key=value) and why.
class ProfileError : public std::runtime_error {
public:
    ProfileError(std::string file, std::string key, std::string why);
    const std::string& file() const noexcept { return file_; }
    const std::string& key() const noexcept { return key_; }
    const std::string& why() const noexcept { return why_; }

private:
    std::string file_;
    std::string key_;
    std::string why_;
};

// The export settings of one kind of report, as a person writes them in a text file:
//
//     # General ledger of the branch system
//     match=^GENERAL LEDGER
//     columns=code:1-5:text,name:9-38,date:41-50:date,debit:53-66:number
//     records=^\d{5}
//     carry.branch=^สาขา: (.+)$
//     compensation=2
//     encoding=cp874
//
// One key=value a line; blank lines and lines starting with # or ; are skipped, and so is a
// [section] line. Spaces around the key and the value are dropped; a value in double quotes
// keeps the spaces inside them, and a value that opens a quote must close it. A UTF-8 byte order
// mark at the start is skipped. Every key is optional.
struct ExportProfile {
    std::string file;
    std::optional<std::string> columns;
    std::optional<std::string> records;
    std::vector<std::pair<std::string, std::string>> carried; // name, pattern, in file order
    std::optional<std::string> compensation;
    std::optional<std::string> encoding;
    std::optional<std::string> match;
    // check-totals=REGEX, or empty for the usual total lines (kDefaultTotalsPattern).
    std::optional<std::string> checkTotals;
};

// A profile is a few lines; a larger file is no profile, and reading it would only fill memory.
inline constexpr std::size_t kLargestProfileFile = 1024 * 1024;

// Reads and checks a profile file: the keys, the columns and every pattern (a carry pattern must
// have a group). compensation and encoding are checked by the caller, which knows their values.
// Only a regular file (or a link to one) of at most kLargestProfileFile bytes is read, as
// readSmallFile reads it. Throws ProfileError, and IoError when the file cannot be read or is
// not such a file.
ExportProfile readExportProfile(const std::string& file);

// The lines of page 1 a profile's match= is tried on.
inline constexpr std::size_t kProfileMatchLines = 10;

// True when the profile has a match= and it fits one of the lines (the first kProfileMatchLines
// repaired lines of page 1). Throws MiningPatternLimit when match= reaches a limit of PCRE2's.
bool profileFits(const ExportProfile& profile, std::span<const std::string> firstLines);

} // namespace pimlai
