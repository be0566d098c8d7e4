/*
 * Starts the pimlai-print program as a child process and judges it from outside, by its exit code,
 * its two output streams and the files it leaves. Reports are written into one temporary folder
 * that the tests share, so initTestCase() has to fill it before the table-driven tests name those
 * files. Most runs go through run(), while tests that need another environment, a signal or a
 * resource limit set up their own QProcess. PDF files are read back with the external tools
 * pdfinfo, pdftotext and pdffonts, which must be installed.
 */
#include "tests/printing/thai_words.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// Runs the built pimlai-print as users and scripts do, against small reports written here.
class PimlaiPrintTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs before the others, and a slot ending
    // in _data fills the table for the slot of the same name without that ending, which is then
    // called once for each row. Renaming one of a pair breaks the link between them.
    void initTestCase();
    void text_data();
    void text();
    void twinsInBothEncodings_data();
    void twinsInBothEncodings();
    void utf16Twins_data();
    void utf16Twins();
    void failures_data();
    void failures();
    void helpAndVersion();
    void thaiLocale();
    void fullStandardOutput();
    void pdf_data();
    void pdf();
    void pdfFontAndSize();
    void fontWithoutThai();
    void pdfReplacesAnExistingFile();
    void pdfFailures_data();
    void pdfFailures();
    void pdfWriteFailures_data();
    void pdfWriteFailures();
    void pdfTargets_data();
    void pdfTargets();
    void pdfToStandardOutput();
    void outputTargets_data();
    void outputTargets();
    void replacementKeepsOwnerModeAndAttributes();
    void reportChangedDuringTheJob();
    void namesThatAreNotUtf8();
    void interruptedPdf_data();
    void interruptedPdf();
    void interruptedLongLine();
    void unreachablePrintServer();
    void wideLinesFitAndMargins_data();
    void wideLinesFitAndMargins();

private:
    // An exitCode of -1 means that the program did not start, ran out of time or died by a signal.
    // No test expects -1, so such a run fails the first comparison of the exit code.
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // With a stdoutFile the child's standard output goes into that file and Result::out stays
    // empty.
    Result run(const QStringList& arguments, const QString& stdoutFile = {});
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Replaces %DIR% by the path of the shared folder. failures() passes both the command line and
    // the expected message through it, so the two name the same path although the folder's name
    // differs from run to run.
    QStringList withPaths(QStringList arguments) const;
    void writeFixture(const QString& name, const QByteArray& bytes);

    // Made with the test object and deleted with its contents when that object goes. The tests
    // share it, so a fixture written under a name already used replaces the earlier one for the
    // tests that follow.
    QTemporaryDir dir_;
};

// QVERIFY and QCOMPARE return from this helper alone: a failed write marks the running test as
// failed, yet the caller goes on to its next statement. An existing file of the same name is cut
// to nothing first.
void PimlaiPrintTest::writeFixture(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The count covers bytes that may still sit in QFile's buffer. They reach the disk when the
    // file object is destroyed at the end of the function, which is before the caller can start
    // the program on them.
    QCOMPARE(file.write(bytes), bytes.size());
}

// When a check fails in here, Qt Test runs none of the test functions, so they may rely on these
// files being there.
void PimlaiPrintTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Four pages without line ends: each page is one line ended by its form feed.
    writeFixture("pages.out", "one\ftwo\fthree\ffour");
    // Page 1: CR LF and LF line ends, a tab, an empty line before the form feed. Page 2: Thai
    // marks that each compensation width treats differently, and 0xFC, which has no character.
    // Page 3 ends the file without a line end.
    writeFixture("thai.out",
        "A\xD4"
        "B  C\r\n"
        "x\ty\r\n"
        "\f"
        "\xA1\xD4 \xA2\xE8  Z\n"
        "\xA1\xD4   Z\xFC\n"
        "\f"
        "last");
    // Ends in a form feed: nothing after it is a page, nor are the line ends and spaces that
    // often follow it. An empty page between two form feeds stays a page.
    writeFixture("trailing_ff.out", "one\n\f");
    // Two pages. What follows the second form feed is just CR LF, two spaces and CR LF, and the
    // rows that use this file expect no third page for it.
    writeFixture("blank_tail.out", "one\r\n\ftwo\r\n\f\r\n  \r\n");
    // Two pages as well: "one", then the empty page between the two form feeds. The CR LF at the
    // end adds none.
    writeFixture("two_ff.out", "one\n\f\f\r\n");
    writeFixture("form_feed.out", "\f");
    writeFixture("empty.out", "");
    // UTF-8 with a byte order mark; a bad sequence, and a Thai letter cut by the line end.
    writeFixture("marked.out",
        "\xEF\xBB\xBF"
        "A\xE0\xB8\xB4 \xFF  B\n\xE0\xB8");
    // Both files come from the same generator and differ in the encoding asked for, which is what
    // lets the twin tests demand equal output.
    writeFixture("words.out", thaiWordsReport(pimlai::ReportEncoding::Cp874));
    writeFixture("words-utf8.out", thaiWordsReport(pimlai::ReportEncoding::Utf8));
    // Two pages with one byte order mark at the very start. The second copy has no mark, since a
    // mark inside the text would be a character of its own.
    writeFixture("words-bom.out",
        "\xEF\xBB\xBF" + thaiWordsReport(pimlai::ReportEncoding::Utf8) + "\f"
            + thaiWordsReport(pimlai::ReportEncoding::Utf8));
    // The code page 874 twin of words-bom.out, with the same two pages. Code page 874 has no byte
    // order mark, so the twin carries none.
    writeFixture("words-twice.out",
        thaiWordsReport(pimlai::ReportEncoding::Cp874) + "\f"
            + thaiWordsReport(pimlai::ReportEncoding::Cp874));
    // UTF-16 with a lone first half of a pair and an odd last byte.
    writeFixture("broken16.out",
        QByteArray("\xFF\xFE"
                   "A\0\x3D\xD8"
                   "B\0"
                   "C",
            9));
    // The name holds an escape sequence that would set a terminal's title, another that would
    // clear it, and a line end. The two pages inside matter too: a row in failures_data() asks for
    // page 3 and expects "has 2 pages".
    writeFixture("a\x1b]0;PWNED\a\x1b[2J\nb.out", "one\ftwo");
    QVERIFY(QDir(dir_.path()).mkdir("folder.out"));
    // Nothing ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // without end. The row that names it would then run into the time limit of run().
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo.out")).constData(), 0600), 0);
}

