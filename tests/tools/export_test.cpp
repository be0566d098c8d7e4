/*
 * Drives the built pimlai-print --export as a child process and compares its exit code, output
 * streams and files with exact expectations. initTestCase() writes ledger.out into dir_, and many
 * tests export it with ledgerArguments(); others write small reports of their own beside it. run()
 * is the common way to start the program, while tests that need a special descriptor, a resource
 * limit or a signal set up their own QProcess. Workbooks are read back through a Python script.
 * Across the tests exit code 0 means done, 1 an export that failed or whose totals disagree, and 2
 * bad arguments or a bad profile.
 */
#include "tests/support/report_bytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs the built pimlai-print --export against a ledger written here: several pages, a branch
// heading carried onto the rows below it, the three ways of printing a negative amount, Buddhist
// Era dates, codes with leading zeros and Thai names full of marks.
class ExportTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. It writes the ledger they read, so a failure
    // here ends the run.
    void initTestCase();
    void csvOfTheLedger();
    void xlsxOfTheLedger();
    void xlsxToADescriptorOpenedToAppend();
    void sheetNamedInThaiAndFileSizeLimit();
    void autoColumnsOnTheSample();
    void carriedFromBeforeThePages();
    void valuesWiderThanTheirRange();
    void checkTotals();
    void profiles();
    void profilesThatAreNoFiles();
    void formulasInCsv();
    void badInput_data();
    void badInput();
    void noRowsWritesNothing();
    void refusesTheReportItself();
    void interrupted();

private:
    struct Result {
        // Stays -1 when the program did not finish in time or was ended by a signal, so it matches
        // none of the exit codes the tests expect.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList& arguments, const QStringList& environment = {});
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The report's path comes last, and callers may still append options such as --no-bom after
    // it.
    QStringList ledgerArguments(const QString& target) const;

    // Shared by the tests for the whole run and removed with the object, so their file names must
    // not collide.
    QTemporaryDir dir_;
};

namespace {

// A line as the ledger's program prints it: each field padded to its width by characters, so a
// Thai mark takes a column on paper that it does not take on screen.
QByteArray printed(const QList<QPair<QString, int>>& fields)
{
    QString line;
    for (const auto& [text, width] : fields) {
        // A negative width aligns the field to the right: "1,234.56" at -12 gets four spaces in
        // front. A field longer than its width is not cut, and width 0 takes the text as it is.
        const bool right = width < 0;
        const qsizetype pad = std::max<qsizetype>(0, std::abs(width) - text.size());
        line += right ? QString(pad, QLatin1Char(' ')) + text
                      : text + QString(pad, QLatin1Char(' '));
    }
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return cp874Bytes(line) + "\r\n";
}

// The widths put code in columns 1-7, name in 8-29, date in 30-41, debit in 42-53 and, after two
// blank ones, credit in 56-67. The ranges in ledgerArguments() and in the profiles rest on these
// sums, so both sides must change together.
QByteArray row(const QString& code, const QString& name, const QString& date, const QString& debit,
    const QString& credit)
{
    return printed({ { code, 7 }, { name, 22 }, { date, 12 }, { debit, -12 }, { QString(), 2 },
        { credit, -12 } });
}

// branch, code, name, date, debit, credit; a date or number cell as ISO date or plain number.
struct Expected {
    const char* cells[6];
    const char* types; // t text, n number, d date, - empty
};

// What the ledger rows must become. Buddhist years lose 543, so 29/02/2567 is 2024-02-29, and the
// 67 of 2/3/67 is read as 2567 too. (50.00), 12.00- and -9,876.00 turn negative, while 0.00- is
// plain 0.00. 30/02/2567 is no real day and abc no number, so both stay text.
const Expected kLedgerRows[] = {
    { { "กรุงเทพ", "00101", "สมศักดิ์ ทองคำ", "2024-02-29", "1234.56", "" }, "tttdn-" },
    { { "กรุงเทพ", "00102", "นิ่มนวล ผู้ใหญ่", "2024-03-01", "", "-50.00" }, "tttd-n" },
    { { "กรุงเทพ", "00103", "Smith, \"Ann\"", "2024-03-02", "-12.00", "" }, "tttdn-" },
    { { "เชียงใหม่", "00104", "ฤทธิ์ ศักดิ์สิทธิ์", "2023-12-31", "-9876.00", "" }, "tttdn-" },
    { { "เชียงใหม่", "00105", "กิ่งแก้ว", "30/02/2567", "abc", "" }, "ttttt-" },
    { { "เชียงใหม่", "00106", "ปิ่น", "2024-06-15", "1000000.00", "0.00" }, "tttdnn" },
};

} // namespace

void ExportTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    QByteArray ledger;
    const QByteArray heading = printed({ { "รหัส", 7 }, { "ชื่อ", 22 }, { "วันที่", 12 }, { "เดบิต", -12 },
        { QString(), 2 }, { "เครดิต", -12 } });
    ledger += printed({ { "บริษัท ตัวอย่าง จำกัด", 50 }, { "หน้า 1", 0 } });
    ledger += printed({ { "สาขา: กรุงเทพ", 0 } }) + "\r\n" + heading;
    ledger += row("00101", "สมศักดิ์ ทองคำ", "29/02/2567", "1,234.56", "");
    ledger += row("00102", "นิ่มนวล ผู้ใหญ่", "01/03/2567", "", "(50.00)");
    ledger += "\f" + printed({ { "บริษัท ตัวอย่าง จำกัด", 50 }, { "หน้า 2", 0 } }) + heading;
    ledger += row("00103", "Smith, \"Ann\"", "2/3/67", "12.00-", "");
    ledger += printed({ { "สาขา: เชียงใหม่", 0 } });
    ledger += row("00104", "ฤทธิ์ ศักดิ์สิทธิ์", "31/12/2566", "-9,876.00", "");
    ledger += row("00105", "กิ่งแก้ว", "30/02/2567", "abc", "");
    // A total line with an amount in it that must not come out as a row: it does not begin with
    // five digits and a space, as --records asks.
    ledger += printed({ { "รวม", 41 }, { "1,234.56", -12 } });
    ledger += "\f" + printed({ { "บริษัท ตัวอย่าง จำกัด", 50 }, { "หน้า 3", 0 } }) + heading;
    ledger += row("00106", "ปิ่น", "15.06.2567", "1,000,000.00", "0.00-");
    QFile file(path("ledger.out"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(ledger), ledger.size());
}

ExportTest::Result ExportTest::run(const QStringList& arguments, const QStringList& environment)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PIMLAI_PRINT), arguments);
    Result result;
    // Leaving early destroys process, which kills a program that is still running, so a hang fails
    // the test after a minute and leaves no process behind.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QStringList ExportTest::ledgerArguments(const QString& target) const
{
    // The --records pattern ends in a space, so five digits must be followed by one. --carry takes
    // the text of group 1 after the heading's colon and puts it into a first column named branch.
    return { "--export", target, "--columns",
        "code:1-5:text,name:8-29,date:30-41:date,debit:42-53:number,credit:56-67:number",
        "--records", "^\\d{5} ", "--carry", "branch=^สาขา: (.+)$", path("ledger.out") };
}

void ExportTest::csvOfTheLedger()
{
    const Result result = run(ledgerArguments("-"));
    QCOMPARE(result.exitCode, 0);
    // The three bytes of the UTF-8 byte order mark come first; expected.mid(3) below takes them
    // off again for --no-bom.
    QByteArray expected = "\xEF\xBB\xBF"
                          "branch,code,name,date,debit,credit\r\n";
    for (const Expected& row : kLedgerRows) {
        QStringList cells;
        for (const char* cell : row.cells) {
            const QString text = QString::fromUtf8(cell);
            // Only a cell with a comma is quoted, which is enough for these rows. Quotes inside
            // are doubled, so Smith, "Ann" becomes "Smith, ""Ann""".
            cells << (text.contains(QLatin1Char(','))
                    ? QLatin1Char('"') + QString(text).replace("\"", "\"\"") + QLatin1Char('"')
                    : text);
        }
        expected += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    QCOMPARE(QString::fromUtf8(result.out), QString::fromUtf8(expected));
    // The two cells that did not read, by page and line.
    QCOMPARE(result.err,
        "pimlai-print: 2 cell(s) of number or date columns did not read as such and were kept "
        "as text, the first at page:line 2:6.\n");

    // Without the byte order mark, into a file.
    const QString target = path("ledger.csv");
    QCOMPARE(run(ledgerArguments(target) << "--no-bom").exitCode, 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected.mid(3));
}

void ExportTest::xlsxOfTheLedger()
{
    const QString target = path("ledger.xlsx");
    QCOMPARE(run(ledgerArguments(target)).exitCode, 0);

    QProcess reader;
    reader.start(QStringLiteral(PIMLAI_PYTHON3), { QStringLiteral(PIMLAI_READ_XLSX), target });
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(reader.readAllStandardError(), QByteArray());
    const QStringList lines
        = QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

    // The sheet takes its name from the report, ledger.out, without the suffix; the column names
    // are text cells.
    QStringList expected { "sheet\tledger\tA2",
        "s:General:branch\ts:General:code\ts:General:name\ts:General:date\ts:General:debit\t"
        "s:General:credit" };
    for (const Expected& row : kLedgerRows) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) {
            const QString text = QString::fromUtf8(row.cells[c]);
            // An empty cell reads as -::. A number carries its format and six decimals, so 1234.56
            // becomes n:#,##0.00:1234.560000, and a date comes back as ISO text although the sheet
            // shows it as dd/mm/yyyy. The two unreadable cells fall to the default as plain text.
            switch (row.types[c]) {
            case '-':
                cells << "-::";
                break;
            case 'n':
                cells << "n:#,##0.00:" + QString::number(text.toDouble(), 'f', 6);
                break;
            case 'd':
                cells << "d:dd/mm/yyyy:" + text;
                break;
            default:
                cells << "s:General:" + text;
            }
        }
        expected << cells.join('\t');
    }
    QCOMPARE(lines, expected);
}

