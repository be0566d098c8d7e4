/*
 * Checks how the arguments of pimlai-print become print options: the parsers for a page selection
 * and a compensation width, the fitting of a selection to a report's page count, and
 * parseCommandLine as a whole. Each check pairs a table of rows with a slot that runs the parser
 * on one row and compares the outcome. Accepted command lines are judged by the options they
 * yield, refused ones by the exact text of the usage error. Rows share no state, so a new case is
 * just a new row, with its values in the order of the addColumn calls.
 */
#include "printing/print_job.h"
#include "tools/print_options.h"

#include <QTest>

using namespace pimlai;

// Qt's meta-type system must know these enums, since addColumn, QFETCH and QTEST store and check
// column values by type. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(pimlai::Destination)
Q_DECLARE_METATYPE(pimlai::EncodingChoice)

class PrintOptionsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: it calls pageSelection_data() once to fill the table, then
    // pageSelection() once for each row. Renaming one of a pair without the other breaks the link.
    void pageSelection_data();
    void pageSelection();
    void resolve_data();
    void resolve();
    void compensationWidth_data();
    void compensationWidth();
    void commandLine_data();
    void commandLine();
    void usageErrors_data();
    void usageErrors();
    void fitAndMargins_data();
    void fitAndMargins();
    void encoding_data();
    void encoding();
};

void PrintOptionsTest::pageSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    constexpr int end = PageSelection::kLastPage;
    QTest::newRow("all") << "all" << true << 1 << end;
    QTest::newRow("ALL") << "ALL" << true << 1 << end;
    QTest::newRow("one page") << "7" << true << 7 << 7;
    QTest::newRow("leading zero") << "007" << true << 7 << 7;
    QTest::newRow("from to") << "2-5" << true << 2 << 5;
    QTest::newRow("same page twice") << "3-3" << true << 3 << 3;
    // Too large a last page is cut to kLastPage, since it still means "to the end"; too large a
    // first page is refused, as the 4294967297 row shows.
    QTest::newRow("last too big for int") << "2-99999999999999999999" << true << 2 << end;
    QTest::newRow("largest first") << "2147483647" << true << end << end;

    // 4294967297 is 2^32 + 1, which would wrap round to page 1 if it were cut to 32 bits. It must
    // fail instead of quietly selecting the wrong page.
    QTest::newRow("first too big for int") << "4294967297" << false << 0 << 0;

    QTest::newRow("zero") << "0" << false << 0 << 0;
    QTest::newRow("zero first") << "0-3" << false << 0 << 0;
    QTest::newRow("backwards") << "5-2" << false << 0 << 0;
    QTest::newRow("word") << "abc" << false << 0 << 0;
    QTest::newRow("empty") << "" << false << 0 << 0;
    QTest::newRow("negative") << "-1" << false << 0 << 0;
    QTest::newRow("plus sign") << "+1" << false << 0 << 0;
    QTest::newRow("open end") << "2-" << false << 0 << 0;
    QTest::newRow("spaces") << " 2" << false << 0 << 0;
    QTest::newRow("three parts") << "1-2-3" << false << 0 << 0;
    QTest::newRow("comma list") << "1,2" << false << 0 << 0;
    // U+0E51 is a decimal digit to QChar::isDigit, yet only the ASCII digits 0 to 9 count as a
    // page number here.
    QTest::newRow("Thai digit") << QString(QChar(0x0E51)) << false << 0 << 0;
}

void PrintOptionsTest::pageSelection()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<PageSelection> selection = parsePageSelection(text);
    // A failed QCOMPARE leaves the slot, so the optional is read below only when it holds a value.
    QCOMPARE(selection.has_value(), valid);
    if (valid) {
        QFETCH(int, first);
        QFETCH(int, last);
        QCOMPARE(selection->first, first);
        QCOMPARE(selection->last, last);
    }
}

