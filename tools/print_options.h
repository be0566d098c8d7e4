#pragma once

#include "platform/page_layout.h"
#include "printing/print_settings.h"
#include "report/compensation.h"
#include "report/encoding.h"

#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace pimlai {

struct PageRange;

// Print font sizes below kSmallestFontSize are a hair's breadth high: a page of a report would
// need a magnifier. Above kLargestFontSize a single glyph is bigger than any sheet is tall.
inline constexpr double kSmallestFontSize = 2;
inline constexpr double kLargestFontSize = 1000;
// Half the short side of the smallest usual sheet (A6): wider margins leave no room to print.
inline constexpr double kLargestMarginMillimetres = 50;

// The pages asked for on the command line, before the report's page count is known. "all" is
// 1 to kLastPage; a last page past the report's end is cut when the range is resolved.
struct PageSelection {
    static constexpr int kLastPage = std::numeric_limits<int>::max();
    int first = 1;
    int last = kLastPage;
};

// Parses "all", "N" or "F-L" (1 <= F <= L). A last page too large for a page number stands for a
// page past any report's end; a first page that large is refused.
std::optional<PageSelection> parsePageSelection(const QString& text);

// The pages of a report of pageCount pages that the selection covers, or nothing when its first
// page lies past the last one.
std::optional<PageRange> resolvePageSelection(PageSelection selection, int pageCount);

std::optional<CompensationWidth> parseCompensationWidth(const QString& text);

enum class Destination { Printer, Pdf, Text, Export };

// What --export and the options that go with it asked for. The columns, patterns and names are
// checked when the command line is read; a profile only once the export starts.
struct ExportOptions {
    // As given; "-" writes CSV to standard output.
    QString file;
    bool xlsx = false;
    // "auto" or NAME:FROM-TO[:TYPE],...; unset when not given.
    std::optional<QString> columns;
    std::optional<QString> records;
    // NAME=REGEX, in the order given.
    QStringList carried;
    // A file, the name of a saved profile, or "auto"; empty for none.
    QString profile;
    bool byteOrderMark = true;
    // CSV text cells written as they are, a formula's first character included.
    bool csvRaw = false;
    // The pattern of the total lines to check; unset for no check.
    std::optional<QString> checkTotals;
};

struct PrintOptions {
    QString report;
    PageSelection pages;
    Destination destination = Destination::Printer;
    QString pdfFile;
    // Empty for the system's default printer.
    QString printerName;
    QString fontFamily;
    double fontSize = kDefaultPrintPointSize;
    bool landscape = false;
    // Each page as large as it fits on one sheet, instead of in the font size.
    bool fit = false;
    // In millimetres; the printer's unprintable area is never printed on.
    QMarginsF margins { kDefaultMarginMillimetres, kDefaultMarginMillimetres,
        kDefaultMarginMillimetres, kDefaultMarginMillimetres };
    // The PDF's paper; the locale's usual one when not set. A print queue's paper is its own.
    std::optional<QPageSize> paper;
    // The document's name in the PDF and for the print queue; the report's file name when empty.
    QString documentName;
    CompensationWidth width = kCompensationDefault;
    // Detected from the report unless named.
    EncodingChoice encoding = kEncodingChoiceDefault;
    // -c and -e were given (a profile's own values give way to them).
    bool widthGiven = false;
    bool encodingGiven = false;
    ExportOptions exportOptions;
};

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    PrintOptions options;
    // For UsageError: what is wrong, one line.
    QString error;
};

// Nothing when the Perl-compatible pattern compiles, else why not (one line, no full stop).
std::optional<QString> patternError(const QString& pattern);

// Reads the arguments of pimlai-print, the program name first.
CommandLine parseCommandLine(const QStringList& arguments);

// The "Usage: ..." text with every option. Names the program by the running application's first
// argument, so it needs a QCoreApplication.
QString usageText();

} // namespace pimlai