// A workbook for /dev/stdout (or a link to it) goes to the descriptor at its place, as -o sends
// a PDF: what a log opened to append held stays, the workbook after it.
void ExportTest::xlsxToADescriptorOpenedToAppend()
{
    const QString log = path("append.log");
    const QString link = path("stdout.xlsx");
    // The .xlsx ending of the link asks for a workbook, while the link leads to the program's
    // standard output.
    QVERIFY(QFile::link(QStringLiteral("/dev/stdout"), link));
    QFile before(log);
    QVERIFY(before.open(QIODevice::WriteOnly) && before.write("keep me\n") == 8);
    before.close();
    QProcess process;
    process.setStandardOutputFile(log, QIODevice::Append);
    process.start(QStringLiteral(PIMLAI_PRINT), ledgerArguments(link));
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    QFile after(log);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray bytes = after.readAll();
    // PK are the first bytes of a ZIP archive, which an XLSX file is.
    QVERIFY(bytes.startsWith("keep me\nPK"));
    // The workbook is cut out from byte 8 on, so that the reader gets it without the log text.
    QFile workbook(path("appended.xlsx"));
    QVERIFY(
        workbook.open(QIODevice::WriteOnly) && workbook.write(bytes.mid(8)) == bytes.size() - 8);
    workbook.close();

    const auto read = [](const QString& file) {
        QProcess reader;
        reader.start(QStringLiteral(PIMLAI_PYTHON3), { QStringLiteral(PIMLAI_READ_XLSX), file });
        reader.waitForFinished(60000);
        // Errors are put before the output, so a reader that complains cannot pass the startsWith
        // check below.
        return reader.readAllStandardError() + reader.readAllStandardOutput();
    };
    const QString plain = path("plain.xlsx");
    QCOMPARE(run(ledgerArguments(plain)).exitCode, 0);
    const QByteArray expected = read(plain);
    QVERIFY(expected.startsWith("sheet\t"));
    QCOMPARE(read(path("appended.xlsx")), expected);
}

