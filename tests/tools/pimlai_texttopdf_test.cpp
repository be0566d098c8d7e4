/*
 * Checks a CUPS filter that turns text reports into PDF, by three routes: jobs sent with lp to a
 * private print server, a cupsfilter run, and the filter started directly with its command-line
 * arguments. initTestCase runs first and sets up the server, a second queue and the temporary
 * folder that the test functions share; if it skips or fails, none of them run. Queue tests submit
 * a job, then wait for it or poll its status, and read the file the queue printed to or the reason
 * it gave. Expected text comes from pimlai-print -t, and pages() brings both sides into one form
 * before they are compared.
 */
#include "tests/support/pdf_tools.h"
#include "tests/support/private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

// pimlai-texttopdf as a print server runs it: installed in a private cupsd's own ServerBin with
// its document type in its DataDir, jobs sent by lp over IPP as a client sends them. What is
// printed reads as pimlai-print -t gives the report.
class PimlaiTexttopdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void printsAsPimlaiPrint_data();
    void printsAsPimlaiPrint();
    void failedJobTellsWhy_data();
    void failedJobTellsWhy();
    void cupsfilterGivesTheSamePages();
    void standardInputAndEmptyReport();
    void refusesWhatIsNoReport();
    void noSheetAfterTheLastFormFeed();
    void stopsWhenCancelled();

private:
    // What a finished process left behind. exitCode stays -1 when the program could not be started
    // or ran out of time, so a comparison with 0 or 1 fails in those cases too.
    struct Run {
        int exitCode = -1;
        bool crashed = false;
        QByteArray out;
        QByteArray err;
    };
    static Run run(const QString& program, const QStringList& arguments,
        const QByteArray& input = QByteArray());
    // The text of each page, each line with its runs of spaces made one: pdftotext lays a line
    // out by where its words stand, -t by columns.
    static QList<QStringList> pages(const QString& text);
    // Gives an empty list when pimlai-print fails, which a caller can tell from a real report by
    // checking for emptiness first.
    QList<QStringList> expectedPages(const QStringList& printArguments, const QString& report);
    int submit(const QStringList& arguments);

    QTemporaryDir dir_;
    PrivateCups cups_;
    // Where the plain text queue prints to. It is set in initTestCase, since its folder is taken
    // from the running server's own output file.
    QString textQueueFile_;
};

const QString kReport = QStringLiteral(PIMLAI_SAMPLE_REPORT);
const QString kReportUtf8 = QStringLiteral(PIMLAI_SAMPLE_REPORT_UTF8);
const QString kTextQueue = QStringLiteral("pimlai-text");

void PimlaiTexttopdfTest::initTestCase()
{
    // QSKIP inside initTestCase skips the whole test class, not just this function.
    if (const auto reason = PrivateCups::unavailable())
        QSKIP(qPrintable(*reason));
    QVERIFY(dir_.isValid());
    // The filter and its type files go in before start(), because cupsd loads its types and
    // conversions when it starts.
    cups_.addFilter(QStringLiteral(PIMLAI_TEXTTOPDF));
    cups_.addMimeFile(QStringLiteral(PIMLAI_CUPS_DIR "/pimlai.types"));
    cups_.addMimeFile(QStringLiteral(PIMLAI_CUPS_DIR "/pimlai.convs"));
    QVERIFY2(cups_.start(), qPrintable(cups_.error()));

    // A queue that prints plain text as reports, made as the README tells an administrator.
    QFile generic(QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"));
    QVERIFY(generic.open(QIODevice::ReadOnly));
    QByteArray ppd = generic.readAll();
    const QByteArray filter = "*cupsFilter: \"application/vnd.cups-pdf 0 -\"";
    // replace() would change nothing, without a word, if the installed PPD spelled this line
    // differently; the queue would then lack the text filter and the tests would fail far from the
    // cause.
    QVERIFY(ppd.contains(filter));
    // CUPS ignores cupsFilter lines once cupsFilter2 is present, so the PDF route is stated again
    // beside the new one. The "-" means no filter is run for it, while text/plain goes through
    // pimlai-texttopdf straight to the PDF the printer takes.
    ppd.replace(filter,
        "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
        "*cupsFilter2: \"text/plain application/pdf 0 pimlai-texttopdf\"");
    const QString ppdFile = dir_.filePath(QStringLiteral("pimlai-text.ppd"));
    QFile text(ppdFile);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write(ppd) == ppd.size());
    // Closing flushes the PPD to disk before lpadmin reads it.
    text.close();
    textQueueFile_ = QFileInfo(cups_.printedFile()).path() + QStringLiteral("/text.pdf");
    QString error;
    // The place of -E matters: after -p it enables the queue and makes it accept jobs, while
    // before -p it would ask for encryption.
    QVERIFY2(
        PrivateCups::tool(QStringLiteral("lpadmin"),
            { "-p", kTextQueue, "-E", "-v", "file://" + textQueueFile_, "-P", ppdFile }, &error),
        qPrintable(error));
}

