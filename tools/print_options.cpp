/*
 * Turns the argument list of pimlai-print into a CommandLine: an action with its settings, or a
 * usage error with a message to show. Options holds the option definitions and registers them with
 * a Qt parser, for parsing and for the help text alike. parseCommandLine then reads the parsed
 * values in a fixed order and returns at the first fault, handing the --export group to
 * readExportOptions. The report itself is not opened here, so pages are only checked for form;
 * resolvePageSelection fits them to the report later, once its page count is known.
 */
#include "print_options.h"

#include "export/report_mining.h"
#include "platform/native_name.h"
#include "platform/thai_fonts.h"
#include "printing/print_job.h"
#include "report/column_cut.h"
#include "report/compiled_pattern.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pimlai {

namespace {

// Words a parseColumnRanges failure as a fragment with no option name or final full stop, since
// readExportOptions sets it into "--columns: %1.". What subject holds depends on the kind: a
// column name, a range, a type or the whole faulty piece.
QString columnRangesMessage(const ColumnRangesError& error)
{
    const QString subject = escapedName(QString::fromStdString(error.subject));
    const QString column = escapedName(QString::fromStdString(error.column));
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later. Overlap leaves the switch and gets its message from the last return, which also
    // gives every path a value.
    switch (error.kind) {
    case ColumnRangesError::Kind::EmptyName:
        return QCoreApplication::translate("PrintOptions", "a column has an empty name in \"%1\"")
            .arg(subject);
    case ColumnRangesError::Kind::BadRange:
        // Both texts go into one arg() call, so a "%2" typed by the user inside the range is shown
        // as it is. With two chained calls the second would replace it.
        return QCoreApplication::translate(
            "PrintOptions", "bad range \"%1\" for \"%2\": give FROM-TO with 1 <= FROM <= TO")
            .arg(subject, column);
    case ColumnRangesError::Kind::BadType:
        return QCoreApplication::translate(
            "PrintOptions", "bad type \"%1\" for \"%2\": give text, number or date")
            .arg(subject, column);
    case ColumnRangesError::Kind::NameTwice:
        return QCoreApplication::translate("PrintOptions", "the name \"%1\" is given twice")
            .arg(subject);
    case ColumnRangesError::Kind::Overlap:
        break;
    }
    return QCoreApplication::translate("PrintOptions", "the ranges %1 and %2 overlap")
        .arg(subject, column);
}

// The descriptions are translated as the object is built, so an Options made before
// installTranslations carries the source text. Build a new one for each use instead of keeping one
// in a static.
struct Options {
    QCommandLineOption help { { QStringLiteral("h"), QStringLiteral("help") },
        QCoreApplication::translate("PrintOptions", "Show this help and exit.") };
    QCommandLineOption version { { QStringLiteral("v"), QStringLiteral("version") },
        QCoreApplication::translate("PrintOptions", "Show the version and exit.") };
    // The last argument, the value name, is what makes the parser expect a value after an option.
    // Options without one, such as landscape, are plain flags.
    QCommandLineOption pages { { QStringLiteral("p"), QStringLiteral("pages") },
        QCoreApplication::translate(
            "PrintOptions", "all (default), N, or F-L; L past the last page is cut to it."),
        QStringLiteral("RANGE") };
    QCommandLineOption output { { QStringLiteral("o"), QStringLiteral("output") },
        QCoreApplication::translate("PrintOptions",
            "Write a PDF file instead of printing: written whole or not at all, a link "
            "followed to the file it names, a device or FIFO written as a stream; - "
            "writes to standard output."),
        QStringLiteral("FILE.pdf") };
    QCommandLineOption printer { { QStringLiteral("P"), QStringLiteral("printer") },
        QCoreApplication::translate(
            "PrintOptions", "Print queue (default: the system's default printer)."),
        QStringLiteral("NAME") };
    QCommandLineOption font { { QStringLiteral("f"), QStringLiteral("font") },
        QCoreApplication::translate("PrintOptions", "Print font family (default \"%1\").")
            .arg(kThaiFontFamily),
        QStringLiteral("FAMILY") };
    // The limits come from the constants parseCommandLine checks against, so the help cannot
    // disagree with what is accepted.
    QCommandLineOption size { { QStringLiteral("s"), QStringLiteral("size") },
        QCoreApplication::translate(
            "PrintOptions", "Print font size in points, %1 to %2 (default %3).")
            .arg(kSmallestFontSize)
            .arg(kLargestFontSize)
            .arg(kDefaultPrintPointSize),
        QStringLiteral("POINTS") };
    QCommandLineOption landscape { { QStringLiteral("l"), QStringLiteral("landscape") },
        QCoreApplication::translate("PrintOptions", "Landscape orientation (default portrait).") };
    QCommandLineOption fit { QStringLiteral("fit"),
        QCoreApplication::translate(
            "PrintOptions", "Print each page on one sheet as large as it fits (at most %1 pt).")
            .arg(kLargestFitPointSize) };
    QCommandLineOption margins { QStringLiteral("margins"),
        QCoreApplication::translate(
            "PrintOptions", "Margin on every side of the sheet, in millimetres (default %1).")
            .arg(kDefaultMarginMillimetres),
        QStringLiteral("MM") };
    QCommandLineOption compensation { { QStringLiteral("c"), QStringLiteral("compensation") },
        QCoreApplication::translate(
            "PrintOptions", "Spaces that mark a column gap: none, 1, 2 or 3 (default 2)."),
        QStringLiteral("WIDTH") };
    QCommandLineOption text { { QStringLiteral("t"), QStringLiteral("text") },
        QCoreApplication::translate("PrintOptions",
            "Write the text stream to standard output (UTF-8) instead of printing.") };
    QCommandLineOption encoding { { QStringLiteral("e"), QStringLiteral("encoding") },
        QCoreApplication::translate("PrintOptions",
            "The report's encoding: auto (default: UTF-16 when it starts with a UTF-16 byte "
            "order mark, UTF-8 when it reads as UTF-8, else code page 874), cp874, utf-8 or "
            "utf-16."),
        QStringLiteral("NAME") };