// A report named in TIS-620 names its sheet in Thai; a workbook cut short by a file size limit
// is told in one line naming the file asked for, and leaves nothing.
void ExportTest::sheetNamedInThaiAndFileSizeLimit()
{
    // บัญชี in TIS-620, given by the shell: QProcess would recode its arguments.
    const QByteArray thaiName = QFile::encodeName(dir_.path()) + "/\xBA\xD1\xAD\xAA\xD5.out";
    QCOMPARE(::symlink(QFile::encodeName(path("ledger.out")).constData(), thaiName.constData()), 0);
    const QString target = path("thai.xlsx");
    QProcess process;
    // After -c the next arguments become $0, the program, and $1, the target. printf turns the
    // octal escapes into the TIS-620 bytes, 272 being BA, and exec puts the program in the shell's
    // place, so the exit code is its own.
    process.start(QStringLiteral("/bin/sh"),
        { "-c",
            "exec \"$0\" --export \"$1\" --columns code:1-5 --records '^\\d{5} ' \"$(printf '"
                + dir_.path() + "/\\272\\321\\255\\252\\325.out')\"",
            QStringLiteral(PIMLAI_PRINT), target });
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError());
    QProcess reader;
    reader.start(QStringLiteral(PIMLAI_PYTHON3), { QStringLiteral(PIMLAI_READ_XLSX), target });
    QVERIFY(reader.waitForFinished(60000));
    QVERIFY2(reader.readAllStandardOutput().startsWith("sheet\tบัญชี\tA2\n"),
        reader.readAllStandardError());

    // A folder of its own, so the listing at the end shows whatever the stopped export left.
    QTemporaryDir out;
    const QString limited = out.filePath("limited.xlsx");
    QProcess cut;
    // The modifier runs in the child between fork and exec, so the limit of 4096 bytes per file
    // binds the program and not the test.
    cut.setChildProcessModifier([] {
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    cut.start(QStringLiteral(PIMLAI_PRINT), ledgerArguments(limited));
    QVERIFY(cut.waitForFinished(60000));
    // Crossing the limit raises SIGXFSZ, which ends a process by default; a normal exit shows that
    // the write failed with an error the program could report.
    QCOMPARE(cut.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cut.exitCode(), 1);
    QCOMPARE(cut.readAllStandardError(),
        "pimlai-print: Cannot write to " + limited.toUtf8() + ": File too large.\n");
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

void ExportTest::autoColumnsOnTheSample()
{
    // Without --columns and --records the program finds the columns, their names and the rows by
    // itself.
    const Result result = run({ "--export", "-", "--no-bom", PIMLAI_SAMPLE_REPORT });
    QCOMPARE(result.exitCode, 0);
    const QStringList rows = QString::fromUtf8(result.out).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 19); // the header and one row per person
    QCOMPARE(rows.first(), "รหัส,ชื่อ-นามสกุล,แผนก,จำนวนเงิน");
    QCOMPARE(rows[1], "0001,สมชาย ใจดี,บัญชี,25500.00");
    QCOMPARE(rows.last(), "0018,ชัยวัฒน์ ทรัพย์มาก,ไอที,38500.00");
    QCOMPARE(result.err, QByteArray());
    // The same from the UTF-8 twin, pages 2 to 3 only.
    const Result twin
        = run({ "--export", "-", "--no-bom", "-p", "2-3", PIMLAI_SAMPLE_REPORT_UTF8 });
    QCOMPARE(twin.exitCode, 0);
    const QStringList twinRows = QString::fromUtf8(twin.out).split("\r\n", Qt::SkipEmptyParts);
    // A header and twelve people. They equal the first export from index 7 on, since index 0 is
    // the header and 1 to 6 are the people of page 1.
    QCOMPARE(twinRows.size(), 13);
    QCOMPARE(twinRows.mid(1), rows.mid(7));
    // Columns given without --records: the rows are still the lines shaped like a person's.
    const Result given = run({ "--export", "-", "--no-bom", "--columns",
        "code:1-4,amount:50-62:number", PIMLAI_SAMPLE_REPORT });
    QCOMPARE(given.exitCode, 0);
    const QStringList givenRows = QString::fromUtf8(given.out).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(givenRows.size(), 19);
    QCOMPARE(givenRows[1], "0001,25500.00");
    QCOMPARE(givenRows.last(), "0018,38500.00");
}

// A heading printed on a page before the first one exported still fills the rows below it.
void ExportTest::carriedFromBeforeThePages()
{
    // Page 2 starts under the branch of page 1, and page 3 under the one set in the middle of page
    // 2, so the program has to read the skipped pages too.
    const struct {
        const char* pages;
        QByteArray firstRow;
    } cases[] = {
        { "2", "กรุงเทพ,00103" },
        { "3", "เชียงใหม่,00106" },
        { "2-3", "กรุงเทพ,00103" },
    };
    for (const auto& c : cases) {
        const QStringList arguments { "--export", "-", "--no-bom", "--columns", "code:1-5",
            "--records", "^\\d{5} ", "--carry", "branch=^สาขา: (.+)$", "-p", c.pages,
            path("ledger.out") };
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 0);
        const QList<QByteArray> rows = result.out.split('\n');
        // Splitting at the line feed leaves an empty piece after the last line, so a header and
        // one row already give three. The check guards the indexing below, where each piece still
        // ends in its carriage return.
        QVERIFY2(rows.size() > 2, result.out.constData());
        QCOMPARE(rows[0], QByteArray("branch,code\r"));
        QCOMPARE(rows[1], c.firstRow + "\r");
    }
}

// Ranges that fit the narrow amounts: a full amount, one space from the next, is kept whole and
// said; a run two ranges share is cut, and said too.
void ExportTest::valuesWiderThanTheirRange()
{
    QFile file(path("spill.out"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0001 Somchai      228.24    52,472.37\n"
               "0002 Wichai     1,228.24 1,152,472.37\n"
               "0003 Kanda         12.00        10.00XY\n");
    file.close();
    const Result result = run({ "--export", "-", "--no-bom", "--columns",
        "code:1-4,name:6-15,pay:19-24:number,tax:29-37:number,flag:38-39", "--records", "^\\d{4} ",
        path("spill.out") });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out,
        "code,name,pay,tax,flag\r\n0001,Somchai,228.24,52472.37,\r\n"
        "0002,Wichai,1228.24,1152472.37,\r\n0003,Kanda,12.00,10.00,XY\r\n");
    QCOMPARE(result.err,
        "pimlai-print: 4 value(s) ran over the edge of their column's range, the first at "
        "page:line 1:2 pay, 1:2 tax, 1:3 tax, 1:3 flag; each such cell holds the whole value "
        "unless another column takes a part of it.\n");
}