PimlaiTexttopdfTest::Run PimlaiTexttopdfTest::run(
    const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted())
        return result;
    // Closing the channel after the write gives the program its end of input. Without it, one that
    // reads standard input would wait until the time limit below. With the default empty input the
    // program sees an empty stream.
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return result;
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Splits at form feeds and trims blank lines at both ends of each page, then drops empty pages at
// the end of the list. "A  B\n\n\f\f" splits into three pages, of which the last two are empty,
// and gives one page with the line "A B". An empty page between two printed ones stays as an empty
// list, so page positions still count.
QList<QStringList> PimlaiTexttopdfTest::pages(const QString& text)
{
    QList<QStringList> result;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            lines << line.simplified();
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        while (!lines.isEmpty() && lines.first().isEmpty())
            lines.removeFirst();
        result << lines;
    }
    while (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QList<QStringList> PimlaiTexttopdfTest::expectedPages(
    const QStringList& printArguments, const QString& report)
{
    const Run text = run(QStringLiteral(PIMLAI_PRINT),
        QStringList { "-t" } + printArguments + QStringList { report });
    if (text.exitCode != 0)
        return {};
    return pages(QString::fromUtf8(text.out));
}

// Sends a job as a client does, over IPP to the server's socket; its number, or 0.
int PimlaiTexttopdfTest::submit(const QStringList& arguments)
{
    // A failed lp leaves no answer, which becomes an empty string, matches nothing and returns 0.
    // The greedy \S+ takes the queue name with its own dashes: "request id is pimlai-text-7 (1
    // file(s))" gives 7.
    const std::optional<QString> answer
        = PrivateCups::tool(QStringLiteral("lp"), QStringList { "-h", cups_.socket() } + arguments);
    const QRegularExpressionMatch id
        = QRegularExpression(QStringLiteral("request id is \\S+-(\\d+) "))
              .match(answer.value_or(""));
    return id.hasMatch() ? id.captured(1).toInt() : 0;
}

void PimlaiTexttopdfTest::printsAsPimlaiPrint_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("lpOptions");
    QTest::addColumn<QStringList>("printOptions");

    const QString reports = PrivateCups::queue();
    // Naming the type in the request keeps CUPS from working it out itself, so these rows test the
    // filter and not the type rules.
    const QStringList asReport { "-o", "document-format=application/vnd.pimlai-report" };
    QTest::newRow("code page 874") << kReport << reports << asReport << QStringList();
    QTest::newRow("UTF-8 twin") << kReportUtf8 << reports << asReport << QStringList();
    // Landscape has no counterpart in printOptions: only text is compared here, and the same lines
    // are expected on the same pages.
    QTest::newRow("landscape") << kReport << reports << asReport + QStringList { "-o", "landscape" }
                               << QStringList();
    // In IPP, 4 is the orientation-requested value for landscape, so this asks for the same thing
    // as the row above by its standard attribute.
    QTest::newRow("IPP landscape")
        << kReportUtf8 << reports << asReport + QStringList { "-o", "orientation-requested=4" }
        << QStringList();
    QTest::newRow("page range") << kReport << reports
                                << asReport + QStringList { "-o", "page-ranges=2-3" }
                                << QStringList { "-p", "2-3" };
    QTest::newRow("no compensation")
        << kReport << reports << asReport + QStringList { "-o", "pimlai-compensation=none" }
        << QStringList { "-c", "none" };
    // lp names the document by its file; CUPS types *.out as a report by that name.
    QTest::newRow("typed by its name") << kReportUtf8 << reports << QStringList() << QStringList();
    // No pdftopdf after the filter on this queue: it selects the pages itself.
    QTest::newRow("plain text queue, page range")
        << kReport << kTextQueue
        << QStringList { "-o", "page-ranges=2-3", "-o", "document-format=text/plain" }
        << QStringList { "-p", "2-3" };
}