    QCommandLineOption exportTo { QStringLiteral("export"),
        QCoreApplication::translate("PrintOptions",
            "Write the report's columns as a spreadsheet instead of printing: FILE.xlsx or "
            "FILE.csv (the extension says which), - for CSV on standard output. Written whole "
            "or not at all."),
        QStringLiteral("FILE") };
    QCommandLineOption columns { QStringLiteral("columns"),
        QCoreApplication::translate("PrintOptions",
            "The columns to export: NAME:FROM-TO[:TYPE],... in display columns of the repaired "
            "line (1-based; a Thai mark takes none), TYPE text, number or date; or auto "
            "(default): found from the lines that look alike most often, named from the "
            "heading above them."),
        QStringLiteral("SPEC") };
    QCommandLineOption records { QStringLiteral("records"),
        QCoreApplication::translate("PrintOptions",
            "Export only the lines this Perl-compatible pattern matches (on the repaired line; "
            "default with auto columns: the lines of the most common shape)."),
        QStringLiteral("REGEX") };
    QCommandLineOption carry { QStringLiteral("carry"),
        QCoreApplication::translate("PrintOptions",
            "Add column NAME to every row: the first group of the last line that matched "
            "REGEX, on this page or before. May be given more than once."),
        QStringLiteral("NAME=REGEX") };
    QCommandLineOption profile { QStringLiteral("profile"),
        QCoreApplication::translate("PrintOptions",
            "Export settings from a profile file, from a saved profile "
            "(~/.config/pimlai/profiles/NAME.ini), or auto: the first saved profile whose "
            "match= fits the first lines of page 1."),
        QStringLiteral("FILE|NAME|auto") };
    QCommandLineOption noBom { QStringLiteral("no-bom"),
        QCoreApplication::translate(
            "PrintOptions", "Leave the byte order mark out of a CSV export.") };
    QCommandLineOption csvRaw { QStringLiteral("csv-raw"),
        QCoreApplication::translate("PrintOptions",
            "Write CSV text cells as they are. By default a text cell starting with =, +, -, @, "
            "a tab or a carriage return gets an apostrophe before it, so that a spreadsheet "
            "opening the file does not take it for a formula; number and date cells are never "
            "changed.") };