// The report's own totals against its rows: a total one unit off is named with its place and both
// figures, and the file is still written; a label's first total sums the rows from the start.
void ExportTest::checkTotals()
{
    QFile file(path("totals.out"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Tax is 10.00 + 5.00 on page 1 and 2.00 on page 2, so the second sub-total of 3.00 is the
    // wrong one. It sums only the rows since the sub-total before it, while the grand total, the
    // first of its label, covers all three rows: 17.00.
    file.write("code  name        amount     tax\n"
               "0001  Somchai   1,000.00   10.00\n"
               "0002  Wichai      500.50    5.00\n"
               "Sub-total       1,500.50   15.00\n\f"
               "code  name        amount     tax\n"
               "0003  Kanda       200.00    2.00\n"
               "Sub-total         200.00    3.00\n"
               "Grand total     1,700.50   17.00\n");
    file.close();
    const QString target = path("totals.csv");
    const QStringList given { "--export", target, "--columns",
        "code:1-4,name:7-14,amount:15-24:number,tax:25-32:number", "--records", "^\\d{4} " };
    // The pattern is optional: without an equals sign the next argument is the report, and the
    // program's own idea of a total line is used.
    const Result off = run(given + QStringList { "--check-totals", path("totals.out") });
    QCOMPARE(off.exitCode, 1);
    QCOMPARE(off.err,
        "page 2, line 3, column tax: printed 3.00, rows sum to 2.00\n"
        "pimlai-print: the totals differ from the rows; "
            + target.toUtf8() + " was written.\n");
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
        "\xEF\xBB\xBF"
        "code,name,amount,tax\r\n0001,Somchai,1000.00,10.00\r\n"
        "0002,Wichai,500.50,5.00\r\n0003,Kanda,200.00,2.00\r\n");

    const Result agree
        = run(given + QStringList { "--check-totals", "-p", "1", path("totals.out") });
    QCOMPARE(agree.exitCode, 0);
    QCOMPARE(agree.err, "Totals agree: 1 of 1 total lines (2 figures)\n");

    // Finding no total line at all counts as a failed check, since nothing was compared; the file
    // is written all the same.
    const Result none = run(given + QStringList { "--check-totals=^Nothing", path("totals.out") });
    QCOMPARE(none.exitCode, 1);
    QCOMPARE(
        none.err, "pimlai-print: no total lines found; " + target.toUtf8() + " was written.\n");

    const Result bad = run(given + QStringList { "--check-totals=(", path("totals.out") });
    QCOMPARE(bad.exitCode, 2);
    QVERIFY2(bad.err.startsWith("pimlai-print: --check-totals: the pattern does not compile: "),
        bad.err.constData());
}

void ExportTest::profiles()
{
    QTemporaryDir config;
    QVERIFY(QDir(config.path()).mkpath("pimlai/profiles"));
    const auto write = [](const QString& file, const QByteArray& text) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    };
    const QString folder = config.filePath("pimlai/profiles");
    // Its match pattern fits nothing in the ledger, so auto has to go on to the next profile.
    QVERIFY(write(folder + "/a-payroll.ini", "match=^nothing like this\ncolumns=x:1-4\n"));
    // The mark, the comment and the [export] line must not disturb the keys around them. The
    // quotes round the records pattern keep the space at its end.
    QVERIFY(write(folder + "/ledger.ini",
        // Notepad's byte order mark first.
        "\xEF\xBB\xBFmatch = ^บริษัท ตัวอย่าง\n# the branch ledger\n[export]\n"
        "columns=code:1-5:text,name:8-29,date:30-41:date,debit:42-53:number,credit:56-67:number\n"
        "records=\"^\\d{5} \"\ncarry.branch=^สาขา: (.+)$\ncompensation=2\nencoding=cp874\n"));
    const QStringList home { "XDG_CONFIG_HOME=" + config.path() };

    const Result direct = run(ledgerArguments("-"));
    // The same profile by path, by name in the saved folder and by matching; each must give the
    // bytes of the direct command line.
    for (const QString& profile : { folder + "/ledger.ini", QString("ledger"), QString("auto") }) {
        const Result result
            = run({ "--export", "-", "--profile", profile, path("ledger.out") }, home);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, direct.out);
    }
    // The command line's columns win over the profile's.
    const Result narrowed = run({ "--export", "-", "--no-bom", "--profile", "ledger", "--columns",
                                    "code:1-5", path("ledger.out") },
        home);
    // Only the columns are replaced: the branch column and the choice of rows still come from the
    // profile.
    QVERIFY(narrowed.out.startsWith("branch,code\r\nกรุงเทพ,00101\r\n"));

    const struct {
        QByteArray text;
        QByteArray error;
    } bad[] = {
        { "columns=a:5-1\n",
            "columns: bad range \"5-1\" for \"a\": give FROM-TO with 1 <= FROM <= TO." },
        { "records=(\n", "records: missing closing parenthesis at offset 1." },
        { "carry.branch=^x$\n", "carry.branch: the pattern has no group ( ) to carry." },
        { "colour=red\n",
            "colour: unknown key (known: columns, records, carry.NAME, check-totals, compensation, "
            "encoding, match)." },
        { "compensation=4\n", "compensation: give none, 1, 2 or 3." },
        { "records=a\nrecords=b\n", "records: given twice." },
        { "just words\n", "line 1: not key=value: \"just words\"." },
        { "# quoted\nrecords=\"^\\d{5} \n",
            "line 2: records: the value's closing quote is missing." },
        { "records=\"\n", "line 1: records: the value's closing quote is missing." },
        // A line quoted in the message shows its control characters escaped.
        { "\x1b]0;title\x07\n", "line 1: not key=value: \"\\e]0;title\\x07\"." },
    };
    for (const auto& c : bad) {
        const QString file = config.filePath("bad.ini");
        QVERIFY(write(file, c.text));
        const Result result = run({ "--export", "-", "--profile", file, path("ledger.out") });
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(
            result.err, "pimlai-print: Bad profile \"" + file.toUtf8() + "\": " + c.error + "\n");
        QCOMPARE(result.out, QByteArray());
    }
    // dir_ has no pimlai/profiles folder, so auto finds no profile there.
    const Result none = run({ "--export", "-", "--profile", "auto", PIMLAI_SAMPLE_REPORT },
        { "XDG_CONFIG_HOME=" + dir_.path() });
    QCOMPARE(none.exitCode, 1);
    QVERIFY2(none.err.contains("fits"), none.err);
}