void PimlaiTexttopdfTest::printsAsPimlaiPrint()
{
    QFETCH(QString, report);
    QFETCH(QString, queue);
    QFETCH(QStringList, lpOptions);
    QFETCH(QStringList, printOptions);

    const QString printed = queue == kTextQueue ? textQueueFile_ : cups_.printedFile();
    // Each row of a queue prints to the same file; removing it first keeps an earlier row's output
    // from passing for this one's.
    QFile::remove(printed);
    const int job = submit(QStringList { "-d", queue } + lpOptions + QStringList { report });
    QVERIFY(job > 0);
    QVERIFY2(cups_.waitForJob(job, 60000, queue), "the job was not completed");

    const QList<QStringList> expected = expectedPages(printOptions, report);
    // Without this check a failed pimlai-print and a printout without text would both be empty
    // lists and compare as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(pages(runTool(QStringLiteral("pdftotext"), { "-layout", printed, "-" })), expected);
}

void PimlaiTexttopdfTest::failedJobTellsWhy_data()
{
    QTest::addColumn<QStringList>("lpOptions");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("reason");

    QTest::newRow("bad font size")
        << QStringList { "-o", "pimlai-size=big" } << kReport
        << "Bad value \"big\" for the option pimlai-size: give a number of points from 2 to 1000.";
    QTest::newRow("bad compensation")
        << QStringList { "-o", "pimlai-compensation=4" } << kReport
        << "Bad value \"4\" for the option pimlai-compensation: give none, 1, 2 or 3.";
    QTest::newRow("a PDF as a report") << QStringList() << "%PDF%"
                                       << "it is a PDF document, not a text report.";
}

void PimlaiTexttopdfTest::failedJobTellsWhy()
{
    QFETCH(QStringList, lpOptions);
    QFETCH(QString, document);
    QFETCH(QString, reason);

    // The data function cannot name a file that does not exist yet, so the row carries a mark and
    // the PDF is made here from the sample report. It is sent under the report type like the other
    // rows, so the filter itself has to notice what it is.
    if (document == QLatin1String("%PDF%")) {
        document = dir_.filePath(QStringLiteral("scan.pdf"));
        QVERIFY(run(QStringLiteral(PIMLAI_PRINT), { "-o", document, kReport }).exitCode == 0);
    }
    const int job = submit(QStringList { "-d", PrivateCups::queue(), "-o",
                               "document-format=application/vnd.pimlai-report" }
        + lpOptions + QStringList { document });
    // The server takes the job despite the bad option or document; the failure shows only later,
    // in the job's status.
    QVERIFY(job > 0);
    // The job stops, kept with the filter's reason for the client to read.
    const QString name = PrivateCups::queue() + QLatin1Char('-') + QString::number(job);
    QString status;
    const QDeadlineTimer deadline(60000);
    // Polls lpstat about every 100 ms until the reason appears or 60 seconds are over. status
    // keeps the last text seen, so a failure message shows what the job said instead.
    while (!status.endsWith(reason) && !deadline.hasExpired()) {
        QTest::qWait(100);
        const QStringList lines
            = PrivateCups::tool(QStringLiteral("lpstat"), { "-l", "-o", PrivateCups::queue() })
                  .value_or(QString())
                  .split(QLatin1Char('\n'));
        // indexOf with an expression has to match the whole line, hence the trailing .*, and the
        // \s after the name keeps job 1 from matching the line of job 12.
        const qsizetype at
            = lines.indexOf(QRegularExpression(QStringLiteral("^%1\\s.*").arg(name)));
        // The details of a job are the tab-indented lines below its own, so the loop ends at the
        // next job. When the job is not listed, at is -1 and the at >= 0 test stops the loop
        // before its first step.
        for (qsizetype i = at + 1;
             at >= 0 && i < lines.size() && lines.at(i).startsWith(QLatin1Char('\t')); ++i) {
            if (lines.at(i).trimmed().startsWith(QLatin1String("Status:")))
                status = lines.at(i).trimmed();
        }
    }
    QVERIFY2(status.startsWith(QLatin1String("Status: ")) && status.endsWith(reason),
        qPrintable(status));
    // The stopped job is still on the queue; this takes it off before the next row sends its own.
    PrivateCups::tool(QStringLiteral("cancel"), { name });
}