    // The help lists this option as a flag with no value, so its description opens with the full
    // form to show that a pattern may follow.
    QCommandLineOption checkTotals { QStringLiteral("check-totals"),
        QCoreApplication::translate("PrintOptions",
            "--check-totals[=REGEX]: check each figure of the lines REGEX matches (by default "
            "those starting with รวม, ยอดรวม, รวมทั้งสิ้น, Total, Sub-total or Grand total) "
            "against the sum of its number column's rows since the last total line of the same "
            "label; exit 1 when one differs (the file is still written).") };
    // --check-totals=REGEX, which the parser cannot take for an option that may go without a
    // value, comes to it as this.
    QCommandLineOption checkTotalsPattern { QStringLiteral("check-totals-pattern"), QString(),
        QStringLiteral("REGEX") };

    // Used both for parsing and for usageText, so an option added as a member must also be
    // registered here, or it is neither recognised nor listed in the help.
    void addTo(QCommandLineParser& parser) const
    {
        // Short options may be run together: "-lc3" is read as -l and -c with the value 3. It also
        // means a long option needs both dashes, as "-export" is read as -e with the value
        // "xport".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        // Options are recognised after the report name too, so "report.txt -l" is the same as "-l
        // report.txt".
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        parser.addOptions({ help, version, pages, output, printer, font, size, landscape, fit,
            margins, compensation, text, encoding, exportTo, columns, records, carry, profile,
            noBom, csvRaw, checkTotals });
        // The flag is set on a copy because this method is const. Looking the option up through
        // the member still works, since the parser finds options by name.
        QCommandLineOption hidden = checkTotalsPattern;
        hidden.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(hidden);
        parser.addPositionalArgument(QStringLiteral("REPORT"),
            QCoreApplication::translate("PrintOptions", "The report file."));
    }
};

// Takes "7" and "2-5" but not "-5", "2-" or text with spaces. It checks the form only: "0" and
// "5-2" match and are refused by parsePageSelection. Group 2 stays uncaptured for a single page.
const QRegularExpression& pageRangeForm()
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+)(?:-([0-9]+))?$"));
    return form;
}

// A page number, or nothing for one too large to be a page number at all.
std::optional<int> pageNumber(const QString& digits)
{
    bool ok = false;
    // The digits are read as 64-bit and compared before the cast, so a number that fits 64 bits
    // but not a page number is refused, not wrapped into a wrong page. More digits than 64 bits
    // can hold clear ok.
    const qulonglong n = digits.toULongLong(&ok);
    if (!ok || n > static_cast<qulonglong>(PageSelection::kLastPage))
        return std::nullopt;
    return static_cast<int>(n);
}

// Starts from a new CommandLine, so settings read before the fault was found are not passed on
// with the error.
CommandLine usageError(QString error)
{
    CommandLine result;
    result.action = CommandLine::Action::UsageError;
    result.error = std::move(error);
    return result;
}

// The option names that mean something only with --export, the first one given.
const QString* firstExportOnly(const QCommandLineParser& parser, const Options& o)
{
    // The two arrays run in parallel: an entry added to one needs its partner at the same place in
    // the other. Their order, not that of the command line, decides which name is reported. The
    // hidden pattern option is listed under --check-totals, the name the user typed. The names are
    // static because a pointer to one is returned.
    static const QString names[]
        = { QStringLiteral("--columns"), QStringLiteral("--records"), QStringLiteral("--carry"),
              QStringLiteral("--profile"), QStringLiteral("--no-bom"), QStringLiteral("--csv-raw"),
              QStringLiteral("--check-totals"), QStringLiteral("--check-totals") };
    const QCommandLineOption* options[] = { &o.columns, &o.records, &o.carry, &o.profile, &o.noBom,
        &o.csvRaw, &o.checkTotals, &o.checkTotalsPattern };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (parser.isSet(*options[i]))
            return &names[i];
    }
    return nullptr;
}