// Waits up to 60 seconds and gathers everything the program wrote. QProcess reads both streams
// while it waits, so a child with much output does not block on a full pipe. On a timeout the
// early return destroys the QProcess, which kills the child.
PimlaiPrintTest::Result PimlaiPrintTest::run(
    const QStringList& arguments, const QString& stdoutFile)
{
    QProcess process;
    process.setProgram(QStringLiteral(PIMLAI_PRINT));
    process.setArguments(arguments);
    // Must come before start(), as the redirection is set up when the child is created.
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start();
    Result result;
    // The exit code of a process ended by a signal means nothing, so that case keeps -1 and empty
    // streams. Tests that expect death by a signal use their own QProcess and look at
    // exitStatus().
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QStringList PimlaiPrintTest::withPaths(QStringList arguments) const
{
    // The list was passed by value, so the rows of the test table keep their placeholders.
    for (QString& argument : arguments)
        argument.replace(QLatin1String("%DIR%"), dir_.path());
    return arguments;
}

// Rows give the report's bare name as the last argument, because text() turns just that one into a
// path. The second column is the complete standard output, compared byte for byte.
void PimlaiPrintTest::text_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Each line ends in LF, and a form feed with its own LF stands between two pages. None follows
    // the last page, so a single page such as "two\n" has no form feed at all.
    const QByteArray all = "one\n\f\ntwo\n\f\nthree\n\f\nfour\n";
    QTest::newRow("all by default") << QStringList { "-t", "pages.out" } << all;
    QTest::newRow("all by name") << QStringList { "-t", "-p", "all", "pages.out" } << all;
    QTest::newRow("whole range") << QStringList { "-t", "-p", "1-4", "pages.out" } << all;
    QTest::newRow("one page, no form feed")
        << QStringList { "-t", "-p", "2", "pages.out" } << QByteArray("two\n");
    QTest::newRow("from to") << QStringList { "-t", "--pages=2-3", "pages.out" }
                             << QByteArray("two\n\f\nthree\n");
    // A range may end past the last page but may not start past it: 3-99 of four pages gives pages
    // 3 and 4, while 5-9 is an error in failures_data().
    QTest::newRow("last cut to the end")
        << QStringList { "-t", "-p", "3-99", "pages.out" } << QByteArray("three\n\f\nfour\n");
    QTest::newRow("last page") << QStringList { "-t", "-p", "4-4", "pages.out" }
                               << QByteArray("four\n");

    // A1 D4 = U+0E01 U+0E34, A2 E8 = U+0E02 U+0E48, FC = U+FFFD.
    const QByteArray ki = "\xE0\xB8\x81\xE0\xB8\xB4";
    const QByteArray khoMaiEk = "\xE0\xB8\x82\xE0\xB9\x88";
    const QByteArray noCharacter = "\xEF\xBF\xBD";
    // Without -c the expected text is that of width 2. On page 1 the vowel mark above A takes a
    // byte but no column, so the two spaces before C become three. The tab between x and y is
    // dropped, CR LF becomes LF, and the empty line before the form feed is kept.
    QTest::newRow("whole report, two spaces") << QStringList { "-t", "thai.out" }
                                              << "A\xE0\xB8\xB4"
                                                 "B   C\nxy\n\n\f\n"
            + ki + " " + khoMaiEk + "    Z\n" + ki + "    Z" + noCharacter + "\n\n\f\n" + "last\n";
    // The file's own spacing, for comparison with the next three rows: one space and then two on
    // the first line, three on the second. The first line has two marks that take no column, the
    // second line has one.
    QTest::newRow("width none") << QStringList { "-t", "-p", "2", "-c", "none",
        "thai.out" } << ki + " " + khoMaiEk + "  Z\n" + ki + "   Z" + noCharacter + "\n\n";
    // The width is the shortest run of spaces that is widened for the marks before it. With 1 each
    // run counts: on the first line one space becomes two and two become three, and on the second
    // line three become four.
    QTest::newRow("width 1") << QStringList { "-t", "-p", "2", "-c", "1",
        "thai.out" } << ki + "  " + khoMaiEk + "   Z\n" + ki + "    Z" + noCharacter + "\n\n";
    // A single space is now too short, so its mark is carried on to the next run. That run of two
    // gets both missing columns and becomes four, which puts Z in the same column as with width 1.
    QTest::newRow("width 2") << QStringList { "-t", "-p", "2", "-c", "2",
        "thai.out" } << ki + " " + khoMaiEk + "    Z\n" + ki + "    Z" + noCharacter + "\n\n";
    // No run on the first line has three spaces, so both marks stay unpaid and the line looks as
    // it does with "none". The run of three on the second line still grows to four.
    QTest::newRow("width 3") << QStringList { "-t", "-p", "2", "-c", "3", "thai.out" }
                             << ki + " " + khoMaiEk + "  Z\n" + ki + "    Z" + noCharacter + "\n\n";

    // The text before a form feed counts as a line even when it is empty. "one", LF and form feed
    // therefore give the line "one" and an empty line, but no second page.
    QTest::newRow("no page after the last form feed")
        << QStringList { "-t", "trailing_ff.out" } << QByteArray("one\n\n");
    QTest::newRow("no page of the line ends after the last form feed")
        << QStringList { "-t", "blank_tail.out" } << QByteArray("one\n\n\f\ntwo\n\n");
    QTest::newRow("range past the blank tail")
        << QStringList { "-t", "-p", "2-9", "blank_tail.out" } << QByteArray("two\n\n");
    QTest::newRow("empty page between the last two form feeds")
        << QStringList { "-t", "two_ff.out" } << QByteArray("one\n\n\f\n\n");
    QTest::newRow("report of one form feed")
        << QStringList { "-t", "form_feed.out" } << QByteArray("\n");
    // A report of no bytes still counts as one page with one empty line, the same output as for a
    // report of a single form feed.
    QTest::newRow("empty report") << QStringList { "-t", "empty.out" } << QByteArray("\n");

    // The mark is not written; the bad byte and the cut letter are one U+FFFD each, in the
    // column of one character.
    const QByteArray marked = "A\xE0\xB8\xB4 " + noCharacter + "   B\n" + noCharacter + "\n";
    // The vowel mark also earns its column here: the two spaces before B become three, and the
    // single space before the bad byte stays one, as with width 2.
    QTest::newRow("UTF-8 detected by its byte order mark")
        << QStringList { "-t", "marked.out" } << marked;
    QTest::newRow("UTF-8 named") << QStringList { "-t", "-e", "utf-8", "marked.out" } << marked;
    QTest::newRow("UTF-8 named, another spelling")
        << QStringList { "-t", "--encoding=UTF8", "marked.out" } << marked;
    // In code page 874 the same three bytes are text.
    QTest::newRow("code page 874 named for a report with a byte order mark")
        << QStringList { "-t", "-p", "1", "-e", "cp874", "-c", "none", "marked.out" }
        << QByteArray("\xE0\xB9\x8F\xE0\xB8\x9B\xE0\xB8\x9F"
                      "A\xE0\xB9\x80\xE0\xB8\x98\xE0\xB8\x94 "
               + noCharacter + "  B\n\xE0\xB9\x80\xE0\xB8\x98\n");
    // After the mark, the nine bytes hold A, the lone surrogate D83D, B, and a single byte 43 that
    // has no partner. The surrogate and the odd byte each become U+FFFD, and neither swallows the
    // B between them.
    QTest::newRow("UTF-16, damaged")
        << QStringList { "-t", "broken16.out" } << "A" + noCharacter + "B" + noCharacter + "\n";
    // The expected text equals that of the "width 2" row, so this row holds only if auto settles
    // on code page 874 and the default width is 2.
    QTest::newRow("code page 874 detected") << QStringList { "-t", "-p", "2", "-e", "auto",
        "thai.out" } << ki + " " + khoMaiEk + "    Z\n" + ki + "    Z" + noCharacter + "\n\n";
}

// A UTF-8 report and its code page 874 twin give the same text stream, byte for byte, and the
// same text in their PDF files, whether the encoding is detected or named.
void PimlaiPrintTest::twinsInBothEncodings_data()
{
    QTest::addColumn<QString>("cp874");
    QTest::addColumn<QString>("utf8");
    QTest::addColumn<QStringList>("options");

    // Rows may hold either a path from the build or a bare fixture name. twinsInBothEncodings()
    // tells them apart by whether the first column is relative, so both columns of a row must be
    // of the same kind.
    const QString sample = QStringLiteral(PIMLAI_SAMPLE_REPORT);
    const QString sampleUtf8 = QStringLiteral(PIMLAI_SAMPLE_REPORT_UTF8);
    QTest::newRow("sample report") << sample << sampleUtf8 << QStringList();
    QTest::newRow("sample report, no compensation")
        << sample << sampleUtf8 << QStringList { "-c", "none" };
    QTest::newRow("sample report, width 3, page 2")
        << sample << sampleUtf8 << QStringList { "-c", "3", "-p", "2" };
    QTest::newRow("Thai words") << "words.out"
                                << "words-utf8.out" << QStringList();
    QTest::newRow("Thai words, width 1") << "words.out"
                                         << "words-utf8.out" << QStringList { "-c", "1" };
    QTest::newRow("Thai words, byte order mark, two pages") << "words-twice.out"
                                                            << "words-bom.out" << QStringList();
}

// The code page 874 report with its encoding detected sets the expected text, and the other runs
// must match it. The PDF files are compared through their extracted text, since their bytes need
// not be equal.
void PimlaiPrintTest::twinsInBothEncodings()
{
    QFETCH(QString, cp874);
    QFETCH(QString, utf8);
    QFETCH(QStringList, options);
    if (QFileInfo(cp874).isRelative()) {
        cp874 = path(cp874);
        utf8 = path(utf8);
    }
    const Result expected = run(QStringList { "-t" } + options + QStringList { cp874 });
    QCOMPARE(expected.exitCode, 0);
    // E0 B8 starts the UTF-8 form of U+0E00 to U+0E3F. Without this check two runs that both lost
    // their Thai would agree and pass.
    QVERIFY(expected.out.contains("\xE0\xB8"));
    // Covers detection and a named encoding for the UTF-8 file, and the named encoding for the
    // code page 874 file. Its detected form is already the expected result.
    const QList<QStringList> asked {
        { "-t", utf8 },
        { "-t", "-e", "utf-8", utf8 },
        { "-t", "-e", "auto", utf8 },
        { "-t", "-e", "cp874", cp874 },
    };
    for (const QStringList& arguments : asked) {
        const Result result = run(options + arguments);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected.out);
    }

    QTemporaryDir out;
    QStringList texts;
    for (const QString& report : { cp874, utf8 }) {
        // The number of texts gathered so far names the file: 0.pdf for the code page 874 report,
        // then 1.pdf for its twin.
        const QString pdf = out.filePath(QStringLiteral("%1.pdf").arg(texts.size()));
        const Result result = run(QStringList { "-o", pdf } + options + QStringList { report });
        QCOMPARE(result.exitCode, 0);
        QProcess pdftotext;
        // With -layout pdftotext keeps the columns as spaces, so a shifted column shows as a
        // difference in the text and not just a missing word.
        pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, "-" });
        QVERIFY(pdftotext.waitForFinished());
        QCOMPARE(pdftotext.exitCode(), 0);
        texts << QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    // Guards against two equal texts without Thai. Each report used in this table therefore has to
    // contain the letter U+0E01.
    QVERIFY(texts.first().contains(QChar(0x0E01)));
    QCOMPARE(texts.last(), texts.first());
}

// A UTF-16 report, in either byte order, with its byte order mark or named, gives the text stream
// of its code page 874 twin byte for byte.
void PimlaiPrintTest::utf16Twins_data()
{
    QTest::addColumn<QString>("cp874");
    QTest::addColumn<QString>("utf8");
    QTest::addColumn<QStringList>("options");

    const QString sample = QStringLiteral(PIMLAI_SAMPLE_REPORT);
    const QString sampleUtf8 = QStringLiteral(PIMLAI_SAMPLE_REPORT_UTF8);
    QTest::newRow("sample report") << sample << sampleUtf8 << QStringList();
    QTest::newRow("sample report, width 3, page 2")
        << sample << sampleUtf8 << QStringList { "-c", "3", "-p", "2" };
    // Full paths are given here because utf16Twins() uses its columns as they are and does not
    // look for relative names.
    QTest::newRow("Thai words, two pages")
        << path("words-twice.out") << path("words-bom.out") << QStringList { "-c", "1" };
}