void PimlaiTexttopdfTest::cupsfilterGivesTheSamePages()
{
    const QString cupsfilter = QStringLiteral("/usr/sbin/cupsfilter");
    if (!QFileInfo(cupsfilter).isExecutable())
        QSKIP("cupsfilter is not installed (package cups)");
    // -c points cupsfilter at the private server's configuration, so it finds the filter and the
    // type installed there and not the system's.
    const Run converted = run(cupsfilter,
        { "-c", cups_.filesConfiguration(), "-i", "application/vnd.pimlai-report", "-m",
            "application/pdf", "-o", "landscape", kReport });
    QVERIFY2(
        converted.exitCode == 0 && converted.out.startsWith("%PDF-"), converted.err.constData());
    const QString viaCups = dir_.filePath(QStringLiteral("cupsfilter.pdf"));
    QFile file(viaCups);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(converted.out) == converted.out.size());
    file.close();

    const QString direct = dir_.filePath(QStringLiteral("direct.pdf"));
    QCOMPARE(run(QStringLiteral(PIMLAI_PRINT), { "-l", "-o", direct, kReport }).exitCode, 0);
    // Both files are PDFs drawn from the same report, so their pdftotext output is compared as it
    // stands, spacing included, without pages() to even it out. The page size is compared as well,
    // since the text alone would not show it.
    const PdfInfo a = pdfInfo(viaCups);
    const PdfInfo b = pdfInfo(direct);
    QCOMPARE(a.pages, b.pages);
    QCOMPARE(a.pageSize, b.pageSize);
    QCOMPARE(pdfWords(viaCups).size(), pdfWords(direct).size());
    QCOMPARE(runTool(QStringLiteral("pdftotext"), { "-layout", viaCups, "-" }),
        runTool(QStringLiteral("pdftotext"), { "-layout", direct, "-" }));
}