// Only a regular file of at most 1 MiB is a profile: a link to a device, a FIFO without a writer,
// a huge sparse file and a folder are each refused at once in one line naming the file, and in
// the saved profiles --profile auto passes over them, naming them, and uses the one that fits.
void ExportTest::profilesThatAreNoFiles()
{
    QTemporaryDir config;
    const QString folder = config.filePath("pimlai/profiles");
    QVERIFY(QDir().mkpath(folder));
    // The first letters fix the order: the expected messages follow it, and e-ledger.ini, the one
    // that fits, comes after the rest.
    const QString zero = folder + "/a-zero.ini";
    const QString fifo = folder + "/b-fifo.ini";
    const QString sparse = folder + "/c-sparse.ini";
    const QString directory = folder + "/d-folder.ini";
    QVERIFY(QFile::link("/dev/zero", zero));
    // Opening a FIFO for reading normally waits for a writer, and none comes here; a program that
    // waited would run into the time limit of run().
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile big(sparse);
    // resize() gives the file a length of 2 GiB without writing data. The cast makes the shift 64
    // bits wide, as 2 << 30 does not fit an int.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(2) << 30));
    big.close();
    QVERIFY(QDir().mkpath(directory));
    const struct {
        QString file;
        QByteArray why;
    } cases[] = {
        { zero, "not a regular file" },
        { fifo, "not a regular file" },
        { sparse, "larger than 1 MiB" },
        { directory, "not a regular file" },
    };
    for (const auto& c : cases) {
        const Result result = run({ "--export", "-", "--profile", c.file, path("ledger.out") });
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.err,
            "pimlai-print: --profile: cannot read \"" + c.file.toUtf8() + "\": " + c.why + ".\n");
        QCOMPARE(result.out, QByteArray());
    }

    QFile ledger(folder + "/e-ledger.ini");
    QVERIFY(ledger.open(QIODevice::WriteOnly));
    ledger.write("match=^บริษัท ตัวอย่าง\n"
                 "columns=code:1-5:text,name:8-29,date:30-41:date,debit:42-53:number,"
                 "credit:56-67:number\nrecords=\"^\\d{5} \"\ncarry.branch=^สาขา: (.+)$\n");
    ledger.close();
    const Result result = run({ "--export", "-", "--profile", "auto", path("ledger.out") },
        { "XDG_CONFIG_HOME=" + config.path() });
    const Result direct = run(ledgerArguments("-"));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, direct.out);
    // A folder is no file of the list.
    QByteArray expected;
    for (const auto& c : cases) {
        if (c.file != directory)
            expected += "pimlai-print: --profile: cannot read \"" + c.file.toUtf8() + "\": " + c.why
                + ". It is passed over.\n";
    }
    QCOMPARE(result.err, expected + direct.err);
}

// Text cells a spreadsheet would take for formulas get an apostrophe before them, unless
// --csv-raw; negative numbers stay numbers.
void ExportTest::formulasInCsv()
{
    QFile report(path("formulas.out"));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write(printed({ { "00001", 7 }, { "=1+1", 12 }, { "12.00", -8 } })
        + printed({ { "00002", 7 }, { "@SUM(A1)", 12 }, { "-3.00", -8 } })
        + printed({ { "00003", 7 }, { "-2+3", 12 }, { "(4.00)", -8 } })
        + printed({ { "00004", 7 }, { "+ผลรวม", 12 }, { "5.00", -8 } }));
    report.close();
    const QStringList arguments { "--export", "-", "--no-bom", "--columns",
        "code:1-5,text:8-19,amount:20-27:number", "--records", "^\\d", path("formulas.out") };
    const Result safe = run(arguments);
    QCOMPARE(safe.exitCode, 0);
    // -2+3 gets an apostrophe as text, whereas -3.00 and (4.00) stand in a number column and come
    // out as plain negative numbers.
    QCOMPARE(QString::fromUtf8(safe.out),
        QString::fromUtf8("code,text,amount\r\n00001,'=1+1,12.00\r\n00002,'@SUM(A1),-3.00\r\n"
                          "00003,'-2+3,-4.00\r\n00004,'+ผลรวม,5.00\r\n"));
    const Result raw = run(QStringList { "--csv-raw" } + arguments);
    QCOMPARE(raw.exitCode, 0);
    QCOMPARE(QString::fromUtf8(raw.out),
        QString::fromUtf8("code,text,amount\r\n00001,=1+1,12.00\r\n00002,@SUM(A1),-3.00\r\n"
                          "00003,-2+3,-4.00\r\n00004,+ผลรวม,5.00\r\n"));
}