// Builds the UTF-16 files from the UTF-8 twin at run time, so they hold the same characters. The
// text stream of the code page 874 twin is the yardstick, as in twinsInBothEncodings().
void PimlaiPrintTest::utf16Twins()
{
    QFETCH(QString, cp874);
    QFETCH(QString, utf8);
    QFETCH(QStringList, options);
    QFile utf8File(utf8);
    QVERIFY(utf8File.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(utf8File.readAll());
    // The mark of the UTF-8 file is taken off so that the lambda below decides alone whether the
    // UTF-16 bytes start with one. Left in, it would give a marked file two and the bare file one.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Writes each 16-bit unit as two bytes in the order asked for. U+0E01 becomes 01 0E in
    // little-endian and 0E 01 in big-endian order, and the mark U+FEFF becomes FF FE or FE FF,
    // which is how a reader tells the two apart.
    const auto utf16 = [&text](bool bigEndian, bool mark) {
        QByteArray bytes;
        for (const QChar c : (mark ? QString(QChar(0xFEFF)) : QString()) + text) {
            const char low = static_cast<char>(c.unicode() & 0xFF);
            const char high = static_cast<char>(c.unicode() >> 8);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    writeFixture("twin-le.out", utf16(false, true));
    writeFixture("twin-be.out", utf16(true, true));
    // Big-endian and without a mark, so nothing in the file states its byte order. It is run below
    // with the encoding named, and the row passes only if unmarked UTF-16 is read as big-endian.
    writeFixture("twin-bare.out", utf16(true, false));

    const Result expected = run(QStringList { "-t" } + options + QStringList { cp874 });
    QCOMPARE(expected.exitCode, 0);
    QVERIFY(expected.out.contains("\xE0\xB8"));
    const QList<QStringList> asked {
        { "-t", path("twin-le.out") },
        { "-t", path("twin-be.out") },
        { "-t", "-e", "utf-16", path("twin-le.out") },
        { "-t", "--encoding=UTF16", path("twin-bare.out") },
    };
    for (const QStringList& arguments : asked) {
        const Result result = run(options + arguments);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, expected.out);
    }
}

// An empty standard error is part of the contract: a good run says nothing there, so a new notice
// for one of these reports would fail its row.
void PimlaiPrintTest::text()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    arguments.last() = path(arguments.last());
    const Result result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

// Exit code 2 stands for a wrong command line and 1 for a job that could not be done. Usage rows
// name a report that exists, apart from the one that checks the order, so the option alone can
// cause the failure.
void PimlaiPrintTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no report") << QStringList { "-t" } << 2 << "No report given.";
    QTest::newRow("unknown option")
        << QStringList { "--colour", "%DIR%/pages.out" } << 2 << "Unknown option 'colour'.";
    QTest::newRow("range zero") << QStringList { "-t", "-p", "0", "%DIR%/pages.out" } << 2
                                << "Bad page range \"0\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("range backwards") << QStringList { "-t", "-p", "5-2",
        "%DIR%/pages.out" } << 2 << "Bad page range \"5-2\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("range word") << QStringList { "-t", "-p", "abc", "%DIR%/pages.out" } << 2
                                << "Bad page range \"abc\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("bad width") << QStringList { "-t", "-c", "5", "%DIR%/pages.out" } << 2
                               << "Bad compensation width \"5\": give none, 1, 2 or 3.";
    QTest::newRow("bad encoding") << QStringList { "-t", "-e", "tis-620", "%DIR%/pages.out" } << 2
                                  << "Bad encoding \"tis-620\": give auto, cp874, utf-8 or utf-16.";
    // Usage is checked before the report is touched.
    QTest::newRow("usage before a missing report") << QStringList { "-t", "-c", "5",
        "%DIR%/missing.out" } << 2 << "Bad compensation width \"5\": give none, 1, 2 or 3.";

    QTest::newRow("missing report") << QStringList { "-t", "%DIR%/missing.out" } << 1
                                    << "Cannot read \"%DIR%/missing.out\": No such file or "
                                       "directory.";
    QTest::newRow("report is a folder") << QStringList { "-t", "%DIR%/folder.out" } << 1
                                        << "Cannot read \"%DIR%/folder.out\": Is a directory.";
    // Neither would ever end (or even begin, a FIFO with no writer): refused at once.
    QTest::newRow("report is a FIFO") << QStringList { "-t", "%DIR%/fifo.out" } << 1
                                      << "Cannot read \"%DIR%/fifo.out\": not a regular file.";
    QTest::newRow("report is a device") << QStringList { "-o", "%DIR%/zero.pdf", "/dev/zero" } << 1
                                        << "Cannot read \"/dev/zero\": not a regular file.";
    // Page 5 of four pages has nothing to give. The message states the page count, so these rows
    // also check how pages are counted at the end of a file.
    QTest::newRow("range past the end")
        << QStringList { "-t", "-p", "5-9", "%DIR%/pages.out" } << 1
        << "Nothing to print: \"%DIR%/pages.out\" has 4 pages and the range starts at page 5.";
    // The count has to agree with the text output of the same file: the blank tail is no page, so
    // page 3 does not exist.
    QTest::newRow("range at the blank tail")
        << QStringList { "-t", "-p", "3", "%DIR%/blank_tail.out" } << 1
        << "Nothing to print: \"%DIR%/blank_tail.out\" has 2 pages and the range starts at page 3.";
    // One page is written as "1 page", in the singular.
    QTest::newRow("range after the last form feed")
        << QStringList { "-t", "-p", "2", "%DIR%/trailing_ff.out" } << 1
        << "Nothing to print: \"%DIR%/trailing_ff.out\" has 1 page and the range starts at page 2.";

    // Control characters of a name would retitle or clear the terminal and break the line: they
    // are shown escaped in every message.
    const QString evil = QStringLiteral("a\x1b]0;PWNED\a\x1b[2J\nb.out");
    // How the name must appear: ESC as \e, BEL as \x07 and LF as \n. The other characters stay as
    // they are, so the name can still be recognised.
    const QString shown = QStringLiteral("a\\e]0;PWNED\\x07\\e[2J\\nb.out");
    QTest::newRow("escaped: unreadable report")
        << QStringList { "-t", "%DIR%/missing-" + evil } << 1
        << "Cannot read \"%DIR%/missing-" + shown + "\": No such file or directory.";
    QTest::newRow("escaped: nothing to print")
        << QStringList { "-t", "-p", "3", "%DIR%/" + evil } << 1
        << "Nothing to print: \"%DIR%/" + shown + "\" has 2 pages and the range starts at page 3.";
    // The folder in the path does not exist, so the failure comes from the output and not from the
    // report. failures() compares the whole line, and this message ends without the full stop that
    // the others have.
    QTest::newRow("escaped: output")
        << QStringList { "-o", "%DIR%/no-" + evil + "/new.pdf", "%DIR%/pages.out" } << 1
        << "Cannot write to the file \"%DIR%/no-" + shown + "/new.pdf\": No such file or directory";
    QTest::newRow("escaped: two reports")
        << QStringList { "-t", "%DIR%/pages.out", "%DIR%/" + evil } << 2
        << "Only one report may be given, found 2: \"%DIR%/pages.out\", \"%DIR%/" + shown + "\".";
    QTest::newRow("escaped: option value")
        << QStringList { "-t", "-p", evil, "%DIR%/pages.out" } << 2
        << "Bad page range \"" + shown + "\": give all, N or F-L with 1 <= F <= L.";
}

// Checks the first line exactly and then counts the lines. The count is what catches a name whose
// line end was not escaped, as that would split the message in two.
void PimlaiPrintTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result result = run(withPaths(arguments));
    QCOMPARE(result.exitCode, exitCode);
    // A failed run must leave standard output empty, or a script that pipes it would take an error
    // or half a report for data.
    QCOMPARE(result.out, QByteArray());
    // The final line end leaves an empty last item, so one line of output gives two items and two
    // lines give three.
    const QList<QByteArray> lines = result.err.split('\n');
    QCOMPARE(QString::fromLocal8Bit(lines.first()),
        QStringLiteral("pimlai-print: ") + withPaths({ message }).first());
    if (exitCode == 2) {
        // Where to read more, not the whole usage, as GNU tools do.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(1), QByteArray("Try 'pimlai-print --help' for more information."));
    } else {
        QCOMPARE(lines.size(), 2); // one line and its line end
    }
}

// Checks the options on which scripts depend rather than the whole text, so wording can change
// freely. The version line is compared in full.
void PimlaiPrintTest::helpAndVersion()
{
    const Result help = run({ "--help" });
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: pimlai-print [options] REPORT\n"));
    QVERIFY(help.out.contains("--compensation <WIDTH>"));
    QVERIFY(help.out.contains("-e, --encoding <NAME>"));
    QCOMPARE(help.err, QByteArray());

    const Result version = run({ "--version" });
    QCOMPARE(version.exitCode, 0);
    // PIMLAI_VERSION must be a string literal, since the compiler joins it with its neighbours.
    QCOMPARE(version.out, QByteArray("pimlai-print " PIMLAI_VERSION "\n"));
}