// The report on standard input, as a filter after another gets it; an empty one prints nothing.
void PimlaiTexttopdfTest::standardInputAndEmptyReport()
{
    QFile report(kReportUtf8);
    QVERIFY(report.open(QIODevice::ReadOnly));
    // The arguments are those CUPS gives a filter: job number, user, title, copies and options. A
    // sixth would name the file; with five the report is read from standard input.
    const Run piped = run(QStringLiteral(PIMLAI_TEXTTOPDF),
        { "7", "clerk", "payroll", "1", "page-ranges=2" }, report.readAll());
    QCOMPARE(piped.exitCode, 0);
    const QString pdf = dir_.filePath(QStringLiteral("piped.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(piped.out) == piped.out.size());
    file.close();
    QCOMPARE(pages(runTool(QStringLiteral("pdftotext"), { "-layout", pdf, "-" })),
        expectedPages({ "-p", "2" }, kReportUtf8));

    // run() writes nothing and closes the channel, so the filter meets the end of input at once.
    // That counts as success, and the message names the job by its title.
    const Run empty = run(QStringLiteral(PIMLAI_TEXTTOPDF), { "8", "clerk", "empty", "1", "" });
    QCOMPARE(empty.exitCode, 0);
    QCOMPARE(empty.out, QByteArray());
    QCOMPARE(empty.err, QByteArray("INFO: \"empty\" is empty; nothing to print.\n"));
}

// A FIFO or a device given as the file is refused at once, without blocking or reading it;
// endless binary input on standard input is refused from its first bytes, before it is copied;
// a temporary folder that is not there is named.
void PimlaiTexttopdfTest::refusesWhatIsNoReport()
{
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A filter that
    // did so would hang until run() gives up, and the exit code of -1 would fail the test.
    const QString fifo = dir_.filePath(QStringLiteral("report.fifo"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& file : { fifo, QStringLiteral("/dev/zero") }) {
        const Run refused
            = run(QStringLiteral(PIMLAI_TEXTTOPDF), { "10", "clerk", "odd", "1", "", file });
        QCOMPARE(refused.exitCode, 1);
        QCOMPARE(refused.err, QByteArray("ERROR: Cannot read \"odd\": not a regular file.\n"));
        QCOMPARE(refused.out, QByteArray());
    }

    // A temporary folder of its own starts empty, so whatever the filter leaves there shows in the
    // listing below, hidden files included.
    QTemporaryDir tmp;
    QProcess zero;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    zero.setProcessEnvironment(env);
    // run() can only send input of a fixed length, so the endless device is connected as standard
    // input directly; this has to be set before start().
    zero.setStandardInputFile(QStringLiteral("/dev/zero"));
    zero.start(QStringLiteral(PIMLAI_TEXTTOPDF), { "11", "clerk", "zeros", "1", "" });
    QVERIFY(zero.waitForFinished(60000));
    QCOMPARE(zero.exitCode(), 1);
    QCOMPARE(zero.readAllStandardError(),
        QByteArray("ERROR: Cannot print \"zeros\": it is a binary file, not a text report.\n"));
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());

    // This path lies in a folder that exists but is never created itself. The process takes a copy
    // of env, so the changed TMPDIR has to be set again for the new one.
    const QString missing = tmp.filePath(QStringLiteral("gone"));
    env.insert(QStringLiteral("TMPDIR"), missing);
    QProcess piped;
    piped.setProcessEnvironment(env);
    piped.start(QStringLiteral(PIMLAI_TEXTTOPDF), { "12", "clerk", "piped", "1", "" });
    QVERIFY(piped.waitForStarted());
    piped.write("a report\n");
    piped.closeWriteChannel();
    QVERIFY(piped.waitForFinished(60000));
    QCOMPARE(piped.exitCode(), 1);
    QCOMPARE(piped.readAllStandardError(),
        "ERROR: Cannot write to the temporary folder \"" + missing.toUtf8()
            + "\" (TMPDIR): No such file or directory.\n");
}

// Business systems end their reports with a form feed, often followed by a line end: nothing
// after it is printed, while an empty page between two form feeds is.
void PimlaiTexttopdfTest::noSheetAfterTheLastFormFeed()
{
    // A form feed ends a page, and what follows the last one counts only if it holds more than
    // blanks and line ends. "A\r\n\f\f\r\n" gives A, an empty page and a tail of CR LF, so 2
    // sheets; in "A\r\n\f\r\n." the tail holds a dot and becomes the second sheet.
    const struct {
        const char* name;
        QByteArray report;
        int sheets;
    } cases[] = {
        { "form feed and CR LF at the end", "A\r\n\fB\r\n\f\r\n", 2 },
        { "form feed, line ends and spaces", "A\r\n\fB\r\n\f \r\n  \n", 2 },
        { "empty page between two form feeds", "A\r\n\f\f\r\n", 2 },
        { "one form feed", "\f", 1 },
        { "text after the last form feed", "A\r\n\f\r\n.", 2 },
    };
    int job = 20;
    for (const auto& c : cases) {
        const Run printed = run(QStringLiteral(PIMLAI_TEXTTOPDF),
            { QString::number(++job), "clerk", "tail", "1", "" }, c.report);
        // The cases run in a plain loop, not as data rows, so c.name is passed on to tell which
        // one failed.
        QVERIFY2(printed.exitCode == 0 && printed.out.startsWith("%PDF-"), c.name);
        const QString pdf = dir_.filePath(QStringLiteral("tail.pdf"));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(printed.out) == printed.out.size());
        file.close();
        // Sheets are counted from the PDF itself, because pages() would drop a blank last sheet,
        // such as the one that a lone form feed gives.
        QVERIFY2(pdfInfo(pdf).pages == c.sheets, c.name);
    }
}

// cupsd stops a cancelled job's filters with SIGTERM: the filter stops between two lines and
// leaves the PDF unfinished, so nothing half-made is printed.
void PimlaiTexttopdfTest::stopsWhenCancelled()
{
    const QString big = dir_.filePath(QStringLiteral("big.out"));
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray page;
    for (int line = 0; line < 60; ++line)
        page += "0001   \xCA\xC1\xAA\xD2\xC2 \xE3\xA8\xB4\xD5   25,500.00  line of a long "
                "report\r\n";
    // 20000 pages of 60 lines make 1.2 million lines, about 65 MB, so that the filter is still
    // drawing when the signal reaches it.
    for (int i = 0; i < 20000; ++i)
        file.write(page + "\f");
    file.close();

    QProcess filter;
    filter.start(QStringLiteral(PIMLAI_TEXTTOPDF), { "9", "clerk", "big", "1", "", big });
    QVERIFY(filter.waitForStarted());
    // Drawing has begun once the sheets' nameless temporary file is open.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(filter.processId()));
    // Linux shows each open file as a link under /proc, and adds " (deleted)" to the target once
    // the file has no name left. Such links point nowhere, and QDir lists broken links only with
    // QDir::System.
    const auto drawing = [&fds] {
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System)) {
            if (fd.symLinkTarget().endsWith(QLatin1String(" (deleted)")))
                return true;
        }
        return false;
    };
    // The signal waits for this, as one sent sooner could end the filter before it had drawn
    // anything, and the test would not show a stop midway.
    QTRY_VERIFY_WITH_TIMEOUT(drawing(), 60000);
    ::kill(static_cast<pid_t>(filter.processId()), SIGTERM);
    QVERIFY(filter.waitForFinished(60000));
    // QProcess reports CrashExit when a process dies from a signal, so the filter has to end by
    // the signal after writing its message, not by returning an exit code.
    QCOMPARE(filter.exitStatus(), QProcess::CrashExit);
    QCOMPARE(filter.readAllStandardError(),
        QByteArray("ERROR: Interrupted; the PDF was not finished.\n"));
    // No output at all, not even the start of a PDF, may have gone to the next program.
    QCOMPARE(filter.readAllStandardOutput(), QByteArray());
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PimlaiTexttopdfTest)
#include "pimlai_texttopdf_test.moc"
