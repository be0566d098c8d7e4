#include "tests/support/pdf_tools.h"
#include "tests/support/private_cups.h"

#include "platform/dialogs.h"
#include "platform/printer_text_device.h"
#include "platform/thai_fonts.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace pimlai;

namespace {

const QString kQueue = PrivateCups::queue();

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// n pages "PAGE 1" ... "PAGE n", with a Thai line each, form feeds between them.
QByteArray pagesReport(int n)
{
    QByteArray bytes;
    for (int i = 1; i <= n; ++i) {
        if (i > 1)
            bytes += '\f';
        bytes += "PAGE " + QByteArray::number(i) + "\r\n\xA1\xD4\xE8\xA7  COLUMN\r\n";
    }
    return bytes;
}

} // namespace

// Prints through a real CUPS server of the test's own: a cupsd with its whole state in a
// temporary folder, one queue that turns jobs into PDF files in that folder.
class CupsPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const auto reason = PrivateCups::unavailable())
            QSKIP(qPrintable(*reason));
        QVERIFY(dir_.isValid());
        QVERIFY2(cups_.start(), qPrintable(cups_.error()));
        installThaiFontSubstitutes();
    }

    // The program's own print command on the system's default printer: what CUPS spooled is our
    // document, and what the queue printed has every page, in the chosen orientation.
    void printsThroughCups_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("copies");
        QTest::newRow("portrait, 3 pages") << false << 3 << 1;
        QTest::newRow("landscape, 2 pages") << true << 2 << 1;
        QTest::newRow("2 copies of 2 pages") << false << 2 << 2;
    }

    void printsThroughCups()
    {
        QFETCH(bool, landscape);
        QFETCH(int, pages);
        QFETCH(int, copies);

        PrintSettings settings;
        QPrinter& printer = settings.printer();
        QCOMPARE(printer.outputFormat(), QPrinter::NativeFormat);
        QCOMPARE(printer.printerName(), kQueue);
        settings.setLandscape(landscape);
        printer.setCopyCount(copies);

        const QString report = dir_.filePath(QStringLiteral("report%1.out").arg(++jobs_));
        QVERIFY(writeFile(report, pagesReport(pages)));
        const PageIndex index = scanPageBreaks(report.toStdString());
        QFile::remove(cups_.printedFile());
        PrintOutcome outcome;
        QVERIFY(printReport(nullptr, printer, settings.printFont(), { report.toStdString(), index },
            { 1, index.PageCount() }, kCompensationDefault, false, &outcome));
        // The job's number is the server's, for the status line to name.
        QCOMPARE(outcome.queueJob, jobs_);
        QCOMPARE(outcome.sheets, pages);

        QVERIFY(cups_.waitForJob(jobs_));

        const QString spooled = cups_.spooledFile(jobs_);
        QVERIFY2(QFileInfo::exists(spooled), qPrintable(spooled));
        const PdfInfo sent = pdfInfo(spooled);
        QCOMPARE(sent.pages, pages);
        QCOMPARE(sent.pageSize.width() > sent.pageSize.height(), landscape);
        QVERIFY(!embeddedFonts(spooled).filter(QStringLiteral("Tlwg")).isEmpty());

        const PdfInfo printed = pdfInfo(cups_.printedFile());
        // The copies are made by the queue, collated, from the one document sent.
        QCOMPARE(printed.pages, pages * copies);
        // Landscape pages come out turned on portrait sheets, their words apart: find the page
        // markers in the text with every space taken out.
        const QString text = pdfLines(cups_.printedFile()).join(QString()).remove(QLatin1Char(' '));
        QStringList markers;
        for (auto it = QRegularExpression(QStringLiteral("PAGE\\d+")).globalMatch(text);
             it.hasNext();)
            markers << it.next().captured();
        QStringList expected;
        for (int copy = 0; copy < copies; ++copy)
            for (int i = 1; i <= pages; ++i)
                expected << QStringLiteral("PAGE%1").arg(i);
        QCOMPARE(markers, expected);
    }

    // Qt's own engine reports success when CUPS refuses a job; the print command does not.
    void refusedJobIsAnError()
    {
        PrintSettings settings;
        const QString report = dir_.filePath(QStringLiteral("refused.out"));
        QVERIFY(writeFile(report, pagesReport(1)));
        QString error;
        QVERIFY2(
            PrivateCups::tool(QStringLiteral("cupsreject"), { kQueue }, &error), qPrintable(error));
        try {
            printReport(nullptr, settings.printer(), settings.printFont(),
                { report.toStdString(), scanPageBreaks(report.toStdString()) }, { 1, 1 },
                kCompensationDefault);
            QFAIL("a refused job was reported as printed");
        } catch (const PrinterError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(kQueue), e.what());
        }
        QVERIFY2(
            PrivateCups::tool(QStringLiteral("cupsaccept"), { kQueue }, &error), qPrintable(error));
    }

private:
    QTemporaryDir dir_;
    PrivateCups cups_;
    int jobs_ = 0;
};

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
