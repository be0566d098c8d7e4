/*
 * Checks the path of a report from file to output. Apart from the settings check, a test writes a
 * small report into a temporary folder, has scanPageBreaks find its pages, and hands that index
 * with a page range to writePages, printReport or exportReportText. The results are read back as a
 * recorded byte stream, a saved text or a PDF. The scan has to come first and the file must then
 * stay as it was, because writing pages from a changed report throws. Tests share no files, just
 * the font substitutes set up at the start.
 */
#include "tests/printing/thai_words.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/pdf_tools.h"

#include "platform/dialogs.h"
#include "platform/printer_text_device.h"
#include "platform/thai_fonts.h"
#include "printing/print_range.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "printing/report_export.h"
#include "printing/text_output.h"
#include "report/io_error.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace pimlai;

namespace {

// Joins the text and the line ends of a job in one string, with CR LF for a line end, so a test
// compares the whole job at once. How the text was divided over the calls is lost here;
// longLineInParts has a device of its own for that.
class RecordingDevice final : public TextDevice {
public:
    void write(std::string_view bytes) override { stream.append(bytes); }
    void writeLineEnd() override { stream += "\r\n"; }
    std::string stream;
};

// The name is fixed, so a second call with the same folder overwrites the first report. A failure
// ends the program through qFatal, since QVERIFY returns without a value and does not fit a
// function that returns a string.
QString writeReport(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString name = dir.filePath(QStringLiteral("report.out"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the test report");
    return name;
}

// n pages "P1" ... "Pn", each of two lines, form feeds between them.
QByteArray pagesReport(int n)
{
    // For n = 2 the result is "P1\r\nline\r\n\fP2\r\nline\r\n". No form feed follows the last
    // page, so the number of pages is n however a trailing form feed is counted.
    QByteArray bytes;
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            bytes += '\f';
        bytes += "P" + QByteArray::number(i) + "\r\nline\r\n";
    }
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the rows of the slot with the same
// name and "_data" added. The columns are fetched by name and type, so a change to one has to be
// made in both slots.
class PrintJobTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The substitutes have to be in place before a job draws
    // text, or the default font would not come out as the TlwgTypo that fontOnPaper expects.
    void initTestCase() { installThaiFontSubstitutes(); }

    // The printer output stream of a job: what the dialog chose, resolved and cut to the report,
    // then the compensated lines with CR LF and a form feed line between pages.
    void stream_data()
    {
        // The choice travels as an int and is cast back in stream(). Pages count from 1; from and
        // to matter for the page range rows and are 0 elsewhere, and currentPage decides the
        // selection row.
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("currentPage");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("expected");

        // Three pages: the first holds the lines A and B, the others one line each, so line ends
        // and page breaks can be told apart in the expected bytes.
        const QByteArray three("A\nB\fC\fD");
        const int all = int(PrintRangeChoice::AllPages);
        const int selection = int(PrintRangeChoice::Selection);
        const int pages = int(PrintRangeChoice::PageRange);
        QTest::newRow("all pages: form feeds between, none after the last")
            << three << all << 0 << 0 << 1 << kCompensationDefault
            << QByteArray("A\r\nB\r\n\f\r\nC\r\n\f\r\nD\r\n");
        QTest::newRow("selection prints the page on display")
            << three << selection << 0 << 0 << 2 << kCompensationDefault << QByteArray("C\r\n");
        QTest::newRow("from-to") << three << pages << 1 << 2 << 1 << kCompensationDefault
                                 << QByteArray("A\r\nB\r\n\f\r\nC\r\n");
        // Pages 2 to 9 of a report of three become 2 to 3, hence C, one form feed line and D.
        QTest::newRow("last page beyond the page count is cut")
            << three << pages << 2 << 9 << 1 << kCompensationDefault
            << QByteArray("C\r\n\f\r\nD\r\n");
        QTest::newRow("2 to 2: no form feed at all")
            << three << pages << 2 << 2 << 1 << kCompensationDefault << QByteArray("C\r\n");
        // Pages 5 to 9 of three leave an empty range. The stream stays empty and writePages still
        // returns true, since nothing was stopped.
        QTest::newRow("first page past the last prints nothing")
            << three << pages << 5 << 9 << 1 << kCompensationDefault << QByteArray();
        // A lone line end after the last form feed makes no page, so no form feed line follows A
        // either.
        QTest::newRow("nothing after the last form feed prints nothing") << QByteArray(
            "A\f\r\n") << all << 0 << 0 << 1 << kCompensationDefault << QByteArray("A\r\n");
        // The two form feeds enclose a page without text. It counts as a page and prints one empty
        // line, while the nothing after the second form feed adds no third page.
        QTest::newRow("empty page between the last two form feeds prints as one empty line")
            << QByteArray("A\f\f") << all << 0 << 0 << 1 << kCompensationDefault
            << QByteArray("A\r\n\f\r\n\r\n");
        // The line feed ends line A, and the nothing between it and the form feed is a line too.
        // At the end of the report the same line feed adds no line, as the next row shows.
        QTest::newRow("empty line before a page break is printed")
            << QByteArray("A\n\fB") << all << 0 << 0 << 1 << kCompensationDefault
            << QByteArray("A\r\n\r\n\f\r\nB\r\n");
        QTest::newRow("CR LF and tabs dropped, a final line feed adds no line")
            << QByteArray("A\tB\r\nC\r\n") << all << 0 << 0 << 1 << kCompensationDefault
            << QByteArray("AB\r\nC\r\n");
        // With the default width a gap of two spaces grows by one space for each mark since the
        // last such gap. On the first line the one mark D4 turns two spaces into three. On the
        // second, D4 and E8 turn two into four, and the single space between them neither grows
        // nor ends the count.
        QTest::newRow("compensation, two spaces")
            << QByteArray("\xA1\xD4\xA2  A\n\xA1\xD4 \xA2\xE8  A") << all << 0 << 0 << 1
            << kCompensationDefault << QByteArray("\xA1\xD4\xA2   A\r\n\xA1\xD4 \xA2\xE8    A\r\n");
        // With width 1 a single space is already a gap. Each of the two grows by one, not the
        // second by two, so the count starts again after a gap that was widened.
        QTest::newRow("compensation, one space") << QByteArray("\xD4 \xD4 ") << all << 0 << 0 << 1
                                                 << 1 << QByteArray("\xD4  \xD4  \r\n");
        QTest::newRow("compensation off") << QByteArray("\xA1\xD4\xA2  A") << all << 0 << 0 << 1
                                          << kCompensationNone << QByteArray("\xA1\xD4\xA2  A\r\n");
    }

    void stream()
    {
        QFETCH(QByteArray, report);
        QFETCH(int, choice);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, currentPage);
        QFETCH(int, width);
        QFETCH(QByteArray, expected);

        QTemporaryDir dir;
        const std::string name = writeReport(dir, report).toStdString();
        const PageIndex index = scanPageBreaks(name);
        PrintDialogResult answer;
        answer.choice = PrintRangeChoice(choice);
        answer.fromPage = from;
        answer.toPage = to;
        // The range is cut to the page count here, before writing. readsOnFromTheFirstPage covers
        // the other way, where the end is left open and writePages finds the last page itself.
        const PageRange range = resolvePrintRange(answer, index.PageCount(), currentPage);
        ReportFile file(name);
        RecordingDevice device;
        QVERIFY(writePages(file, index, range, width, {}, device));
        QCOMPARE(QByteArray::fromStdString(device.stream), expected);
    }

    // A line of many times the part a job holds at once goes out in parts, and the parts make
    // the whole line as repaired at once: no mark's space, character or bad sequence is lost
    // or split at a cut.
    void longLineInParts_data()
    {
        // The first row's pattern is 14 bytes long, so 30011 copies make a line of 420154 bytes.
        // The encoding goes along as an int, as the choice does in stream_data().
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("encoding");

        QTest::newRow("code page 874")
            << QByteArray("\xA1\xD4\xE8\xA2 \xCA\xD2\xA2\xD2  A  ").repeated(30011)
            << int(ReportEncoding::Cp874);
        // Three-byte letters and marks, bad sequences cut short or stray, and an odd length, so
        // parts end at every offset within a character.
        QTest::newRow("UTF-8 with bad sequences")
            << QByteArray("\xE0\xB8\x81\xE0\xB8\xB4  \xE0\xB8 Z\x80\x80\x80\x80\xF0\x9F\x98"
                          "\x80\xE0\xB9\x88 ")
                   .repeated(20011)
            << int(ReportEncoding::Utf8);
    }

    void longLineInParts()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, encoding);
        const EncodingInUse inUse { ReportEncoding(encoding), 0 };
        QTemporaryDir dir;
        // The short second line shows that one line end follows the last part of the long line,
        // and that nothing counted on the long line carries over.
        const std::string name = writeReport(dir, line + "\r\nnext").toStdString();
        const PageIndex index = scanPageBreaks(name);