// With a Thai locale (read from LANG; none needs to be generated) the help, Qt's parts of it
// included, and the messages are Thai; the options and their values stay as they are typed.
void PimlaiPrintTest::thaiLocale()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three variables take precedence over LANG. If one were set where the tests run, the
    // program would follow it and not the Thai locale set below.
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANGUAGE" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("th_TH.UTF-8"));
    // Does what run() does, with the changed environment added. A run that fails to finish
    // normally again leaves exitCode at -1.
    const auto runThai = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(PIMLAI_PRINT), arguments);
        Result result;
        if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
            result.exitCode = process.exitCode();
            result.out = process.readAllStandardOutput();
            result.err = process.readAllStandardError();
        }
        return result;
    };

    const Result help = runThai({ "--help" });
    QCOMPARE(help.exitCode, 0);
    const QString text = QString::fromUtf8(help.out);
    QVERIFY2(text.startsWith("วิธีใช้: pimlai-print [ตัวเลือก] REPORT\n\nตัวเลือก:\n"), qPrintable(text));
    QVERIFY(text.contains("-h, --help"));
    QVERIFY(text.contains("แสดงวิธีใช้นี้แล้วออก"));
    QVERIFY(text.contains("--compensation <WIDTH>"));
    QVERIFY(text.contains("อาร์กิวเมนต์:"));

    // The message is Thai but the values none, 1, 2 and 3 are not translated, as they have to be
    // typed in that form.
    const Result usage = runThai({ "-c", "4", path("pages.out") });
    QCOMPARE(usage.exitCode, 2);
    QCOMPARE(QString::fromUtf8(usage.err),
        "pimlai-print: ค่าการชดเชย \"4\" ไม่ถูกต้อง: ให้ระบุ none, 1, 2 หรือ 3\n"
        "ดูรายละเอียดเพิ่มเติมได้ด้วย 'pimlai-print --help'\n");

    const Result missing = runThai({ "-t", path("missing.out") });
    QCOMPARE(missing.exitCode, 1);
    // Just the start is compared, because the rest contains the path and the reason for the
    // failure.
    QVERIFY2(QString::fromUtf8(missing.err).startsWith("pimlai-print: อ่าน \""), missing.err);

    // What is wrong with the columns of an export, too.
    const struct {
        // Each case has one fault. In the first, ranges include both ends, so 1-5 and 5-9 share
        // column 5. In the last, the ranges 1-5 and 7-9 do not touch, which leaves the repeated
        // name as the sole reason.
        const char* columns;
        const char* message;
    } columnCases[] = {
        { "a:1-5,b:5-9", "--columns: ช่วง \"a\" 1-5 และ \"b\" 5-9 ซ้อนทับกัน" },
        { "a:1-5:money",
            "--columns: ชนิด \"money\" ของ \"a\" ไม่ถูกต้อง: ให้ระบุ text, number หรือ date" },
        { "a:1-5,a:7-9", "--columns: ระบุชื่อ \"a\" ซ้ำสองครั้ง" },
    };
    // The messages are found before the report matters, as usage errors are: the exit code must be
    // 2 although pages.out exists and can be read.
    for (const auto& c : columnCases) {
        const Result bad = runThai({ "--export", "-", "--columns", c.columns, path("pages.out") });
        QCOMPARE(bad.exitCode, 2);
        QVERIFY2(QString::fromUtf8(bad.err).startsWith(
                     QStringLiteral("pimlai-print: ") + QString::fromUtf8(c.message) + "\n"),
            bad.err);
    }
    // The only page count in a Thai message checked here: "has 1 page" must keep its number in the
    // translated sentence.
    const Result past = runThai({ "-t", "-p", "2", path("trailing_ff.out") });
    QCOMPARE(past.exitCode, 1);
    QVERIFY2(QString::fromUtf8(past.err).contains(QString::fromUtf8("มี 1 หน้า")), past.err);
}

// Writes to /dev/full fail with "No space left on device". The report is a few bytes long, so the
// error may show up no sooner than when buffered output is flushed, and the run must still end
// with 1.
void PimlaiPrintTest::fullStandardOutput()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    const Result result = run({ "-t", path("pages.out") }, QStringLiteral("/dev/full"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err,
        QByteArray("pimlai-print: Cannot write to standard output: No space left on device.\n"));
}

namespace {

// The defaults stand for a file that could not be read: no pages, an invalid size for which
// isEmpty() is true, and no title. A broken PDF therefore fails the test's own comparison, with no
// error path needed.
struct PdfInfo {
    int pages = 0;
    QSizeF size;
    QString title;
};

// Picks three fields out of pdfinfo's text, each on a line of its own, which is why the patterns
// use multiline matching. A field that is absent keeps its default.
PdfInfo pdfInfo(const QString& file)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), { file });
    PdfInfo info;
    if (!pdfinfo.waitForFinished(60000) || pdfinfo.exitCode() != 0)
        return info;
    const QString text = QString::fromUtf8(pdfinfo.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression(
        QStringLiteral("^Pages: +(\\d+)$"), QRegularExpression::MultilineOption)
                                              .match(text);
    // This pattern has no end anchor, unlike the other two, because pdfinfo can add the name of
    // the paper after the size. Both numbers are in points.
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("^Page size: +([\\d.]+) x ([\\d.]+) pts"),
            QRegularExpression::MultilineOption)
              .match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    if (size.hasMatch())
        info.size = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    const QRegularExpressionMatch title
        = QRegularExpression(QStringLiteral("^Title: +(.*)$"), QRegularExpression::MultilineOption)
              .match(text);
    if (title.hasMatch())
        info.title = title.captured(1);
    return info;
}

// Hidden files and odd ones such as dangling links are listed too, so a forgotten temporary file
// shows up. The names come sorted, which lets tests compare the list with a fixed one.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// True when the process holds a file open in the folder, named or not.
bool writesInto(qint64 pid, const QString& folder)
{
    // Linux shows each open descriptor here as a link to its file. A file that has no name yet
    // still shows a path inside its folder, so the document can be noticed before it appears in a
    // listing.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // The slash at the end stops the folder /tmp/a from matching a file in /tmp/ab.
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    // QDir::System is needed because descriptors of pipes and sockets are links that lead to no
    // path, and QDir counts those as system entries.
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System)) {
        char target[4096];
        // readlink() adds no terminating zero, so the length n is needed below. It gives -1 when
        // the program has closed the descriptor since the listing, and such an entry is passed
        // over.
        const ssize_t n = ::readlink(
            QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, n).startsWith(prefix))
            return true;
    }
    return false;
}

// A missing file and an empty one both give an empty array. Callers compare with known text, so
// either case fails their check.
QByteArray contents(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The page counts are sheets in the PDF and follow the same rules for form feeds as the text rows:
// blank_tail.out gives two and two_ff.out gives two, the second of them empty.
void PimlaiPrintTest::pdf_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("landscape");

    QTest::newRow("all pages, portrait") << QStringList { "thai.out" } << 3 << false;
    QTest::newRow("range, landscape") << QStringList { "-l", "-p", "2-3", "thai.out" } << 2 << true;
    QTest::newRow("one page") << QStringList { "-p", "4", "pages.out" } << 1 << false;
    QTest::newRow("no sheet after the last form feed")
        << QStringList { "blank_tail.out" } << 2 << false;
    QTest::newRow("empty page between the last two form feeds")
        << QStringList { "two_ff.out" } << 2 << false;
    QTest::newRow("last cut to the end")
        << QStringList { "--landscape", "--pages=3-99", "pages.out" } << 2 << true;
}

void PimlaiPrintTest::pdf()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, pages);
    QFETCH(bool, landscape);

    QTemporaryDir out;
    const QString target = out.filePath("report.pdf");
    arguments.last() = path(arguments.last());
    const Result result = run(QStringList { "-o", target } + arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // The target must be the sole entry, which also proves that no working file was left beside
    // it.
    QCOMPARE(entries(out.path()), QStringList { "report.pdf" });

    const PdfInfo info = pdfInfo(target);
    QCOMPARE(info.pages, pages);
    // Has to come before the comparison of the sides: a size that was not read is -1 by -1, for
    // which "wider than high" is false, and a portrait row would pass on it.
    QVERIFY(!info.size.isEmpty());
    QCOMPARE(info.size.width() > info.size.height(), landscape);
}

// The report has no form feed, so whatever sheets it needs beyond the first come from the size of
// the letters. The exact number at 20 points is left open, as it depends on the font and the
// paper.
void PimlaiPrintTest::pdfFontAndSize()
{
    QByteArray page;
    for (int line = 1; line <= 80; ++line)
        page += "line " + QByteArray::number(line) + '\n';
    writeFixture("80_lines.out", page);

    QTemporaryDir out;
    const QString small = out.filePath("small.pdf");
    const QString large = out.filePath("large.pdf");
    QCOMPARE(run({ "-o", small, "-f", "DejaVu Sans Mono", path("80_lines.out") }).exitCode, 0);
    QCOMPARE(run({ "-o", large, "--size=20", path("80_lines.out") }).exitCode, 0);

    // 80 lines fit one sheet at 6 points; at 20 points they run on over further sheets.
    QCOMPARE(pdfInfo(small).pages, 1);
    QVERIFY(pdfInfo(large).pages > 1);

    QProcess pdffonts;
    pdffonts.start(QStringLiteral("pdffonts"), { small });
    QVERIFY(pdffonts.waitForFinished(60000));
    // PDF files name a font by its PostScript name, which has no spaces and may carry a prefix for
    // a subset. Hence the search for a part of the output rather than an exact line.
    QVERIFY(pdffonts.readAllStandardOutput().contains("DejaVuSansMono"));
}