// Fills out from the options that go with --export and returns the message of the first fault, or
// nothing when all are good. After a fault out is only partly filled; parseCommandLine then
// returns a usageError and drops it.
std::optional<QString> readExportOptions(
    const QCommandLineParser& parser, const Options& o, ExportOptions& out)
{
    out.file = parser.value(o.exportTo);
    // For a name with no dot, section() gives back the whole name, so a file called just "csv"
    // would look like one with that extension. The contains() tests below rule that out. Lower
    // case lets "SALES.XLSX" pass, while "sales.csv.bak" has the suffix "bak" and is refused.
    const QString suffix = out.file.section(QLatin1Char('.'), -1).toLower();
    if (out.file == QLatin1String("-")) {
        out.xlsx = false;
    } else if (out.file.contains(QLatin1Char('.')) && suffix == QLatin1String("xlsx")) {
        out.xlsx = true;
    } else if (out.file.contains(QLatin1Char('.')) && suffix == QLatin1String("csv")) {
        out.xlsx = false;
    } else {
        return QCoreApplication::translate("PrintOptions",
            "--export: give a file ending in .xlsx or .csv, or - for CSV on standard output, "
            "not \"%1\".")
            .arg(escapedName(out.file));
    }
    // Refused rather than ignored, as with --csv-raw below. Both tests need out.xlsx, so they must
    // come after the file name has been read.
    if (parser.isSet(o.noBom) && out.xlsx)
        return QCoreApplication::translate("PrintOptions", "--no-bom is only for a CSV export.");
    out.byteOrderMark = !parser.isSet(o.noBom);
    if (parser.isSet(o.csvRaw) && out.xlsx)
        return QCoreApplication::translate(
            "PrintOptions", "--csv-raw is only for a CSV export: XLSX keeps text as text.");
    out.csvRaw = parser.isSet(o.csvRaw);

    // The specification is parsed here only to find mistakes before any work starts; the text is
    // what is kept. The word auto is let through before parsing and must be in lower case. Without
    // the option, columns is left unset, which differs from an explicit auto.
    if (parser.isSet(o.columns)) {
        out.columns = parser.value(o.columns);
        ColumnRangesError error;
        if (*out.columns != QLatin1String("auto")
            && !parseColumnRanges(out.columns->toStdString(), error))
            return QCoreApplication::translate("PrintOptions", "--columns: %1.")
                .arg(columnRangesMessage(error));
    }
    if (parser.isSet(o.records)) {
        out.records = parser.value(o.records);
        if (const std::optional<QString> error = patternError(*out.records))
            return QCoreApplication::translate("PrintOptions", "--records: %1.").arg(*error);
    }
    // The form with a pattern is looked at first, so it wins when plain --check-totals is given as
    // well. Only a pattern from the user goes through patternError; the built-in one is taken as
    // it is.
    if (parser.isSet(o.checkTotalsPattern)) {
        out.checkTotals = parser.value(o.checkTotalsPattern);
        if (const std::optional<QString> error = patternError(*out.checkTotals))
            return QCoreApplication::translate("PrintOptions", "--check-totals: %1.").arg(*error);
    } else if (parser.isSet(o.checkTotals)) {
        out.checkTotals = QString::fromUtf8(kDefaultTotalsPattern);
    }
    // values() keeps every --carry in the order given, where value(), used for the other options,
    // takes only the last one.
    out.carried = parser.values(o.carry);
    for (const QString& carry : std::as_const(out.carried)) {
        const qsizetype equals = carry.indexOf(QLatin1Char('='));
        // Covers a missing equals sign (-1), an empty name (0) and a name made of blanks. The
        // split is at the first equals sign, so the pattern may hold more of them:
        // "shop=no=([0-9]+)" gives the name "shop" and the pattern "no=([0-9]+)".
        if (equals <= 0 || carry.left(equals).trimmed().isEmpty())
            return QCoreApplication::translate(
                "PrintOptions", "--carry: give NAME=REGEX, not \"%1\".")
                .arg(escapedName(carry));
        const QString pattern = carry.mid(equals + 1);
        // Must come before the group count below, which compiles the pattern again with nothing to
        // catch a PatternError.
        if (const std::optional<QString> error = patternError(pattern))
            return QCoreApplication::translate("PrintOptions", "--carry \"%1\": %2.")
                .arg(escapedName(carry.left(equals)), *error);
        // The carried value is the text of the first group, so "Page [0-9]+" is refused and "Page
        // ([0-9]+)" accepted.
        if (CompiledPattern(pattern.toStdString()).groupCount() < 1)
            return QCoreApplication::translate(
                "PrintOptions", "--carry \"%1\": the pattern has no group ( ) to carry.")
                .arg(escapedName(carry.left(equals)));
    }
    out.profile = parser.value(o.profile);
    // value() is empty both for an option left out and for one given an empty text, so isSet()
    // tells them apart. Whether the profile exists is not checked here.
    if (parser.isSet(o.profile) && out.profile.isEmpty())
        return QCoreApplication::translate("PrintOptions", "--profile: the name is empty.");
    return std::nullopt;
}

} // namespace