void PrintOptionsTest::resolve_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<bool>("selects");
    QTest::addColumn<int>("resolvedLast");

    constexpr int end = PageSelection::kLastPage;
    QTest::newRow("all of three") << 1 << end << 3 << true << 3;
    QTest::newRow("inside") << 2 << 3 << 5 << true << 3;
    // Pages 2-9 of a three-page report become 2-3: the last page is lowered to the page count, the
    // first is never moved.
    QTest::newRow("last cut") << 2 << 9 << 3 << true << 3;
    QTest::newRow("last page only") << 3 << 3 << 3 << true << 3;
    // A first page beyond the report gives no range at all, not an empty one or the nearest page.
    // The 0 is a filler that resolve() does not fetch.
    QTest::newRow("first past end") << 4 << 4 << 3 << false << 0;
    QTest::newRow("huge first") << end << end << 3 << false << 0;
}

void PrintOptionsTest::resolve()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pageCount);
    QFETCH(bool, selects);
    const std::optional<PageRange> range = resolvePageSelection({ first, last }, pageCount);
    QCOMPARE(range.has_value(), selects);
    if (selects) {
        QFETCH(int, resolvedLast);
        QCOMPARE(range->first, first);
        QCOMPARE(range->last, resolvedLast);
    }
}

void PrintOptionsTest::compensationWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("width");

    QTest::newRow("none") << "none" << true << kCompensationNone;
    QTest::newRow("1") << "1" << true << 1;
    QTest::newRow("2") << "2" << true << 2;
    QTest::newRow("3") << "3" << true << 3;
    QTest::newRow("0") << "0" << false << 0;
    QTest::newRow("4") << "4" << false << 0;
    QTest::newRow("-1") << "-1" << false << 0;
    // Stricter than a page number, where "007" is read as 7: a width must be spelled exactly as
    // one of none, 1, 2 or 3.
    QTest::newRow("02") << "02" << false << 0;
    QTest::newRow("word") << "two" << false << 0;
}

void PrintOptionsTest::compensationWidth()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const std::optional<CompensationWidth> width = parseCompensationWidth(text);
    QCOMPARE(width.has_value(), valid);
    if (valid) {
        // Inside this block the fetched int hides the optional of the same name, so the text is
        // parsed again to reach the parsed value.
        QFETCH(int, width);
        QCOMPARE(*parseCompensationWidth(text), width);
    }
}

void PrintOptionsTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Destination>("destination");
    // Holds the PDF file name when the destination is Pdf and the printer name otherwise;
    // commandLine() picks the option to compare in the same way. It is empty where the row names
    // no printer.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("first");

    const QString thai = QStringLiteral("Couria New Thai");
    QTest::newRow("defaults") << QStringList { "r.out" } << Destination::Printer << QString()
                              << thai << 6.0 << false << 2 << 1;
    // Giving -o is enough to make the destination Pdf. For -p 2-3 only the first page, 2, is
    // checked here.
    QTest::newRow("short options") << QStringList { "-o", "x.pdf", "-f", "Garuda", "-s", "9.5",
        "-l", "-c", "none", "-p", "2-3", "r.out" }
                                   << Destination::Pdf << "x.pdf"
                                   << "Garuda" << 9.5 << true << kCompensationNone << 2;
    QTest::newRow("long options") << QStringList { "--printer=laser", "--font", "Loma", "--size=12",
        "--landscape", "--compensation", "3", "--pages", "4", "r.out" }
                                  << Destination::Printer << "laser"
                                  << "Loma" << 12.0 << true << 3 << 4;
    // Options are still recognised after the report name, and a short option may have its value
    // attached, as in -c1.
    QTest::newRow("options after the report")
        << QStringList { "r.out", "-t", "-c1" } << Destination::Text << QString() << thai << 6.0
        << false << 1 << 1;
    // One dash with two letters is read as -t and -l together, so the row expects both the Text
    // destination and landscape.
    QTest::newRow("compacted flags") << QStringList { "-tl", "r.out" } << Destination::Text
                                     << QString() << thai << 6.0 << true << 2 << 1;
}