void ExportTest::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 2 for arguments refused as such, 1 for a pattern that only fails once it meets the report's
    // lines.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error");

    // Ranges include both ends, so 1-5 and 5-9 share column 5.
    QTest::newRow("overlap") << QStringList { "--columns", "a:1-5,b:5-9" } << 2
                             << QByteArray(
                                    "--columns: the ranges \"a\" 1-5 and \"b\" 5-9 overlap.");
    QTest::newRow("empty name") << QStringList { "--columns", "a:1-5,:7-9" } << 2
                                << QByteArray("--columns: a column has an empty name in \":7-9\".");
    QTest::newRow("bad type") << QStringList {
        "--columns", "a:1-5:money"
    } << 2 << QByteArray("--columns: bad type \"money\" for \"a\": give text, number or date.");
    // 67 is where the credit column of row() ends; a change of the ledger's widths changes this
    // message.
    QTest::newRow("past the lines")
        << QStringList { "--columns", "a:1-5,far:200-210" } << 2
        << QByteArray("--columns: the range \"far\" 200-210 lies past the "
                      "end of the lines (the widest takes 67 columns).");
    QTest::newRow("bad records") << QStringList { "--records", "[0-9" } << 2
                                 << QByteArray("--records: the pattern does not compile: missing "
                                               "terminating ] for character class at offset 4.");
    QTest::newRow("carry without group")
        << QStringList { "--carry", "branch=^สาขา" } << 2
        << QByteArray("--carry \"branch\": the pattern has no group ( ) to carry.");
    QTest::newRow("carry without name") << QStringList { "--carry", "=(x)" } << 2
                                        << QByteArray("--carry: give NAME=REGEX, not \"=(x)\".");
    QTest::newRow("carry name twice") << QStringList { "--columns", "a:1-5", "--carry",
        "a=(x)" } << 2 << QByteArray("--carry: the name \"a\" is given to another column too.");
    // A pattern that backtracks without end on the first line of the ledger is an error there,
    // not a line that is no row.
    QTest::newRow("records reach the match limit")
        << QStringList { "--records", "^(\\D*\\d*)*[z#]$" } << 1
        << QByteArray("--records: the pattern reached PCRE2's match limit (5,000,000) at "
                      "page:line 1:1, where it can neither match nor fail; nothing was written.");
    QTest::newRow("carry reaches the match limit")
        << QStringList { "--records", "^\\d{5} ", "--carry", "branch=^(\\D*\\d*)*([z#])$" } << 1
        << QByteArray("--carry branch: the pattern reached PCRE2's match limit (5,000,000) at "
                      "page:line 1:1, where it can neither match nor fail; nothing was written.");
    // badInput() exports to bad.xlsx in each row, so the two CSV options are wrong here by that
    // alone.
    QTest::newRow("no bom for xlsx")
        << QStringList { "--no-bom" } << 2 << QByteArray("--no-bom is only for a CSV export.");
    QTest::newRow("csv-raw for xlsx")
        << QStringList { "--csv-raw" } << 2
        << QByteArray("--csv-raw is only for a CSV export: XLSX keeps text as text.");
    // What the terminal would act on is shown escaped.
    QTest::newRow("control characters") << QStringList { "--columns", "a\x1b[2J\x07:5-1" } << 2
                                        << QByteArray("--columns: bad range \"5-1\" for "
                                                      "\"a\\e[2J\\x07\": give FROM-TO with 1 <= "
                                                      "FROM <= TO.");
}

void ExportTest::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, error);
    const QString target = path("bad.xlsx");
    // The plus binds tighter than the shift operator, so the report is appended after the row's
    // arguments.
    const Result result = run(QStringList { "--export", target } + arguments << path("ledger.out"));
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.startsWith("pimlai-print: " + error + "\n"), result.err.constData());
    QVERIFY(!QFile::exists(target));
}

void ExportTest::noRowsWritesNothing()
{
    const QString target = path("none.csv");
    const Result result = run(
        { "--export", target, "--columns", "a:1-5", "--records", "^nothing", path("ledger.out") });
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, "pimlai-print: no lines matched --records\n");
    QVERIFY(!QFile::exists(target));

    // The ending of the target chooses the format; .ods is none the program knows, and no file is
    // made.
    const Result unknown = run({ "--export", path("ledger.ods"), path("ledger.out") });
    QCOMPARE(unknown.exitCode, 2);
    QVERIFY(!QFile::exists(path("ledger.ods")));
    const Result stray = run({ "-t", "--columns", "a:1-5", path("ledger.out") });
    QCOMPARE(stray.exitCode, 2);
    QVERIFY(stray.err.startsWith("pimlai-print: --columns is only for --export.\n"));
}

