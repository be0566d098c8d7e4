#include "tests/support/pdf_tools.h"

#include "platform/printer_text_device.h"
#include "platform/thai_fonts.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

using namespace pimlai;

namespace {

// Thai in code page 874: KO KAI, SARA I (a mark), MAI EK (a mark), NGO NGU: one column, four
// bytes; then a plain letter.
const std::string kThaiWord = "\xA1\xD4\xE8\xA7";

QFont printFont(qreal points = 6)
{
    QFont font(kThaiFontFamily);
    font.setPointSizeF(points);
    return font;
}

void pdfPrinter(QPrinter& printer, const QString& file,
    QPageLayout::Orientation orientation = QPageLayout::Portrait,
    QPageSize::PageSizeId size = QPageSize::A4)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(size));
    printer.setPageOrientation(orientation);
}

// Writes a stream of lines: "\f" stands for a form feed and its line end.
void writeLines(PrinterTextDevice& device, const QStringList& lines)
{
    for (const QString& line : lines) {
        device.write(line.toStdString());
        device.writeLineEnd();
    }
}

bool isThaiMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E3A) || (u >= 0x0E47 && u <= 0x0E4E);
}

} // namespace

class PrinterTextDeviceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installThaiFontSubstitutes();
        for (const char* tool : { "pdfinfo", "pdffonts", "pdftotext" })
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                "poppler-utils (pdfinfo, pdffonts, pdftotext) must be installed");
    }

    void sheets_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("expectedSheets");
        QTest::addColumn<QSizeF>("expectedPoints");

        const QSizeF a4(595.276, 841.89);
        const QSizeF a4Landscape(841.89, 595.276);
        const int portrait = QPageLayout::Portrait;
        const int landscape = QPageLayout::Landscape;
        QTest::newRow("one line, A4 portrait")
            << QStringList { "A" } << portrait << int(QPageSize::A4) << 1 << a4;
        QTest::newRow("form feed between two pages, landscape") << QStringList { "A", "\f",
            "B" } << landscape << int(QPageSize::A4) << 2 << a4Landscape;
        QTest::newRow("letter paper")
            << QStringList { "A" } << portrait << int(QPageSize::Letter) << 1 << QSizeF(612, 792);
        QTest::newRow("two form feeds feed a blank sheet")
            << QStringList { "A", "\f", "\f", "B" } << portrait << int(QPageSize::A4) << 3 << a4;
        QTest::newRow("a form feed at the very end feeds nothing")
            << QStringList { "A", "\f" } << portrait << int(QPageSize::A4) << 1 << a4;
        QTest::newRow("an empty line after the last form feed is a sheet")
            << QStringList { "A", "\f", "" } << portrait << int(QPageSize::A4) << 2 << a4;
    }

    void sheets()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, orientation);
        QFETCH(int, pageSize);
        QFETCH(int, expectedSheets);
        QFETCH(QSizeF, expectedPoints);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(
            printer, file, QPageLayout::Orientation(orientation), QPageSize::PageSizeId(pageSize));
        PrinterTextDevice device(printer);
        device.open(printFont());
        writeLines(device, lines);
        device.close();

        QCOMPARE(device.sheetCount(), expectedSheets);
        const PdfInfo info = pdfInfo(file);
        QCOMPARE(info.pages, expectedSheets);
        QVERIFY2(qAbs(info.pageSize.width() - expectedPoints.width()) < 1
                && qAbs(info.pageSize.height() - expectedPoints.height()) < 1,
            qPrintable(QStringLiteral("page size %1 x %2")
                           .arg(info.pageSize.width())
                           .arg(info.pageSize.height())));
    }

    // A sheet holds linesPerSheet() lines; the next line starts a sheet, but a page that exactly
    // fills its sheet followed by a form feed must not leave a blank sheet behind.
    void fullSheets_data()
    {
        QTest::addColumn<int>("extraLines"); // beyond one full sheet
        QTest::addColumn<bool>("formFeedAfterFullSheet");
        QTest::addColumn<int>("expectedSheets");
        QTest::newRow("exactly one sheet") << 0 << false << 1;
        QTest::newRow("one line more") << 1 << false << 2;
        QTest::newRow("full sheet then form feed and a line") << 0 << true << 2;
        QTest::newRow("two sheets and one line") << -1 << false << 3;
    }

    void fullSheets()
    {
        QFETCH(int, extraLines);
        QFETCH(bool, formFeedAfterFullSheet);
        QFETCH(int, expectedSheets);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        PrinterTextDevice device(printer);
        // A large font keeps the file small.
        device.open(printFont(48));
        const int perSheet = device.linesPerSheet();
        QVERIFY(perSheet > 2);
        const int lines = extraLines < 0 ? 2 * perSheet + 1 : perSheet + extraLines;
        for (int i = 0; i < lines; ++i) {
            device.write(QStringLiteral("L%1").arg(i + 1).toStdString());
            device.writeLineEnd();
        }
        if (formFeedAfterFullSheet) {
            // The page's own empty last line, then the page break.
            device.writeLineEnd();
            device.write("\f");
            device.writeLineEnd();
            device.write("NEXT");
            device.writeLineEnd();
        }
        device.close();

        QCOMPARE(device.sheetCount(), expectedSheets);
        QCOMPARE(pdfInfo(file).pages, expectedSheets);
        const QStringList text = pdfLines(file);
        QCOMPARE(text.filter(QStringLiteral("L1")).size() >= 1, true);
        QVERIFY(text.contains(QStringLiteral("L%1").arg(lines)));
        if (formFeedAfterFullSheet) {
            // NEXT is the first line of the second sheet.
            const qsizetype feed = text.indexOf(QStringLiteral("\f"));
            QVERIFY(feed >= 0);
            QCOMPARE(text.value(feed + 1), QStringLiteral("NEXT"));
        }
    }

    // What a reader of the PDF finds: the stand-in font embedded, columns that line up because
    // Thai marks take no column, and the Thai letters with their marks.
    void textOnPaper()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        PrinterTextDevice device(printer);
        device.open(printFont(10));
        // AMOUNT and X1 both stand in column 10: the Thai word takes two columns.
        device.write("NAME      AMOUNT");
        device.writeLineEnd();
        device.write(kThaiWord + "        X1");
        device.writeLineEnd();
        device.close();

        const QStringList fonts = embeddedFonts(file);
        QVERIFY2(!fonts.filter(QStringLiteral("Tlwg"), Qt::CaseInsensitive).isEmpty(),
            qPrintable(fonts.join(QLatin1Char(','))));

        const QList<PdfWord> words = pdfWords(file);
        const double name = wordX(words, QStringLiteral("NAME"));
        const double amount = wordX(words, QStringLiteral("AMOUNT"));
        const double x1 = wordX(words, QStringLiteral("X1"));
        QVERIFY(name >= 0 && amount > name && x1 > 0);
        QVERIFY2(qAbs(amount - x1) < 0.5,
            qPrintable(QStringLiteral("AMOUNT at %1, X1 at %2").arg(amount).arg(x1)));

        // The marks come out as words of their own: compare the letters in order and the marks
        // as a set.
        QString letters;
        QString marks;
        for (const PdfWord& word : words) {
            for (const QChar c : word.text) {
                if (c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F)
                    (isThaiMark(c) ? marks : letters) += c;
            }
        }
        std::sort(marks.begin(), marks.end());
        std::sort(letters.begin(), letters.end());
        QCOMPARE(letters, QString::fromUtf8("\u0E01\u0E07"));
        QCOMPARE(marks, QString::fromUtf8("\u0E34\u0E48"));
    }

    void breakBetweenClusters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QStringList>("expected");

        // Each cluster is one column wide, whatever marks it carries.
        const QString ki = QString::fromUtf8("\u0E01\u0E34\u0E48"); // a letter with two marks
        const QString ngo = QString::fromUtf8("\u0E07");
        QTest::newRow("fits") << QStringLiteral("ABC") << qreal(3) << QStringList { "ABC" };
        QTest::newRow("plain letters")
            << QStringLiteral("ABCDEFG") << qreal(3) << QStringList { "ABC", "DEF", "G" };
        QTest::newRow("marks stay on their letter")
            << ki + ki + ki + ngo << qreal(2) << QStringList { ki + ki, ki + ngo };
        QTest::newRow("break right before a letter with marks")
            << QStringLiteral("AB") + ki << qreal(2) << QStringList { "AB", ki };
        QTest::newRow("empty line") << QString() << qreal(2) << QStringList { QString() };
        QTest::newRow("narrower than one column")
            << QStringLiteral("AB") << qreal(0.5) << QStringList { "A", "B" };
    }

    void breakBetweenClusters()
    {
        QFETCH(QString, text);
        QFETCH(qreal, width);
        QFETCH(QStringList, expected);
        const auto columns = [](QStringView cluster) {
            qreal n = 0;
            for (const QChar c : cluster)
                n += isThaiMark(c) ? 0 : 1;
            return n;
        };
        QCOMPARE(breakIntoPieces(text, width, columns), expected);
    }

    // A line far wider than the sheet goes on over the following lines, all of it printed inside
    // the sheet.
    void wideLineContinues()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        PrinterTextDevice device(printer);
        device.open(printFont(24));
        std::string line;
        for (int i = 0; i < 60; ++i)
            line += kThaiWord;
        device.write(line);
        device.writeLineEnd();
        device.write("END");
        device.writeLineEnd();
        device.close();

        QCOMPARE(device.sheetCount(), 1);
        const QList<PdfWord> words = pdfWords(file);
        QVERIFY(!words.isEmpty());
        QCOMPARE(words.last().text, QStringLiteral("END"));
        int letters = 0;
        int marks = 0;
        QSet<int> rows;
        const double pageWidth = pdfInfo(file).pageSize.width();
        for (const PdfWord& word : words.mid(0, words.size() - 1)) {
            for (const QChar c : word.text)
                ++(isThaiMark(c) ? marks : letters);
            rows.insert(qRound(word.y));
            QVERIFY(word.x >= 0 && word.x < pageWidth);
        }
        QCOMPARE(letters, 120);
        QCOMPARE(marks, 120);
        QVERIFY2(rows.size() > 2, "the wide line was not continued on further lines");
        QVERIFY(words.last().y > *std::max_element(rows.begin(), rows.end()));
    }

    // Cancelling leaves the file system as it was: no new file, no temporary, an older file of
    // the same name untouched.
    void abortLeavesNoFile_data()
    {
        QTest::addColumn<bool>("fileExisted");
        QTest::newRow("new file") << false;
        QTest::newRow("file of that name exists") << true;
    }

    void abortLeavesNoFile()
    {
        QFETCH(bool, fileExisted);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        if (fileExisted) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older file");
        }
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        {
            PrinterTextDevice device(printer);
            device.open(printFont());
            writeLines(device, { "A", "\f", "B" });
            device.abort();
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        if (!fileExisted) {
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(','))));
            return;
        }
        QCOMPARE(left, QStringList { "out.pdf" });
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older file"));
    }

    // A device dropped while printing (an error half way) discards the document too.
    void destroyedWhileOpenDiscards()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        {
            PrinterTextDevice device(printer);
            device.open(printFont());
            writeLines(device, { "A" });
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A write that fails (here past a file size limit, as on a full disk) fails the job with the
    // system's reason, in the viewer as in pimlai-print: the older file stays as it was and no
    // temporary file is left.
    void failedWritesLeaveTheOldFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older file");
        }
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        const rlimit small { 4096, previous.rlim_max };
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        {
            PrinterTextDevice device(printer);
            try {
                device.open(printFont());
                for (int sheet = 0; sheet < 20; ++sheet)
                    writeLines(device, { QStringLiteral("sheet %1").arg(sheet), "\f" });
                device.close();
            } catch (const PrinterError& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QCOMPARE(error,
            QStringLiteral("Cannot write to the file \"%1\": File too large")
                .arg(QDir::toNativeSeparators(file)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.pdf" });
        QFile old(file);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("older file"));
    }

    // A stream that can no longer be written fails the job at the next sheet, or before the
    // first, not once the whole document is made: a full device, a pipe whose reader is gone.
    void stopsAtTheFirstFailedWrite_data()
    {
        QTest::addColumn<QString>("target"); // empty: a pipe
        QTest::addColumn<bool>("closedFirst");
        QTest::addColumn<int>("failsAt"); // the sheet being written; -1: open
        QTest::addColumn<QString>("message");

        QTest::newRow("full device") << "/dev/full" << true << -1
                                     << "Cannot write to the file \"/dev/full\": No space left on "
                                        "device";
        QTest::newRow("pipe closed before")
            << QString() << true << -1 << "Cannot write to the pipe: Broken pipe";
        QTest::newRow("pipe closed during the job")
            << QString() << false << 2 << "Cannot write to the pipe: Broken pipe";
    }

    void stopsAtTheFirstFailedWrite()
    {
        QFETCH(QString, target);
        QFETCH(bool, closedFirst);
        QFETCH(int, failsAt);
        QFETCH(QString, message);
        if (!target.isEmpty() && !QFile::exists(target))
            QSKIP("no such device here");
        // Broken pipes are told as errors, as they are to a caller that ignores the signal.
        const auto previousHandler = std::signal(SIGPIPE, SIG_IGN);
        int pipe[2] = { -1, -1 };
        QCOMPARE(::pipe(pipe), 0);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, target.isEmpty() ? dir.filePath(QStringLiteral("unused.pdf")) : target);
        QString error;
        int sheet = -1;
        {
            PrinterTextDevice device(printer);
            if (target.isEmpty())
                device.setOutputStream(pipe[1], QStringLiteral("the pipe"));
            if (closedFirst)
                ::close(std::exchange(pipe[0], -1));
            try {
                device.open(printFont());
                for (sheet = 1; sheet <= 20; ++sheet) {
                    if (sheet == 2 && pipe[0] >= 0)
                        ::close(std::exchange(pipe[0], -1));
                    writeLines(device, { QStringLiteral("sheet %1").arg(sheet), "\f" });
                }
                device.close();
            } catch (const PrinterError& e) {
                error = QString::fromUtf8(e.what());
            }
        }
        for (const int fd : pipe)
            if (fd >= 0)
                ::close(fd);
        std::signal(SIGPIPE, previousHandler);
        QCOMPARE(error, message);
        QCOMPARE(sheet, failsAt);
    }

    // Once stop says so the device throws PrintStopped, also inside a line wider than many
    // sheets, and delivers nothing.
    void stopsInsideALongLine()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        pdfPrinter(printer, file);
        PrinterTextDevice device(printer);
        int asked = 0;
        device.setStopRequest([&asked] { return ++asked > 50; });
        device.open(printFont());
        // Heard while the line is still coming in: its pieces are drawn as they are settled.
        QVERIFY_THROWS_EXCEPTION(PrintStopped, device.write(std::string(200000, 'x')));
        device.abort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void printerErrors()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        const QString missing = dir.filePath(QStringLiteral("no such folder/out.pdf"));
        pdfPrinter(printer, missing);
        PrinterTextDevice device(printer);
        try {
            device.open(printFont());
            QFAIL("opened a document in a folder that does not exist");
        } catch (const PrinterError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QDir::toNativeSeparators(missing)),
                error.what());
        }
        // The device is usable again once the printer is.
        const QString file = dir.filePath(QStringLiteral("out.pdf"));
        printer.setOutputFileName(file);
        device.open(printFont());
        writeLines(device, { "A" });
        device.close();
        QCOMPARE(pdfInfo(file).pages, 1);

        PrinterTextDevice closed(printer);
        QVERIFY_THROWS_EXCEPTION(PrinterError, closed.write("A"));
    }
};

QTEST_MAIN(PrinterTextDeviceTest)
#include "printer_text_device_test.moc"