void PrintOptionsTest::commandLine()
{
    QFETCH(QStringList, arguments);
    // The rows leave out the program name, which comes first in a process's argument list. QFETCH
    // made a local copy, so the table itself is not changed.
    arguments.prepend(QStringLiteral("pimlai-print"));
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, CommandLine::Action::Run);
    QCOMPARE(line.error, QString());

    const PrintOptions& options = line.options;
    QCOMPARE(options.report, QStringLiteral("r.out"));
    // QTEST fetches the named column as the type of the actual value, so a column's type must
    // match the option's; the sizes are therefore written 6.0, not 6.
    QTEST(options.destination, "destination");
    QFETCH(QString, target);
    QCOMPARE(
        options.destination == Destination::Pdf ? options.pdfFile : options.printerName, target);
    QTEST(options.fontFamily, "font");
    QTEST(options.fontSize, "size");
    QTEST(options.landscape, "landscape");
    QTEST(options.width, "width");
    QTEST(options.pages.first, "first");
}

void PrintOptionsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The whole message is compared, so rewording an error in the parser means changing its rows
    // here too.
    QTest::addColumn<QString>("error");

    QTest::newRow("no report") << QStringList {} << "No report given.";
    QTest::newRow("two reports") << QStringList { "a.out", "b.out" }
                                 << "Only one report may be given, found 2: \"a.out\", \"b.out\".";
    QTest::newRow("unknown option") << QStringList { "-x", "r.out" } << "Unknown option 'x'.";
    QTest::newRow("missing value") << QStringList { "r.out", "-p" } << "Missing value after '-p'.";
    QTest::newRow("bad range") << QStringList { "-p", "5-2", "r.out" }
                               << "Bad page range \"5-2\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("bad width") << QStringList { "-c", "4", "r.out" }
                               << "Bad compensation width \"4\": give none, 1, 2 or 3.";
    QTest::newRow("unknown encoding") << QStringList { "-e", "tis620",
        "r.out" } << "Bad encoding \"tis620\": give auto, cp874, utf-8 or utf-16.";
    // An option given with an empty value is an error, unlike an option left out, which gets its
    // default. The rows for PDF, printer and font names keep the same rule.
    QTest::newRow("empty encoding") << QStringList { "--encoding=", "r.out" }
                                    << "Bad encoding \"\": give auto, cp874, utf-8 or utf-16.";
    // A range that is too large gets a message of its own, naming the number and the limit, where
    // "5-2" gets the general one about the accepted forms.
    QTest::newRow("first page too large")
        << QStringList { "-p", "99999999999999999999", "r.out" }
        << "Bad page range \"99999999999999999999\": the page number 99999999999999999999 is too "
           "large (at most 2147483647).";
    QTest::newRow("size not a number") << QStringList { "-s", "big",
        "r.out" } << "Bad font size \"big\": give a number of points from 2 to 1000.";
    QTest::newRow("size zero") << QStringList { "-s", "0", "r.out" }
                               << "Bad font size \"0\": give a number of points from 2 to 1000.";
    // Smaller sizes draw lines no one could read, on sheet after sheet.
    QTest::newRow("size too small") << QStringList { "-s", "0.01",
        "r.out" } << "Bad font size \"0.01\": give a number of points from 2 to 1000.";
    QTest::newRow("size infinite") << QStringList { "-s", "inf",
        "r.out" } << "Bad font size \"inf\": give a number of points from 2 to 1000.";
    QTest::newRow("text and pdf") << QStringList { "-t", "-o", "x.pdf", "r.out" }
                                  << "Choose only one of --output, --printer and --text.";
    QTest::newRow("pdf and printer") << QStringList { "-P", "lp", "-o", "x.pdf", "r.out" }
                                     << "Choose only one of --output, --printer and --text.";
    QTest::newRow("empty pdf name")
        << QStringList { "-o", "", "r.out" } << "The PDF file name is empty.";
    QTest::newRow("empty printer name")
        << QStringList { "--printer=", "r.out" } << "The printer name is empty.";
    // The -1 is taken as the value of --margins and not as an option of its own; otherwise the
    // error would speak of an unknown option or a missing value.
    QTest::newRow("negative margins") << QStringList { "--margins", "-1",
        "r.out" } << "Bad margins \"-1\": give a number of millimetres from 0 to 50.";
    QTest::newRow("margins too wide") << QStringList { "--margins", "51",
        "r.out" } << "Bad margins \"51\": give a number of millimetres from 0 to 50.";
    QTest::newRow("empty font") << QStringList { "-f", "", "r.out" } << "The font family is empty.";
}

void PrintOptionsTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    arguments.prepend(QStringLiteral("pimlai-print"));
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, CommandLine::Action::UsageError);
    QTEST(line.error, "error");
}

void PrintOptionsTest::fitAndMargins_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("margins");

    QTest::newRow("defaults") << QStringList { "r.out" } << false << 10.0;
    // Fitting leaves the margins at their default of 10 mm; the two options are independent.
    QTest::newRow("fit") << QStringList { "--fit", "r.out" } << true << 10.0;
    QTest::newRow("margins") << QStringList { "--margins", "4.5", "r.out" } << false << 4.5;
    // Zero is the lower end of the accepted 0 to 50 and must not be mistaken for "not given",
    // which would bring back the 10 mm.
    QTest::newRow("no margins") << QStringList { "--margins=0", "--fit", "r.out" } << true << 0.0;
}

void PrintOptionsTest::fitAndMargins()
{
    QFETCH(QStringList, arguments);
    arguments.prepend(QStringLiteral("pimlai-print"));
    const CommandLine line = parseCommandLine(arguments);
    QCOMPARE(line.action, CommandLine::Action::Run);
    QTEST(line.options.fit, "fit");
    QFETCH(double, margins);
    // One number sets all four sides: --margins 4.5 gives 4.5 mm left, top, right and bottom.
    QCOMPARE(line.options.margins, QMarginsF(margins, margins, margins, margins));
}

// Detected unless named; the names in any letter case, each short or long.
void PrintOptionsTest::encoding_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<EncodingChoice>("choice");

    QTest::newRow("default") << QStringList { "r.out" } << EncodingChoice::Automatic;
    QTest::newRow("auto") << QStringList { "-e", "auto", "r.out" } << EncodingChoice::Automatic;
    QTest::newRow("cp874") << QStringList { "-e", "cp874", "r.out" } << EncodingChoice::Cp874;
    QTest::newRow("CP874, long") << QStringList { "--encoding=CP874", "r.out" }
                                 << EncodingChoice::Cp874;
    QTest::newRow("utf-8") << QStringList { "-e", "utf-8", "r.out" } << EncodingChoice::Utf8;
    QTest::newRow("utf8 after the report")
        << QStringList { "r.out", "--encoding", "utf8" } << EncodingChoice::Utf8;
    // A repeated option is no error: the later value replaces the earlier one, so cp874 followed
    // by UTF-8 gives Utf8.
    QTest::newRow("the last one given")
        << QStringList { "-e", "cp874", "-e", "UTF-8", "r.out" } << EncodingChoice::Utf8;
}

void PrintOptionsTest::encoding()
{
    QFETCH(QStringList, arguments);
    arguments.prepend(QStringLiteral("pimlai-print"));
    const CommandLine line = parseCommandLine(arguments);
    // With the error compared before the action, a failing row prints the parser's own message and
    // not just a differing action.
    QCOMPARE(line.error, QString());
    QCOMPARE(line.action, CommandLine::Action::Run);
    QTEST(line.options.encoding, "choice");
}

// Runs on a QCoreApplication, so no display is needed; code under test that creates widgets would
// need QTEST_MAIN.
QTEST_GUILESS_MAIN(PrintOptionsTest)
#include "print_options_test.moc"