// A print font without Thai letters (a symbol font) does not print Thai as nothing: the font
// standing in for the report font draws them, and one line says so.
void PimlaiPrintTest::fontWithoutThai()
{
    // สมชาย ใจดี  25,500.00 in code page 874.
    writeFixture("no_thai_font.out", "\xCA\xC1\xAA\xD2\xC2 \xE3\xA8\xB4\xD5  25,500.00\n");
    QTemporaryDir out;
    const QString pdf = out.filePath("symbol.pdf");
    const Result result = run({ "-o", pdf, "-f", "Symbol", path("no_thai_font.out") });
    QCOMPARE(result.exitCode, 0);
    static const QRegularExpression notice(QStringLiteral(
        "^pimlai-print: The font \"Symbol\" has no Thai letters; \"Tlwg Ty(po|pewriter)\" "
        "printed them\\.\n$"));
    QVERIFY2(notice.match(QString::fromUtf8(result.err)).hasMatch(), result.err.constData());
    // Gives back what the tool printed and does not look at its exit code. If the tool fails, the
    // text is empty and the check that follows shows it.
    const auto tool = [](const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QString fonts = tool(QStringLiteral("pdffonts"), { pdf });
    QVERIFY2(fonts.contains(QStringLiteral("Tlwg")), qPrintable(fonts));
    // The symbol font's digits are placed as its own widths have them; the Thai reads whole.
    QVERIFY(
        tool(QStringLiteral("pdftotext"), { pdf, "-" }).startsWith(QString::fromUtf8("สมชาย ใจดี")));

    // A font with Thai letters prints them itself, without a word.
    const Result thai = run({ "-o", pdf, "-f", "Tlwg Typo", path("no_thai_font.out") });
    QCOMPARE(thai.exitCode, 0);
    // The same report and target as before, with just the font changed, so the silence here shows
    // that the notice depends on the font and not on the text.
    QCOMPARE(thai.err, QByteArray());
}

void PimlaiPrintTest::pdfReplacesAnExistingFile()
{
    QTemporaryDir out;
    const QString target = out.filePath("report.pdf");
    {
        // The inner block closes the file, and so writes it out, before the program starts.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older report");
    }
    const Result result = run({ "-o", target, path("pages.out") });
    QCOMPARE(result.exitCode, 0);
    // The old text would fail this check, so a run that reported success without replacing the
    // file is caught.
    QVERIFY(contents(target).startsWith("%PDF-"));
    QCOMPARE(pdfInfo(target).pages, 4);
    QCOMPARE(entries(out.path()), QStringList { "report.pdf" });
}

// The message column holds just a part of the line, unlike in failures_data(), and pdfFailures()
// searches for it within the error.
void PimlaiPrintTest::pdfFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");

    // %OUT% is a fresh folder holding only old.pdf, an earlier file that must survive.
    QTest::newRow("missing report")
        << QStringList { "%DIR%/missing.out" } << "%OUT%/old.pdf"
        << "Cannot read \"%DIR%/missing.out\": No such file or directory.";
    QTest::newRow("range past the end")
        << QStringList { "-p", "7", "%DIR%/thai.out" } << "%OUT%/old.pdf"
        << "Nothing to print: \"%DIR%/thai.out\" has 3 pages and the range starts at page 7.";
    // The folder "no" does not exist and must not be made: pdfFailures() expects to find old.pdf
    // alone afterwards.
    QTest::newRow("folder missing") << QStringList { "%DIR%/thai.out" } << "%OUT%/no/new.pdf"
                                    << "\"%OUT%/no/new.pdf\": No such file or directory";
    QTest::newRow("target is a folder") << QStringList { "%DIR%/thai.out" } << "%OUT%"
                                        << "\"%OUT%\": Is a directory";
}