// Compiles the pattern only to learn whether it can be compiled and throws the result away.
// Returns nothing for a good pattern, else a fragment that callers put after the option's name.
std::optional<QString> patternError(const QString& pattern)
{
    try {
        CompiledPattern compiled(pattern.toStdString());
    } catch (const PatternError& error) {
        return QCoreApplication::translate("PrintOptions", "the pattern does not compile: %1")
            .arg(QString::fromStdString(error.what()));
    }
    return std::nullopt;
}

// Returns nothing for text that is no valid selection, without saying why; parseCommandLine works
// out the reason for its message. "all", in upper or lower case, gives the default selection.
std::optional<PageSelection> parsePageSelection(const QString& text)
{
    if (text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
        return PageSelection {};
    const QRegularExpressionMatch match = pageRangeForm().match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // A last page too large for a page number stands for a page past every report's end and is
    // cut to the end; a first one that large is a mistake.
    const std::optional<int> first = pageNumber(match.captured(1));
    if (!first)
        return std::nullopt;
    PageSelection selection;
    selection.first = *first;
    // "5" selects page 5 alone, since group 2 captured nothing. In "3-99999999999999999999" the
    // last number does not fit 64 bits, so pageNumber gives nothing and the selection runs from 3
    // to kLastPage.
    selection.last = match.hasCaptured(2)
        ? pageNumber(match.captured(2)).value_or(PageSelection::kLastPage)
        : selection.first;
    // Refuses page 0 and backward ranges such as "5-3". Later code can rely on 1 <= first <= last.
    if (selection.first < 1 || selection.last < selection.first)
        return std::nullopt;
    return selection;
}

// With 6 pages, "4-9" becomes 4 to 6, while "7-9" gives nothing because it starts past the end.
// chooseReportPages turns that into its "Nothing to print" message, and calls this only when the
// scan has reached the report's end and the count is final.
std::optional<PageRange> resolvePageSelection(PageSelection selection, int pageCount)
{
    if (selection.first > pageCount)
        return std::nullopt;
    return PageRange { selection.first, std::min(selection.last, pageCount) };
}

std::optional<CompensationWidth> parseCompensationWidth(const QString& text)
{
    if (text == QLatin1String("none"))
        return kCompensationNone;
    // The text is compared whole before it is converted, so toInt() cannot fail and spellings such
    // as "02" or "+2" are refused.
    if (text == QLatin1String("1") || text == QLatin1String("2") || text == QLatin1String("3"))
        return text.toInt();
    return std::nullopt;
}

// Expects the program's name as the first argument, as in argv, because the parser skips it.
// Nothing is printed and the process is not ended here, so it can run before an application object
// exists: main parses once to choose the kind of application, and for anything but printing parses
// again after installTranslations, so that the messages come out translated.
CommandLine parseCommandLine(const QStringList& arguments)
{
    const Options o;
    QCommandLineParser parser;
    o.addTo(parser);
    QStringList given;
    for (const QString& argument : arguments) {
        // "--check-totals=^Sum" becomes the two arguments "--check-totals-pattern" and "^Sum"; 15
        // is the length of the prefix with its equals sign. Plain --check-totals passes through
        // unchanged.
        if (argument.startsWith(QLatin1String("--check-totals=")))
            given << QStringLiteral("--check-totals-pattern") << argument.mid(15);
        else
            given << argument;
    }
    // parse() returns its failure to the caller, where process() would print a message and exit by
    // itself. Unknown options and missing values end here, even when --help is given too.
    if (!parser.parse(given))
        return usageError(escapedName(parser.errorText()));

    CommandLine result;
    // Help and version are answered before the report is asked for, so they work without one. Help
    // wins when both are given.
    if (parser.isSet(o.help)) {
        result.action = CommandLine::Action::ShowHelp;
        return result;
    }
    if (parser.isSet(o.version)) {
        result.action = CommandLine::Action::ShowVersion;
        return result;
    }

    PrintOptions& options = result.options;
    const QStringList reports = parser.positionalArguments();
    if (reports.isEmpty())
        return usageError(QCoreApplication::translate("PrintOptions", "No report given."));
    if (reports.size() > 1) {
        QStringList shown;
        for (const QString& report : reports)
            shown << escapedName(report);
        // The count is put in before the names, so a "%1" or "%2" inside a file name is left
        // alone.
        return usageError(QCoreApplication::translate(
            "PrintOptions", "Only one report may be given, found %1: \"%2\".")
                              .arg(reports.size())
                              .arg(shown.join(QLatin1String("\", \""))));
    }
    options.report = reports.first();

    if (parser.isSet(o.pages)) {
        const QString text = parser.value(o.pages);
        const std::optional<PageSelection> pages = parsePageSelection(text);
        // Matched again only to choose the message: a well-formed range whose first number is too
        // large gets the limit, anything else the general form. "0" goes to the general message,
        // because pageNumber accepts it. A last number that is too large is no error.
        const QRegularExpressionMatch match = pageRangeForm().match(text);
        if (!pages && match.hasMatch() && !pageNumber(match.captured(1)))
            return usageError(QCoreApplication::translate("PrintOptions",
                "Bad page range \"%1\": the page number %2 is too "
                "large (at most %3).")
                                  .arg(escapedName(text), match.captured(1))
                                  .arg(PageSelection::kLastPage));
        if (!pages)
            return usageError(QCoreApplication::translate(
                "PrintOptions", "Bad page range \"%1\": give all, N or F-L with 1 <= F <= L.")
                                  .arg(escapedName(text)));
        options.pages = *pages;
    }

    // Counts how many of the three are given, so any pair is caught by one test. --export is
    // tested apart, with a message that names all four.
    const int destinations
        = int(parser.isSet(o.output)) + int(parser.isSet(o.printer)) + int(parser.isSet(o.text));
    if (destinations > 0 && parser.isSet(o.exportTo))
        return usageError(QCoreApplication::translate(
            "PrintOptions", "Choose only one of --export, --output, --printer and --text."));
    if (destinations > 1)
        return usageError(QCoreApplication::translate(
            "PrintOptions", "Choose only one of --output, --printer and --text."));
    // The order of these branches matters: stray export options are looked for before the other
    // destinations, so --columns with --output is an error instead of being silently ignored.
    if (parser.isSet(o.exportTo)) {
        options.destination = Destination::Export;
        if (const std::optional<QString> error
            = readExportOptions(parser, o, options.exportOptions))
            return usageError(*error);
    } else if (const QString* stray = firstExportOnly(parser, o)) {
        return usageError(
            QCoreApplication::translate("PrintOptions", "%1 is only for --export.").arg(*stray));
    } else if (parser.isSet(o.output)) {
        options.destination = Destination::Pdf;
        options.pdfFile = parser.value(o.output);
        if (options.pdfFile.isEmpty())
            return usageError(
                QCoreApplication::translate("PrintOptions", "The PDF file name is empty."));
    } else if (parser.isSet(o.text)) {
        options.destination = Destination::Text;
    } else {
        // Also the case with no destination option at all: printerName is then empty, which stands
        // for the default printer. An empty name given with --printer is refused instead of being
        // taken for that.
        options.destination = Destination::Printer;
        options.printerName = parser.value(o.printer);
        if (parser.isSet(o.printer) && options.printerName.isEmpty())
            return usageError(
                QCoreApplication::translate("PrintOptions", "The printer name is empty."));
    }

    // From here on the settings are checked for every destination, so a bad --size is a usage
    // error with --text or --export too. The font family is only checked for being empty, not for
    // being installed.
    options.fontFamily = parser.isSet(o.font) ? parser.value(o.font) : kThaiFontFamily;
    if (options.fontFamily.isEmpty())
        return usageError(QCoreApplication::translate("PrintOptions", "The font family is empty."));

    if (parser.isSet(o.size)) {
        const QString text = parser.value(o.size);
        bool ok = false;
        const double size = text.toDouble(&ok);
        if (!ok || !std::isfinite(size) || size < kSmallestFontSize || size > kLargestFontSize)
            return usageError(QCoreApplication::translate(
                "PrintOptions", "Bad font size \"%1\": give a number of points from %2 to %3.")
                                  .arg(escapedName(text))
                                  .arg(kSmallestFontSize)
                                  .arg(kLargestFontSize));
        options.fontSize = size;
    }

    options.landscape = parser.isSet(o.landscape);
    options.fit = parser.isSet(o.fit);

    if (parser.isSet(o.margins)) {
        const QString text = parser.value(o.margins);
        bool ok = false;
        const double margins = text.toDouble(&ok);
        // The same test as for the font size, except that 0 is allowed and means no margin. One
        // value is used for all four sides.
        if (!ok || !std::isfinite(margins) || margins < 0 || margins > kLargestMarginMillimetres)
            return usageError(QCoreApplication::translate(
                "PrintOptions", "Bad margins \"%1\": give a number of millimetres from 0 to %2.")
                                  .arg(escapedName(text))
                                  .arg(kLargestMarginMillimetres));
        options.margins = QMarginsF(margins, margins, margins, margins);
    }

    if (parser.isSet(o.compensation)) {
        const QString text = parser.value(o.compensation);
        const std::optional<CompensationWidth> width = parseCompensationWidth(text);
        if (!width)
            return usageError(QCoreApplication::translate(
                "PrintOptions", "Bad compensation width \"%1\": give none, 1, 2 or 3.")
                                  .arg(escapedName(text)));
        options.width = *width;
        // Set even when the width given equals the default, so that "-c 2" can be told from no
        // option at all. encodingGiven does the same for "-e auto".
        options.widthGiven = true;
    }

    if (parser.isSet(o.encoding)) {
        const QString text = parser.value(o.encoding);
        // parseEncodingChoice settles which names are valid; this only words the refusal, so the
        // names listed in the message and in the option's help must be kept in step with it.
        const std::optional<EncodingChoice> choice = parseEncodingChoice(text.toStdString());
        if (!choice)
            return usageError(QCoreApplication::translate(
                "PrintOptions", "Bad encoding \"%1\": give auto, cp874, utf-8 or utf-16.")
                                  .arg(escapedName(text)));
        options.encoding = *choice;
        options.encodingGiven = true;
    }
    return result;
}

// Builds its own parser, so it works without a command line having been parsed. Call it once the
// application object exists and translations are installed: the usage line takes the program's
// name from the application's arguments.
QString usageText()
{
    QCommandLineParser parser;
    Options().addTo(parser);
    return parser.helpText();
}

} // namespace pimlai