void ExportTest::refusesTheReportItself()
{
    // A copy, so that a program that did overwrite its input would spoil only this test.
    QFile::copy(path("ledger.out"), path("self.csv"));
    const QByteArray before = [&] {
        QFile file(path("self.csv"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Target and report have different names but are one file, so comparing the paths given would
    // not reveal it.
    QVERIFY(QFile::link(path("self.csv"), path("link.csv")));
    const Result result
        = run({ "--export", path("link.csv"), "--columns", "a:1-5", path("self.csv") });
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err,
        "pimlai-print: Cannot write to " + path("link.csv").toUtf8()
            + ": it is the report itself.\n");
    // Standard output appended to the report.
    QProcess appended;
    appended.setStandardOutputFile(path("self.csv"), QIODevice::Append);
    appended.start(
        QStringLiteral(PIMLAI_PRINT), { "--export", "-", "--columns", "a:1-5", path("self.csv") });
    QVERIFY(appended.waitForFinished(60000));
    QCOMPARE(appended.exitCode(), 1);
    QCOMPARE(appended.readAllStandardError(),
        "pimlai-print: Cannot write to standard output: it is the report itself.\n");
    QFile file(path("self.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void ExportTest::interrupted()
{
    // Long enough that the run is still writing when the signal comes.
    QByteArray report;
    // 6000 pages of 60 rows are 360,000 rows of 55 bytes, about 20 MB.
    for (int page = 0; page < 6000; ++page) {
        for (int line = 0; line < 60; ++line)
            report += row("00101", "สมศักดิ์ ทองคำ", "29/02/2567", "1,234.56", "");
        report += "\f";
    }
    QFile file(path("long.out"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(report), report.size());
    file.close();

    // A workbook: signalled once it writes beside its target, in a file with no name yet.
    QTemporaryDir out;
    const QString target = out.filePath("long.xlsx");
    QProcess process;
    process.start(QStringLiteral(PIMLAI_PRINT), { "--export", target, path("long.out") });
    QVERIFY(process.waitForStarted());
    const auto writesInto = [&] {
        // Linux shows the open files of a process as links in /proc/PID/fd. A file without a name
        // still has its folder in the link's text, which is enough to see that the output has been
        // opened.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
        const QByteArray prefix = QFile::encodeName(out.path()) + '/';
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System)) {
            char link[4096];
            // readlink() does not end the text with a NUL, so its length is taken from n; it
            // returns -1 when the descriptor was closed since the listing.
            const ssize_t n = ::readlink(
                QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), link, sizeof link);
            if (n > 0 && QByteArray(link, n).startsWith(prefix))
                return true;
        }
        return false;
    };
    // Tried again until it holds; a signal sent earlier could arrive before there is an unfinished
    // file to give up.
    QTRY_VERIFY_WITH_TIMEOUT(writesInto(), 30000);
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(60000));
    // CrashExit is Qt's word for an end by signal: the program tells what happened, leaves no file
    // and still dies of the signal, as a shell expects.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.readAllStandardError(),
        "pimlai-print: Interrupted; \"" + target.toLocal8Bit() + "\" was not written.\n");
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());

    // CSV into a pipe nobody reads: the signal finds it waiting to write.
    const QByteArray fifo = QFile::encodeName(out.filePath("pipe"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // O_NONBLOCK lets this open return before there is a writer. The reader has to exist first, as
    // opening the pipe for writing would wait for one.
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QProcess csv;
    csv.setStandardOutputFile(QString::fromLocal8Bit(fifo));
    csv.start(QStringLiteral(PIMLAI_PRINT), { "--export", "-", path("long.out") });
    QVERIFY(csv.waitForStarted());
    int waiting = 0;
    // Bytes waiting in the pipe show that the export has started. As they are not read, the pipe
    // fills and a later write blocks. reader stays open until the program has ended, or that write
    // would fail with a broken pipe instead.
    QTRY_VERIFY_WITH_TIMEOUT(::ioctl(reader, FIONREAD, &waiting) == 0 && waiting > 0, 30000);
    ::kill(static_cast<pid_t>(csv.processId()), SIGINT);
    QVERIFY(csv.waitForFinished(60000));
    ::close(reader);
    QCOMPARE(csv.exitStatus(), QProcess::CrashExit);
    QCOMPARE(
        csv.readAllStandardError(), "pimlai-print: Interrupted; the export was not finished.\n");
}

QTEST_GUILESS_MAIN(ExportTest)
#include "export_test.moc"