// Each row gets its own folder with an earlier report in it. Whatever the reason for the failure,
// the folder must look afterwards as it did before.
void PimlaiPrintTest::pdfFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QString, message);

    QTemporaryDir out;
    const QByteArray old = "%PDF-1.4 an earlier, complete report";
    {
        QFile file(out.filePath("old.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // Fills in both placeholders, where withPaths() knows %DIR% alone. The text is taken by value,
    // so replacing within it leaves the caller's string as it was.
    const auto fill = [&](QString text) {
        return text.replace(QLatin1String("%OUT%"), out.path())
            .replace(QLatin1String("%DIR%"), dir_.path());
    };
    const Result result = run(QStringList { "-o", fill(target) } + withPaths(arguments));
    QCOMPARE(result.exitCode, 1);
    const QString err = QString::fromLocal8Bit(result.err);
    QVERIFY2(
        err.startsWith("pimlai-print: ") && err.count('\n') == 1 && err.contains(fill(message)),
        qPrintable(err));
    // Both checks are needed: the listing finds files that were added or removed, and the contents
    // show that old.pdf was not cut short or written over.
    QCOMPARE(entries(out.path()), QStringList { "old.pdf" });
    QCOMPARE(contents(out.filePath("old.pdf")), old);
}

// A sizeLimit that is not positive, such as -1 for the device, means that no limit is set. The
// limit of 4096 bytes is smaller than the PDF, so the failure comes in the middle of the writing.
void PimlaiPrintTest::pdfWriteFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<QString>("message");

    // A file size limit fails the writes as a full disk does, but on any file system.
    QTest::newRow("file size limit, new file")
        << "%OUT%/new.pdf" << qint64(4096)
        << "Cannot write to the file \"%OUT%/new.pdf\": File too large";
    QTest::newRow("file size limit, over an old file")
        << "%OUT%/old.pdf" << qint64(4096)
        << "Cannot write to the file \"%OUT%/old.pdf\": File too large";
    QTest::newRow("full device")
        << "/dev/full" << qint64(-1)
        << "Cannot write to the file \"/dev/full\": No space left on device";
}

// Every write is checked: a failed one ends the run with one line, the earlier file untouched
// and nothing else left behind.
void PimlaiPrintTest::pdfWriteFailures()
{
    QFETCH(QString, target);
    QFETCH(qint64, sizeLimit);
    QFETCH(QString, message);
    if (target.startsWith("/dev/") && !QFile::exists(target))
        QSKIP("no such device here");

    QTemporaryDir out;
    const QByteArray old = "%PDF-1.4 an earlier, complete report";
    {
        QFile file(out.filePath("old.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    target.replace(QLatin1String("%OUT%"), out.path());
    message.replace(QLatin1String("%OUT%"), out.path());

    QProcess process;
    if (sizeLimit > 0) {
        // Runs in the child between fork and exec, so the limit holds for the program alone and
        // the test can still write its own files. Code placed here must keep to calls that are
        // allowed after a fork, such as setrlimit().
        process.setChildProcessModifier([sizeLimit] {
            const rlimit limit { static_cast<rlim_t>(sizeLimit), static_cast<rlim_t>(sizeLimit) };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(QStringLiteral(PIMLAI_PRINT), { "-o", target, path("thai.out") });
    QVERIFY(process.waitForFinished(60000));
    // A write past the limit raises SIGXFSZ, which by default kills the process. A normal exit
    // with the message for EFBIG, "File too large", is possible only when the program does not die
    // of that signal.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
        QStringLiteral("pimlai-print: ") + message + QLatin1Char('\n'));
    QCOMPARE(entries(out.path()), QStringList { "old.pdf" });
    QCOMPARE(contents(out.filePath("old.pdf")), old);
}

// "link" is the name of a link to make, or empty for none. "target" is what the link points to, or
// the output name itself, and "written" is the file that must hold the PDF at the end.
void PimlaiPrintTest::pdfTargets_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("written");

    // %OUT% holds a folder real/; a link is followed to the file it names, which is replaced (or
    // made) in its own folder, and the link stays a link.
    QTest::newRow("link to a file") << "link.pdf"
                                    << "real/report.pdf"
                                    << "real/report.pdf";
    QTest::newRow("dangling link") << "link.pdf"
                                   << "real/new.pdf"
                                   << "real/new.pdf";
    // link.pdf leads to second.pdf, which pdfTargets() makes as a link to real/report.pdf.
    // Stopping after one step would replace second.pdf by a file, and the check that it is still a
    // link would fail.
    QTest::newRow("link to a link") << "link.pdf"
                                    << "second.pdf"
                                    << "real/report.pdf";
    // The temporary name does not grow with the target's: 250 bytes still work.
    QTest::newRow("long name") << QString() << QString(246, QLatin1Char('n')) + ".pdf"
                               << QString(246, QLatin1Char('n')) + ".pdf";
}

void PimlaiPrintTest::pdfTargets()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, written);

    QTemporaryDir out;
    QVERIFY(QDir(out.path()).mkdir("real"));
    {
        QFile file(out.filePath("real/report.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an older report");
    }
    // Both links hold relative paths, which the system resolves from the folder of the link and
    // not from the directory the program was started in. A program that resolves them itself has
    // to do the same.
    QVERIFY(QFile::link("real/report.pdf", out.filePath("second.pdf")));
    QString name = target;
    if (!link.isEmpty()) {
        QVERIFY(QFile::link(target, out.filePath(link)));
        name = link;
    }
    const Result result = run({ "-o", out.filePath(name), path("pages.out") });
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // Four pages prove that the new document arrived at the end of the chain, as the text "an
    // older report" would give none.
    QCOMPARE(pdfInfo(out.filePath(written)).pages, 4);
    if (!link.isEmpty())
        QVERIFY(QFileInfo(out.filePath(link)).isSymLink());
    // Checked in every row, including those that never go through this link, since no run may
    // touch it.
    QVERIFY(QFileInfo(out.filePath("second.pdf")).isSymLink());
    // No temporary file is left beside either.
    for (const QString& entry : entries(out.path()) + entries(out.filePath("real")))
        QVERIFY2(!entry.startsWith(QLatin1Char('.')), qPrintable(entry));
}

// Three targets that cannot be replaced by renaming a finished file over them: standard output, a
// device that takes everything and a device that is full.
void PimlaiPrintTest::pdfToStandardOutput()
{
    QTemporaryDir out;
    const QString captured = out.filePath("captured.pdf");
    const Result result = run({ "-o", "-", path("pages.out") }, captured);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(pdfInfo(captured).pages, 4);

    // A device is written as a stream, never replaced by a file.
    const Result null = run({ "-o", "/dev/null", path("pages.out") });
    QCOMPARE(null.exitCode, 0);
    // With enough rights, renaming a file over /dev/null would succeed and harm the whole system.
    // This check would then find a regular file where the device was.
    QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());

    if (QFile::exists(QStringLiteral("/dev/full"))) {
        const Result full = run({ "-o", "-", path("pages.out") }, QStringLiteral("/dev/full"));
        QCOMPARE(full.exitCode, 1);
        // The message is compared in full and has no full stop at the end, while the text output
        // reports the same error with one.
        QCOMPARE(full.err,
            QByteArray("pimlai-print: Cannot write to standard output: No space left on device\n"));
    }
}

void PimlaiPrintTest::outputTargets_data()
{
    // A shell command line ($P the program, $R the report, $D a fresh folder), run from $D.
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    // A file of $D and how it must begin and end afterwards.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("tail");

    // These are the bytes that outputTargets() writes to r.out. Rows for a refused run use them as
    // both head and tail, so a changed start or anything appended is noticed.
    const QByteArray report = "one\ftwo\n";
    const QString itself = QStringLiteral("pimlai-print: Cannot write to %1: it is the report "
                                          "itself.\n");
    // The report itself, under any of its names, is refused and left as it was.
    QTest::newRow("the report") << "$P -o r.out $R" << 1 << itself.arg("r.out") << "r.out" << report
                                << report;
    // The name given and the report differ here, so comparing the two paths as text is not enough.
    // The message still shows the name the user typed.
    QTest::newRow("a link to the report") << "ln -s r.out link.pdf && $P -o link.pdf $R" << 1
                                          << itself.arg("link.pdf") << "r.out" << report << report;
    // A hard link has nothing to follow: both names are equal and lead to the same inode. The
    // files themselves have to be compared, and the count of names is checked at the end.
    QTest::newRow("a hard link to the report")
        << "ln r.out hard.pdf && $P -o hard.pdf $R" << 1 << itself.arg("hard.pdf") << "hard.pdf"
        << report << report;
    // The shell has opened r.out for appending before the program starts, so the report is reached
    // through descriptor 1. Without a refusal the program would add to the file it is reading.
    QTest::newRow("/dev/stdout appending to the report")
        << "$P -o /dev/stdout $R >>r.out" << 1 << itself.arg("/dev/stdout") << "r.out" << report
        << report;
    QTest::newRow("standard output appending to the report")
        << "$P -o - $R >>r.out" << 1 << itself.arg("standard output") << "r.out" << report
        << report;
    QTest::newRow("text appending to the report")
        << "$P -t $R >>r.out" << 1 << itself.arg("standard output") << "r.out" << report << report;
    // A name for a descriptor is written to that descriptor, as a stream: what the file held
    // and what is written after stays.
    QTest::newRow("/dev/stdout appending to a file")
        << "echo PRIOR >log && $P -o /dev/stdout $R >>log" << 0 << QString() << "log"
        << QByteArray("PRIOR\n%PDF-") << QByteArray("%%EOF\n");
    // The three writers share one descriptor and so one position in the file. Opening the log anew
    // would cut off H or write over it, and replacing the file would send T to the old one. H, the
    // PDF and T in this order rule out both.
    QTest::newRow("/dev/stdout between other writes")
        << "(echo H; $P -o /dev/stdout $R; echo T) >log" << 0 << QString() << "log"
        << QByteArray("H\n%PDF-") << QByteArray("%%EOF\nT\n");
    // Descriptor 5 exists because the shell opens it with 5>>log. The program has to write to the
    // descriptor it inherited, whatever its number.
    QTest::newRow("/dev/fd/N") << "echo PRIOR >log && $P -o /dev/fd/5 $R 5>>log" << 0 << QString()
                               << "log" << QByteArray("PRIOR\n%PDF-") << QByteArray("%%EOF\n");
    QTest::newRow("/proc/self/fd/N") << "(echo H; $P -o /proc/self/fd/1 $R) >log" << 0 << QString()
                                     << "log" << QByteArray("H\n%PDF-") << QByteArray("%%EOF\n");
    // Here the name is an ordinary link that ends at a descriptor, so links have to be followed
    // before deciding whether the target is a stream. The PDF goes to standard error, which the
    // shell sends to the log.
    QTest::newRow("a link to /dev/stderr")
        << "ln -s /dev/stderr err.pdf && $P -o err.pdf $R 2>log" << 0 << QString() << "log"
        << QByteArray("%PDF-") << QByteArray("%%EOF\n");
    QTest::newRow("a descriptor that is not open")
        << "$P -o /dev/fd/9 $R" << 1
        << "pimlai-print: Cannot write to the file \"/dev/fd/9\": Bad file descriptor\n"
        << "r.out" << report << report;
}

// Runs each command through a shell because links, appending and numbered descriptors are the
// shell's work. The relative names in the commands depend on the working directory being the fresh
// folder.
void PimlaiPrintTest::outputTargets()
{
    QFETCH(QString, command);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QString, file);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, tail);

    QTemporaryDir folder;
    {
        QFile report(folder.filePath("r.out"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write("one\ftwo\n");
    }
    // Taken before the command runs, so that what it adds can be told from what was there.
    const QStringList before = entries(folder.path());
    QProcess shell;
    shell.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("P", QStringLiteral(PIMLAI_PRINT));
    environment.insert("R", "r.out");
    environment.insert("D", folder.path());
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"), { "-c", command });
    QVERIFY(shell.waitForFinished(60000));
    const QByteArray written = contents(folder.filePath(file));
    QCOMPARE(shell.exitCode(), exitCode);
    // Rows that write to "log" skip this comparison, as one of them sends standard error into that
    // file and leaves nothing here to read.
    if (file != "log")
        QCOMPARE(QString::fromLocal8Bit(shell.readAllStandardError()), err);
    QVERIFY2(written.startsWith(head), written.left(40).constData());
    QVERIFY2(written.endsWith(tail), written.right(40).constData());
    // Nothing else was made (no temporary file left), and a refused report has its one name.
    for (const QString& entry : entries(folder.path()))
        QVERIFY2(
            before.contains(entry) || entry == "log" || entry.endsWith(".pdf"), qPrintable(entry));
    struct stat st { };
    QCOMPARE(::stat(QFile::encodeName(folder.filePath("r.out")).constData(), &st), 0);
    // Replacing the report by renaming a file over it would change the number of its names. Two
    // are expected where the command itself made a hard link, and one elsewhere.
    QCOMPARE(st.st_nlink, command.startsWith("ln r.out") ? 2u : 1u);
}

// Replacing a file by a new one loses its owner, mode and attributes unless they are copied. The
// test does it as root, who can keep them all, then as a user who cannot, and last with no earlier
// file.
void PimlaiPrintTest::replacementKeepsOwnerModeAndAttributes()
{
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QTemporaryDir folder;
    // QTemporaryDir makes a folder for its owner alone. User 1000 has to create and replace files
    // in it later, which depends on the rights of the folder and not on those of the old file.
    QVERIFY(::chmod(QFile::encodeName(folder.path()).constData(), 0777) == 0);
    const QString report = folder.filePath("r.out");
    {
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("one\ftwo\n");
    }
    ::chmod(QFile::encodeName(report).constData(), 0644);
    const QByteArray salaries = QFile::encodeName(folder.filePath("salaries.pdf"));
    // Starts each case from a new file, so no attribute or ACL of the last case carries over. The
    // mode is set with fchmod() because the one given to open() is reduced by the test's own
    // umask.
    const auto makeOldFile = [&](uid_t owner) {
        ::unlink(salaries.constData());
        const int fd = ::open(salaries.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "old", 3), 3);
        QCOMPARE(::fchown(fd, owner, owner), 0);
        QCOMPARE(::fchmod(fd, 0640), 0);
        ::close(fd);
    };
    const auto runAs = [&](uid_t user, mode_t umask, const QString& target) {
        QProcess process;
        // The child takes on the umask and the user before the program is loaded, so the test
        // itself stays root and can prepare and inspect the files.
        process.setChildProcessModifier([user, umask] {
            ::umask(umask);
            // The group has to change first: once the user is no longer root, setgid() would be
            // refused. _exit() leaves at once without running the exit handlers copied from the
            // test, and 99 cannot be mistaken for a good run.
            if (user != 0 && (::setgid(user) != 0 || ::setuid(user) != 0))
                ::_exit(99);
        });
        process.start(QStringLiteral(PIMLAI_PRINT), { "-o", target, report });
        process.waitForFinished(60000);
        return Result { process.exitCode(), {}, process.readAllStandardError() };
    };
    const auto statOf = [](const QByteArray& name) {
        struct stat st { };
        ::stat(name.constData(), &st);
        return st;
    };

    // Root keeps owner, group, mode, a user attribute and an ACL granting uid 2000 reading
    // (version 2; user::rw-, user:2000:r--, group::---, mask::r--, other::---).
    makeOldFile(1000);
    QCOMPARE(::setxattr(salaries.constData(), "user.origin", "payroll", 7, 0), 0);
    // Builds one 8-byte entry of the kernel's ACL format in little-endian order: the tag, the
    // permission bits and the id. Entries that name no user or group carry ~0u as their id.
    const auto entry = [](quint16 tag, quint16 permissions, quint32 id) {
        QByteArray bytes(8, '\0');
        qToLittleEndian(tag, bytes.data());
        qToLittleEndian(permissions, bytes.data() + 2);
        qToLittleEndian(id, bytes.data() + 4);
        return bytes;
    };
    // A header of four bytes holds the version, and five entries of eight bytes follow, 44 bytes
    // in all. The buffer of 64 bytes used to read the list back therefore has room for it.
    QByteArray acl(4, '\0');
    qToLittleEndian(quint32(2), acl.data());
    acl += entry(0x01, 6, ~0u) + entry(0x02, 4, 2000) + entry(0x04, 0, ~0u) + entry(0x10, 4, ~0u)
        + entry(0x20, 0, ~0u);
    // Some file systems take no ACL. In that case the comparison further down is left out and the
    // owner, mode and user attribute are still checked.
    const bool aclKept = ::setxattr(salaries.constData(), "system.posix_acl_access", acl.data(),
                             static_cast<std::size_t>(acl.size()), 0)
        == 0;
    Result result = runAs(0, 022, QFile::decodeName(salaries));
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    struct stat st = statOf(salaries);
    // The old file held three bytes, so a larger size shows that it was really replaced. Otherwise
    // the checks below would pass on the untouched file.
    QVERIFY(st.st_size > 3);
    QCOMPARE(st.st_uid, 1000u);
    QCOMPARE(st.st_gid, 1000u);
    // With an ACL the group bits of the mode show its mask. The mask is r--, so the mode still
    // reads 0640 although the owning group has no rights in the list.
    QCOMPARE(st.st_mode & 07777, 0640u);
    // The array starts as zeros and the value fills seven of its 16 bytes, so the text read back
    // is terminated.
    char value[16] {};
    QCOMPARE(::getxattr(salaries.constData(), "user.origin", value, sizeof value), 7);
    QCOMPARE(QByteArray(value), QByteArray("payroll"));
    if (aclKept) {
        QByteArray kept(64, '\0');
        const ssize_t n = ::getxattr(salaries.constData(), "system.posix_acl_access", kept.data(),
            static_cast<std::size_t>(kept.size()));
        QCOMPARE(kept.left(static_cast<qsizetype>(n)), acl);
    }

    // A user cannot give the file back to its owner, and the run says so. Nor can it keep the
    // group, so what the old group could read, the user's own group may not.
    makeOldFile(0);
    result = runAs(1000, 022, QFile::decodeName(salaries));
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err,
        "pimlai-print: The owner of " + salaries
            + " could not be kept; the new file belongs to you.\n");
    // The old file was 0640 for group 0. The new one belongs to group 1000, for which the right to
    // read was never meant, so it is dropped and 0600 remains.
    st = statOf(salaries);
    QCOMPARE(st.st_uid, 1000u);
    QCOMPARE(st.st_mode & 07777, 0600u);

    // A new file gets what the umask leaves.
    const QByteArray fresh = QFile::encodeName(folder.filePath("new.pdf"));
    // New files ask for 0666, and a umask of 027 takes away write for the group and everything for
    // others, which leaves 0640.
    QCOMPARE(runAs(0, 027, QFile::decodeName(fresh)).exitCode, 0);
    QCOMPARE(statOf(fresh).st_mode & 07777, 0640u);
}

// The report has to be large enough for the drawing to be still under way when the test cuts it:
// 3000 pages of 60 lines are 180,000 lines.
void PimlaiPrintTest::reportChangedDuringTheJob()
{
    QByteArray page;
    for (int line = 0; line < 60; ++line)
        page += "0001   \xca\xc1\xaa\xd2\xc2 \xe3\xa8\xb4\xd5          25,500.00\r\n";
    QByteArray report = page;
    for (int n = 1; n < 3000; ++n)
        report += '\f' + page;
    writeFixture("changing.out", report);

    QTemporaryDir out;
    QProcess process;
    process.start(
        QStringLiteral(PIMLAI_PRINT), { "-o", out.filePath("changing.pdf"), path("changing.out") });
    // The process id is valid once the program has started, and writesInto() needs it. Waiting for
    // the open output file then makes sure that the report was accepted at its full length before
    // it shrinks.
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(writesInto(process.processId(), out.path()), 30000);
    // Cut short while its first pages are drawn, as a report being written again would be.
    QVERIFY(QFile::resize(path("changing.out"), 1000));
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // The program must notice the change and refuse, neither finishing with the pages it still has
    // nor crashing on text that is gone.
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
        QStringLiteral("pimlai-print: Cannot print \"%1\": report changed while printing.\n")
            .arg(path("changing.out")));
    QCOMPARE(entries(out.path()), QStringList());
}