        // Notes the largest single write besides the text. It ends lines with a bare line feed,
        // which is why the expected text below has no CR.
        class PartsDevice final : public TextDevice {
        public:
            void write(std::string_view bytes) override
            {
                stream.append(bytes);
                largest = std::max(largest, bytes.size());
            }
            void writeLineEnd() override { stream += '\n'; }
            std::string stream;
            std::size_t largest = 0;
        } parts;
        ReportFile file(name);
        QVERIFY(writePages(file, index, { 1, 1 }, kCompensationDefault, inUse, parts));
        // The reference: the same line repaired in one call. A mark forgotten at a cut would leave
        // a later gap a space short, and the two texts would differ.
        const std::string whole
            = compensateLine(line.toStdString(), kCompensationDefault, inUse.encoding);
        QCOMPARE(
            QByteArray::fromStdString(parts.stream), QByteArray::fromStdString(whole + "\nnext\n"));
        // The limit is above one part because compensation adds spaces, so a part may leave longer
        // than it was read. A device handed the whole line in one write would fail here.
        QVERIFY(parts.largest < 2 * kLinePartBytes);

        // Written out as text, each part decoded on its own, it reads as the whole line does.
        QTemporaryFile text;
        // The temporary file has to be open before its handle can be passed on. The output is
        // flushed and gone at the end of the block, before the file is read back by name.
        QVERIFY(text.open());
        {
            TextOutput output(text.handle(), "text");
            ReportFile again(name);
            QVERIFY(writePagesTo(again, index, { 1, 1 }, kCompensationDefault, inUse, output));
            output.flush();
        }
        QFile written(text.fileName());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A part that ended inside a character would decode to replacement characters on both
        // sides of the cut, which the whole line decoded at once does not have.
        QCOMPARE(written.readAll(),
            QByteArray::fromStdString(lineToUtf8(whole, inUse.encoding) + "\nnext\n"));
    }

    // A job needs only its first page found: read on from there, a range past the end stops at
    // the report's last page exactly as one cut to the page count does.
    void readsOnFromTheFirstPage_data()
    {
        // The last three rows have no text after their last form feed, or no text at all. There
        // the end of the report is hardest to tell when no page count is known.
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("first");
        QTest::newRow("from page 1") << QByteArray("A\nB\fC\fD") << 1;
        QTest::newRow("from page 2") << QByteArray("A\nB\fC\fD") << 2;
        QTest::newRow("ends with a form feed") << QByteArray("A\fB\f") << 2;
        QTest::newRow("only form feeds") << QByteArray("\f\f\f") << 1;
        QTest::newRow("empty report") << QByteArray() << 1;
    }

    void readsOnFromTheFirstPage()
    {
        QFETCH(QByteArray, report);
        QFETCH(int, first);
        QTemporaryDir dir;
        const std::string name = writeReport(dir, report).toStdString();

        // The full scan gives the reference, a range that ends at the real page count. What such a
        // stream should contain is settled in stream(); here the two ways need only agree.
        const PageIndex whole = scanPageBreaks(name);
        RecordingDevice cut;
        ReportFile file(name);
        QVERIFY(
            writePages(file, whole, { first, whole.PageCount() }, kCompensationDefault, {}, cut));

        // Asked for page `first`, the scan ends without a complete index, so the index cannot say
        // where the report ends. With kAllPages as the last page, writePages has to find the
        // remaining page breaks while it reads.
        const PageIndex partial = scanPageBreaks(name, kScanBlockSize, first);
        QVERIFY(!partial.complete);
        RecordingDevice uncut;
        ReportFile again(name);
        QVERIFY(writePages(again, partial, { first, kAllPages }, kCompensationDefault, {}, uncut));
        QCOMPARE(QByteArray::fromStdString(uncut.stream), QByteArray::fromStdString(cut.stream));
    }

    // Pages read from a report that is no longer the one scanned would be other pages; so would
    // those of a file whose name now leads to another, though the open file is still readable.
    void stopsWhenTheReportChanged_data()
    {
        // The number picks the branch in the test: 0 appends a page, 1 cuts the file, 2 puts a
        // copy in its place, 3 removes it. whileOpen tells whether the report is opened before or
        // after that.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("whileOpen");
        QTest::newRow("grown") << 0 << false;
        QTest::newRow("cut short") << 1 << false;
        QTest::newRow("replaced") << 2 << false;
        QTest::newRow("replaced by rename while open") << 2 << true;
        QTest::newRow("removed while open") << 3 << true;
    }

    void stopsWhenTheReportChanged()
    {
        QFETCH(int, change);
        QFETCH(bool, whileOpen);
        QTemporaryDir dir;
        const QString name = writeReport(dir, pagesReport(3));
        // The index describes the report as it was before the change, in all rows. It is the
        // measure by which writePages can notice that the file is another one.
        const PageIndex index = scanPageBreaks(name.toStdString());
        std::optional<ReportFile> file;
        if (whileOpen)
            file.emplace(name.toStdString());
        if (change == 0) {
            // The file object closes at the end of this branch, so the added page is written out
            // before the report is read.
            QFile grown(name);
            QVERIFY(grown.open(QIODevice::Append));
            grown.write("\fP4\r\n");
        } else if (change == 1) {
            // Five bytes leave "P1\r\nl", so the end now lies inside the second line of page 1.
            QVERIFY(QFile::resize(name, 5));
        } else if (change == 2) {
            const QString other = dir.filePath(QStringLiteral("other.out"));
            QVERIFY(QFile::copy(name, other));
            // The copy has the same bytes and the same length, so comparing size or text would not
            // reveal the change. std::rename is used because QFile::rename refuses to replace an
            // existing file.
            QCOMPARE(std::rename(QFile::encodeName(other), QFile::encodeName(name)), 0);
        } else {
            // Used just with the report already open, since afterwards there is nothing left under
            // the name to open.
            QVERIFY(QFile::remove(name));
        }
        if (!file)
            file.emplace(name.toStdString());
        RecordingDevice device;
        QVERIFY_THROWS_EXCEPTION(
            ReportChanged, writePages(*file, index, { 1, 3 }, kCompensationDefault, {}, device));
        // The change has to be noticed before the first byte goes out; a job that failed halfway
        // would already have sent lines of other pages.
        QCOMPARE(device.stream, std::string());
    }

    // A UTF-8 report and its code page 874 twin save as the same text, measure alike for Fit Page
    // to Sheet, and a byte order mark is neither saved nor measured.
    void utf8ReportsAsTheirTwins_data()
    {
        QTest::addColumn<QByteArray>("cp874");
        QTest::addColumn<QByteArray>("utf8");
        // A sample that cannot be read gives an empty array, which the test refuses before it
        // compares anything.
        const auto sample = [](const char* name) {
            QFile file(QString::fromUtf8(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTest::newRow("sample report")
            << sample(PIMLAI_SAMPLE_REPORT) << sample(PIMLAI_SAMPLE_REPORT_UTF8);
        QTest::newRow("Thai words")
            << thaiWordsReport(ReportEncoding::Cp874) << thaiWordsReport(ReportEncoding::Utf8);
        // The byte order mark stands once, before the first page, and not after the form feed, as
        // it belongs to the file and not to a page.
        QTest::newRow("Thai words, byte order mark, two pages")
            << thaiWordsReport(ReportEncoding::Cp874) + '\f'
                + thaiWordsReport(ReportEncoding::Cp874)
            << "\xEF\xBB\xBF" + thaiWordsReport(ReportEncoding::Utf8) + '\f'
                + thaiWordsReport(ReportEncoding::Utf8);
    }

    void utf8ReportsAsTheirTwins()
    {
        QFETCH(QByteArray, cp874);
        QFETCH(QByteArray, utf8);
        QVERIFY(!cp874.isEmpty());
        QTemporaryDir dir;
        // Takes one report through the whole way: write, scan, choose the encoding, save as text,
        // measure. The encoding is detected from the bytes, so a wrong guess for either twin shows
        // up as a difference. Each twin has its own file names, as both share the folder.
        const auto saved = [&](const QByteArray& bytes, const QString& name, TextExtent& extent) {
            const QString report = dir.filePath(name + QStringLiteral(".out"));
            QFile file(report);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write the test report");
            file.close();
            const std::string path = report.toStdString();
            const PageIndex index = scanPageBreaks(path);
            const EncodingInUse inUse = reportEncoding(path, EncodingChoice::Automatic);
            const QString target = dir.filePath(name + QStringLiteral(".txt"));
            exportReportText(target.toStdString(), target, { path, index, inUse },
                { 1, index.PageCount() }, kCompensationDefault);
            ReportFile again(path);
            extent
                = measurePages(again, index, { 1, index.PageCount() }, kCompensationDefault, inUse);
            QFile text(target);
            return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
        };
        TextExtent cp874Extent;
        TextExtent utf8Extent;
        const QByteArray fromCp874 = saved(cp874, QStringLiteral("cp874"), cp874Extent);
        const QByteArray fromUtf8 = saved(utf8, QStringLiteral("utf8"), utf8Extent);
        // E0 B8 begins the UTF-8 form of Thai letters, so the code page 874 report really was
        // converted. Without this check two empty results would pass as equal.
        QVERIFY(fromCp874.contains("\xE0\xB8"));
        QCOMPARE(fromUtf8, fromCp874);
        QCOMPARE(utf8Extent.columns, cp874Extent.columns);
        QCOMPARE(utf8Extent.lines, cp874Extent.lines);
    }

    // A bad UTF-8 sequence (#) comes out as one U+FFFD and takes the one column any character
    // takes: the text after it stands where it stands after a Z, marks before it counted as ever.
    // A character cut by the end of its line or page is such a sequence too.
    void badUtf8TakesOneColumn_data()
    {
        // "#" marks the place of the bad bytes in the line and is replaced in the test, so neither
        // "#" nor "Z" may stand for itself in a row. Several bytes may make one sequence: the two
        // stray bytes, the two of the overlong form and the three of the surrogate are each
        // expected as a single U+FFFD.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("bad");
        // One letter with two marks above it: nine bytes and three characters in one column. A gap
        // of two spaces after it therefore grows to four.
        const QByteArray marked = "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88"; // U+0E01 U+0E34 U+0E48
        QTest::newRow("stray continuation byte") << marked + "#  X  Y" << QByteArray("\x80\xBF");
        QTest::newRow("cut Thai letter before a gap")
            << marked + "#  X  Y" << QByteArray("\xE0\xB8");
        // E0 B9 is how a mark such as U+0E48 begins, but without its third byte it must not count
        // as one. The gap before X grows by the two marks that follow the bad bytes, not by three.
        // The E0 after it starts a new character and must not be swallowed.
        QTest::newRow("cut mark is no mark") << "A#" + marked + "  X" << QByteArray("\xE0\xB9");
        QTest::newRow("overlong form") << marked + "  #" + marked + "  X" << QByteArray("\xC0\xAF");
        QTest::newRow("surrogate") << "#" + marked + "  X" << QByteArray("\xED\xA0\x80");
        QTest::newRow("byte that leads nothing") << marked + "#  X" << QByteArray("\xFF");
        QTest::newRow("cut by the line end")
            << marked + "#\r\n" + marked + "  X" << QByteArray("\xE0\xB8");
        QTest::newRow("cut by the page end")
            << marked + "  A#\f" + marked + "  X" << QByteArray("\xF0\x9F\x98");
        // The bytes 98 80 would complete the F0 9F 98 of the row before. At the start of a page
        // they stand alone, since no character continues across a form feed.
        QTest::newRow("tail of a character cut on the page before")
            << marked + "\f#" + marked + "  X" << QByteArray("\x98\x80");
    }

    void badUtf8TakesOneColumn()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, bad);
        QTemporaryDir dir;
        // The encoding is given, not detected, so the damaged bytes have no say in how the report
        // is read.
        const auto saved = [&](QByteArray bytes, const QString& name) {
            const QString report = dir.filePath(name + QStringLiteral(".out"));
            QFile file(report);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write the test report");
            file.close();
            const std::string path = report.toStdString();
            const PageIndex index = scanPageBreaks(path);
            const QString target = dir.filePath(name + QStringLiteral(".txt"));
            exportReportText(target.toStdString(), target,
                { path, index, { ReportEncoding::Utf8, 0 } }, { 1, index.PageCount() },
                kCompensationDefault);
            QFile text(target);
            return text.open(QIODevice::ReadOnly) ? text.readAll() : QByteArray();
        };
        // replace() changes the array in place, so both calls work on copies and the line keeps
        // its "#" for the second one.
        const QByteArray damaged = saved(QByteArray(line).replace('#', bad), QStringLiteral("bad"));
        QByteArray expected = saved(QByteArray(line).replace('#', 'Z'), QStringLiteral("good"));
        QVERIFY(expected.contains('Z'));
        // Z becomes U+FFFD, here in its UTF-8 bytes, after the spaces were already added. The
        // comparison therefore holds only if the bad bytes moved the following text exactly as far
        // as a Z did.
        expected.replace('Z', "\xEF\xBF\xBD");
        QCOMPARE(damaged, expected);
    }

    // A stop request is heard between two lines of a page, not only between pages.
    void stopsBetweenLines()
    {
        QTemporaryDir dir;
        const std::string name = writeReport(dir, "1\n2\n3\n4\n5").toStdString();
        const PageIndex index = scanPageBreaks(name);
        ReportFile file(name);
        RecordingDevice device;
        int asked = 0;
        // The first two questions are answered no and the third yes. Two lines come out, so the
        // question is asked before a line is written, and writePages reports the stop by returning
        // false.
        QVERIFY(!writePages(file, index, { 1, 1 }, kCompensationDefault, {}, device, {},
            [&asked] { return ++asked > 2; }));
        QCOMPARE(device.stream, std::string("1\r\n2\r\n"));
    }

    // The whole command on a PDF printer: every page of the range on a sheet of its own, in order.
    void printsToPdf()
    {
        QTemporaryDir dir;
        const std::string name = writeReport(dir, pagesReport(5)).toStdString();
        const PageIndex index = scanPageBreaks(name);
        PrintSettings settings;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        settings.printer().setOutputFormat(QPrinter::PdfFormat);
        settings.printer().setOutputFileName(pdf);
        FakeDialogs answers;
        const bool printed = printReport(nullptr, settings.printer(), settings.printFont(),
            { name, index }, { 2, 4 }, kCompensationDefault);

        QVERIFY(printed);
        QCOMPARE(pdfInfo(pdf).pages, 3);
        QCOMPARE(
            pdfLines(pdf), (QStringList { "P2", "line", "\f", "P3", "line", "\f", "P4", "line" }));
    }

    // A job of more than a few pages shows its progress page by page; Cancel discards the whole
    // document, so no file appears at all.
    void progressAndCancel_data()
    {
        // A cancelAt of -1 never cancels; otherwise it is the step at which Cancel is pressed.
        // Steps count finished pages from 0, so step 2 falls on page three, and six pages give
        // seven steps, the last of them while sending. An empty list stands for no progress
        // window.
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<QList<int>>("expectedSteps");
        QTest::addColumn<bool>("expectFile");
        QTest::newRow("three pages: no progress window") << 3 << -1 << QList<int>() << true;
        QTest::newRow("six pages: page by page, then sending")
            << 6 << -1 << QList<int> { 0, 1, 2, 3, 4, 5, 6 } << true;
        QTest::newRow("cancel at page three") << 6 << 2 << QList<int> { 0, 1, 2 } << false;
        QTest::newRow("cancel while sending")
            << 6 << 6 << QList<int> { 0, 1, 2, 3, 4, 5, 6 } << false;
    }

    void progressAndCancel()
    {
        QFETCH(int, pages);
        QFETCH(int, cancelAt);
        QFETCH(QList<int>, expectedSteps);
        QFETCH(bool, expectFile);

        QTemporaryDir dir;
        const std::string name = writeReport(dir, pagesReport(pages)).toStdString();
        const PageIndex index = scanPageBreaks(name);
        PrintSettings settings;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        settings.printer().setOutputFormat(QPrinter::PdfFormat);
        settings.printer().setOutputFileName(pdf);
        // printReport is not handed this object, yet its progress arrives here, so it has to exist
        // before the call and outlive it.
        FakeDialogs answers;
        answers.cancelAt = cancelAt;
        const bool printed = printReport(nullptr, settings.printer(), settings.printFont(),
            { name, index }, { 1, pages }, kCompensationDefault);

        QCOMPARE(printed, expectFile);
        QCOMPARE(answers.progressShown, expectedSteps);
        // Without a window no number of steps was ever announced, so there is nothing to compare.
        if (!expectedSteps.isEmpty())
            QCOMPARE(answers.progressSteps, pages);
        QStringList expectedFiles { "report.out" };
        if (expectFile)
            expectedFiles.prepend(QStringLiteral("out.pdf"));
        // Hidden files are listed as well, so a leftover partial document would be found under any
        // name. The list is sorted by name, which is why out.pdf is put in front of report.out
        // above.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    }

    // The report is opened before the printer starts: an unreadable report starts no document.
    void errors()
    {
        QTemporaryDir dir;
        const std::string name = writeReport(dir, pagesReport(2)).toStdString();
        const PageIndex index = scanPageBreaks(name);
        PrintSettings settings;
        settings.printer().setOutputFormat(QPrinter::PdfFormat);
        settings.printer().setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        // The index comes from the report that exists, so the failure can come from nothing but
        // opening the missing one.
        const std::string missing = dir.filePath(QStringLiteral("gone.out")).toStdString();
        try {
            printReport(nullptr, settings.printer(), settings.printFont(), { missing, index },
                { 1, 2 }, kCompensationDefault);
            QFAIL("printed a report that does not exist");
        } catch (const IoError& error) {
            QCOMPARE(error.fileName(), missing);
        }
        QCOMPARE(
            QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "report.out" });

        // The folder does not exist, so the printer cannot create its file. The report itself is
        // readable this time, and the error has to be the printer's, not an IoError.
        const QString badTarget = dir.filePath(QStringLiteral("no folder/out.pdf"));
        settings.printer().setOutputFileName(badTarget);
        QVERIFY_THROWS_EXCEPTION(PrinterError,
            printReport(nullptr, settings.printer(), settings.printFont(), { name, index },
                { 1, 2 }, kCompensationDefault));
    }

    // A range with nothing in it sends nothing, not a blank sheet; the report is still read.
    void emptyRangePrintsNothing()
    {
        QTemporaryDir dir;
        const std::string name = writeReport(dir, pagesReport(3)).toStdString();
        const PageIndex index = scanPageBreaks(name);
        PrintSettings settings;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        settings.printer().setOutputFormat(QPrinter::PdfFormat);
        settings.printer().setOutputFileName(pdf);
        // 4 to 3 is the range past the end of three pages, with its first page after its last. The
        // result is true: an empty job is neither a failure nor a cancelled one.
        QVERIFY(printReport(nullptr, settings.printer(), settings.printFont(), { name, index },
            { 4, 3 }, kCompensationDefault));
        QVERIFY(!QFile::exists(pdf));
        QVERIFY_THROWS_EXCEPTION(IoError,
            printReport(nullptr, settings.printer(), settings.printFont(),
                { dir.filePath(QStringLiteral("gone.out")).toStdString(), index }, { 4, 3 },
                kCompensationDefault));
    }

    void settingsDefaultsAndFont()
    {
        PrintSettings settings;
        QCOMPARE(settings.printFont().family(), QStringLiteral("Couria New Thai"));
        QCOMPARE(settings.printFont().pointSizeF(), 6.0);
        QVERIFY(!settings.isLandscape());
        // The orientation is also checked on the printer itself, because the job is laid out by
        // the printer's page layout and a flag kept beside it would have no effect.
        settings.setLandscape(true);
        QVERIFY(settings.isLandscape());
        QCOMPARE(settings.printer().pageLayout().orientation(), QPageLayout::Landscape);
        settings.setLandscape(false);
        QVERIFY(!settings.isLandscape());

        // Family and size are to be kept, while bold, italic and underline are dropped when the
        // font is stored, so whoever asks for the print font gets the plain face.
        QFont chosen(QStringLiteral("Tlwg Typewriter"));
        chosen.setPointSizeF(12);
        chosen.setBold(true);
        chosen.setItalic(true);
        chosen.setUnderline(true);
        settings.setPrintFont(chosen);
        QCOMPARE(settings.printFont().family(), QStringLiteral("Tlwg Typewriter"));
        QCOMPARE(settings.printFont().pointSizeF(), 12.0);
        QVERIFY(!settings.printFont().bold());
        QVERIFY(!settings.printFont().italic());
        QVERIFY(!settings.printFont().underline());
    }

    // What reaches the paper: the default print font is the Thai stand-in, and a bold choice
    // prints in the regular face.
    void fontOnPaper_data()
    {
        QTest::addColumn<bool>("chooseBold");
        QTest::addColumn<QString>("expectedFont");
        QTest::newRow("default Couria New Thai 6 pt") << false << QStringLiteral("TlwgTypo");
        QTest::newRow("bold Tlwg Typewriter chosen") << true << QStringLiteral("TlwgTypewriter");
    }

    void fontOnPaper()
    {
        QFETCH(bool, chooseBold);
        QFETCH(QString, expectedFont);
        QTemporaryDir dir;
        const std::string name = writeReport(dir, "ABC").toStdString();
        PrintSettings settings;
        if (chooseBold) {
            QFont bold(QStringLiteral("Tlwg Typewriter"));
            bold.setBold(true);
            settings.setPrintFont(bold);
        }
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        settings.printer().setOutputFormat(QPrinter::PdfFormat);
        settings.printer().setOutputFileName(pdf);
        QVERIFY(printReport(nullptr, settings.printer(), settings.printFont(),
            { name, scanPageBreaks(name) }, { 1, 1 }, kCompensationDefault));
        // One embedded font means that the whole text came from a single face, with no letter
        // taken from a fallback font.
        const QStringList fonts = embeddedFonts(pdf);
        QCOMPARE(fonts.size(), 1);
        // Subset fonts are named "ABCDEF+Family-Style".
        const QString font = fonts.first().section(QLatin1Char('+'), -1);
        // Comparing the start allows a style after the family name. The two expected names cannot
        // be confused, as they part after "TlwgTyp".
        QVERIFY2(font.startsWith(expectedFont) && !font.contains(QLatin1String("Bold")),
            qPrintable(font));
    }
};

// Supplies main() with the application object that fonts and printers need. The moc output is
// included below because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(PrintJobTest)
#include "print_job_test.moc"