// Thai names written by legacy systems are TIS-620 bytes, not UTF-8; they reach open() as they
// were given, for the report, the PDF file and the messages alike. The shell passes them, since
// QProcess would recode its arguments.
void PimlaiPrintTest::namesThatAreNotUtf8()
{
    // The report's name is six Thai letters as TIS-620 bytes. Adding them as bytes to the encoded
    // folder name keeps them out of QString, where a byte that is not valid UTF-8 would not
    // survive.
    const QByteArray report = QFile::encodeName(dir_.path()) + "/\xc3\xd2\xc2\xa7\xd2\xb9.out";
    const QByteArray pdf = QFile::encodeName(dir_.path()) + "/\xc3\xd2\xc2\xa7\xd2\xb9.pdf";
    {
        QFile file(QFile::decodeName(report));
        // Opened with the system call so that the name on disk has exactly these bytes.
        const int fd = ::open(report.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "one\ftwo", 7), 7);
        ::close(fd);
    }
    // The program's path is handed over as $0, apart from the command text. exec puts the program
    // in the place of the shell, so the exit code read here is the program's own.
    const auto runShell = [](const QByteArray& arguments, QByteArray* err) {
        QProcess process;
        process.start(QStringLiteral("/bin/sh"),
            { "-c", QStringLiteral("exec \"$0\" %1").arg(QString::fromLatin1(arguments)),
                QStringLiteral(PIMLAI_PRINT) });
        process.waitForFinished(60000);
        *err = process.readAllStandardError();
        return process.exitCode();
    };
    // Turns each byte into an octal escape for printf, 0xC3 into \303 for instance. The command
    // line is then plain ASCII that no recoding can alter, and the shell restores the bytes. The
    // cast matters: char may be signed, and 0xC3 would otherwise be printed as a negative number.
    const auto octal = [](const QByteArray& bytes) {
        QByteArray text = "\"$(printf '";
        for (const char c : bytes)
            text += '\\'
                + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        return text + "')\"";
    };
    QByteArray err;
    QCOMPARE(runShell("-o " + octal(pdf) + ' ' + octal(report), &err), 0);
    QCOMPARE(err, QByteArray());
    // Titled by the name read as the window reads it, not by its bytes taken for UTF-8.
    const QByteArray renamed = QFile::encodeName(dir_.path()) + "/tis-620-title.pdf";
    // pdfInfo() passes its file name through QProcess, so the PDF needs a plain name first. The
    // successful rename also proves that the file was made under the exact bytes asked for.
    QCOMPARE(::rename(pdf.constData(), renamed.constData()), 0);
    // The six bytes C3 D2 C2 A7 D2 B9 read as code page 874 are these six letters. The title is
    // the report's file name without its folder.
    QCOMPARE(pdfInfo(QFile::decodeName(renamed)).title,
        QStringLiteral("\u0e23\u0e32\u0e22\u0e07\u0e32\u0e19.out"));
    ::unlink(renamed.constData());

    // Compared as raw bytes: the message must contain the name as it was given, not a converted
    // form or replacement characters.
    QCOMPARE(runShell("-t " + octal(report + ".missing"), &err), 1);
    QCOMPARE(
        err, "pimlai-print: Cannot read \"" + report + ".missing\": No such file or directory.\n");
    ::unlink(pdf.constData());
    ::unlink(report.constData());
}

// 3000 pages keep the program busy well after the signal arrives. The row that ignores its signal
// has to finish the job, so it makes do with 200. Without form feeds the same lines form a single
// page.
void PimlaiPrintTest::interruptedPdf_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("formFeeds");

    // Stopped, the run discards the document: no PDF, complete or not, is left.
    QTest::newRow("interrupt") << SIGINT << false << 3000 << true;
    QTest::newRow("terminate") << SIGTERM << false << 3000 << true;
    // A report of one long page is stopped between its lines, not only at its end.
    QTest::newRow("interrupt, one page") << SIGINT << false << 3000 << false;
    // Started under nohup, a hang-up does not stop the run.
    QTest::newRow("ignored hang-up") << SIGHUP << true << 200 << true;
}

// Waits until the program has its output file open and sends the signal then, so it arrives in the
// middle of the job and not before there is anything to discard.
void PimlaiPrintTest::interruptedPdf()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, ignored);
    QFETCH(int, pages);
    QFETCH(bool, formFeeds);

    QByteArray page;
    for (int line = 0; line < 60; ++line)
        page += "0001   \xca\xc1\xaa\xd2\xc2 \xe3\xa8\xb4\xd5          25,500.00\r\n";
    QByteArray report = page;
    for (int n = 1; n < pages; ++n)
        report += (formFeeds ? "\f" : "") + page;
    writeFixture("long.out", report);

    QTemporaryDir out;
    const QString target = out.filePath("long.pdf");
    QProcess process;
    // An ignored signal stays ignored in the child, as nohup relies on.
    const auto previous = std::signal(signalNumber, ignored ? SIG_IGN : SIG_DFL);
    process.start(QStringLiteral(PIMLAI_PRINT), { "-o", target, path("long.out") });
    // A disposition of "ignore" is inherited by the child, so it is set before start() and put
    // back right after, when the child has its copy. The other rows set the default in the same
    // way, in case the tests themselves were started with the signal ignored.
    std::signal(signalNumber, previous);
    QVERIFY(process.waitForStarted());
    // The document is begun beside its target, in a file with no name yet; signal the run as
    // soon as it is.
    QTRY_VERIFY_WITH_TIMEOUT(writesInto(process.processId(), out.path()), 30000);
    // If the run were already over, the signal would prove nothing. This check then fails and
    // shows that the report has become too short.
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(process.processId()), signalNumber);
    QVERIFY(process.waitForFinished(120000));

    // With the signal ignored the run must finish as if nothing had happened, with a page in the
    // PDF for each page of the report.
    if (ignored) {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(pdfInfo(target).pages, pages);
        return;
    }
    // It ends by the signal, as a program that does not catch it would, so a calling shell
    // stops too.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    // The message is still written although the process dies by the signal, so the program has to
    // speak and clean up first and then end itself by that same signal.
    QCOMPARE(process.readAllStandardError(),
        "pimlai-print: Interrupted; \"" + target.toLocal8Bit() + "\" was not written.\n");
    QCOMPARE(entries(out.path()), QStringList());
}

// A report that is one line of 10 MB is stopped as soon as a short one: its pieces are drawn as
// they are read, with a stop heard between any two, and the file it was to replace is left as it
// was.
void PimlaiPrintTest::interruptedLongLine()
{
    // The piece of text is 22 bytes long, and 455,000 of them make 10,010,000 bytes without a
    // single line end.
    writeFixture("line.out",
        QByteArray("\xca\xc1\xaa\xd2\xc2 \xe3\xa8\xb4\xd5  25,500.00 ").repeated(455000));
    QTemporaryDir out;
    const QString target = out.filePath("line.pdf");
    const QByteArray old = "%PDF-1.4 an earlier, complete report";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    QProcess process;
    process.start(QStringLiteral(PIMLAI_PRINT), { "-o", target, path("line.out") });
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(writesInto(process.processId(), out.path()), 30000);
    QCOMPARE(process.state(), QProcess::Running);
#if defined(__SANITIZE_ADDRESS__)
    // Everything, the exit included, runs several times slower under AddressSanitizer.
    constexpr qint64 kBoundMs = 2500;
#else
    // The limit covers everything from the signal to the end of the process. A program that
    // finished the line before looking for the signal would take far longer.
    constexpr qint64 kBoundMs = 500;
#endif
    QElapsedTimer elapsed;
    // Started before the signal is sent, so no part of the stop goes unmeasured.
    elapsed.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // The wait is much longer than the limit on purpose: a slow stop then fails with the time it
    // took rather than with a bare timeout.
    QVERIFY(process.waitForFinished(60000));
    const qint64 took = elapsed.elapsed();
    QVERIFY2(took <= kBoundMs, qPrintable(QStringLiteral("stopped after %1 ms").arg(took)));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(entries(out.path()), QStringList { "line.pdf" });
    // The target existed before this run, so its old contents must still be there, and the listing
    // above shows that nothing lies beside it.
    QCOMPARE(contents(target), old);
}

void PimlaiPrintTest::unreachablePrintServer()
{
    // A queue cannot be told missing when the server that would list it does not answer; the
    // message names the server. (A missing queue on a live server is the CUPS test's.)
    const QString server = dir_.filePath(QStringLiteral("no-cups.sock"));
    // run() has no way to change the environment, so this test starts the program itself.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // CUPS takes a value that starts with a slash as the path of a local socket. Nothing listens
    // at this path, so the connection fails at once, whatever print server the machine has.
    environment.insert(QStringLiteral("CUPS_SERVER"), server);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PIMLAI_PRINT), { "-P", "office", path("pages.out") });
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    // The queue "office" must not appear in the message, since nothing is known about it. The
    // whole text is compared, so a second line about the queue would fail too.
    QCOMPARE(process.readAllStandardError(),
        "pimlai-print: The print server \"" + QFile::encodeName(server)
            + "\" cannot be reached; no printer can be used.\n");
}

// Gives the test a QCoreApplication without a window system, which is enough for QProcess and
// timers, so it runs on machines with no display.
QTEST_GUILESS_MAIN(PimlaiPrintTest)

void PimlaiPrintTest::wideLinesFitAndMargins_data()
{
    // "told" says whether the notice about a continued line must appear, and with it whether the
    // line has to be broken. "left" holds for a row even when the line is broken, as START stands
    // at the margin either way.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("told");
    QTest::addColumn<double>("left"); // millimetres from the sheet's edge to the first word

    QTest::newRow("wider than a portrait sheet") << QStringList {} << true << 10.0;
    QTest::newRow("landscape") << QStringList { "-l" } << false << 10.0;
    QTest::newRow("fit") << QStringList { "--fit" } << false << 10.0;
    // Landscape is added so that the long line still fits with the wider margin. The row then
    // checks the margin alone, with no notice.
    QTest::newRow("margins") << QStringList { "--margins", "15", "-l" } << false << 15.0;
}

// A line wider than the sheet is told on standard error with the way out; the margins are where
// the first word starts.
void PimlaiPrintTest::wideLinesFitAndMargins()
{
    QFETCH(QStringList, options);
    QFETCH(bool, told);
    QFETCH(double, left);
    // The first line has 200 characters: START, a space, 190 times W, a space and END. The words
    // at both ends show where the line begins and whether it ends on the same row. SHORT fits any
    // sheet, so the notice must count 1 line.
    writeFixture("wide.out", "START " + QByteArray(190, 'W') + " END\nSHORT\n");
    QTemporaryDir out;
    const QString target = out.filePath("wide.pdf");
    const Result result
        = run(QStringList { "-o", target } + options + QStringList { path("wide.out") });
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err,
        told ? QByteArray("pimlai-print: 1 line was wider than the sheet and continued on the "
                          "next line; --landscape or --fit prints it whole.\n")
             : QByteArray());

    // With -bbox pdftotext lists each word with its box in points, measured from the top left
    // corner of the page, so a larger y lies further down.
    QProcess bbox;
    bbox.start(QStringLiteral("pdftotext"), { "-bbox", target, "-" });
    QVERIFY(bbox.waitForFinished(60000));
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>(\\w+)</word>"));
    // Maps each word to the left and top edge of its box. A word found twice keeps its last place,
    // which does no harm here because START and END occur once.
    QMap<QString, QPointF> at;
    for (auto it = word.globalMatch(QString::fromUtf8(bbox.readAllStandardOutput()));
         it.hasNext();) {
        const auto m = it.next();
        at.insert(m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    // Needed before the places are read, because operator[] would add a missing word at the point
    // 0,0 and the comparisons would work with that.
    QVERIFY(at.contains("START") && at.contains("END"));
    // Converts millimetres to points at 72 to the inch of 25.4 mm: 10 mm are 28.3 points and 15 mm
    // are 42.5. The tolerance of 1.5 points, about half a millimetre, allows for the blank edge of
    // the letter S itself.
    QVERIFY2(qAbs(at["START"].x() - left * 72 / 25.4) < 1.5,
        qPrintable(QString::number(at["START"].x())));
    // Continued lines put END below START.
    QCOMPARE(at["END"].y() > at["START"].y() + 0.5, told);
}

#include "pimlai_print_test.moc"
