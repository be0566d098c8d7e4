/*
 * Runs the built tool as a child process and judges it by its exit code, its standard error and
 * the files a private CUPS server spooled and printed. initTestCase starts that server and writes
 * the one report the tests share. Qt Test runs the slots in the order they are declared, and the
 * first print test expects its job to be number 1, so no job may be queued before it.
 */
#include "tests/support/pdf_tools.h"
#include "tests/support/private_cups.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// pimlai-print on a named queue of a real CUPS server: the job arrives whole, in the chosen
// orientation and range, and a queue that refuses jobs is a failure with one line.
class PimlaiPrintCupsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here skips every test of the class.
        if (const auto reason = PrivateCups::unavailable())
            QSKIP(qPrintable(*reason));
        QVERIFY(dir_.isValid());
        QVERIFY2(cups_.start(), qPrintable(cups_.error()));
        report_ = dir_.filePath(QStringLiteral("report.out"));
        QFile file(report_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Two form feeds make three pages, each with its own marker.
        file.write("PAGE1 \xA1\xD4\xE8\xA7\r\n\fPAGE2\r\n\fPAGE3\r\n");
    }

    void printsOnTheNamedQueue()
    {
        // Text found later can then only come from this job.
        QFile::remove(cups_.printedFile());
        // The range runs past the end: of 2-9 only pages 2 and 3 exist, hence two pages below.
        QCOMPARE(run({ "-P", PrivateCups::queue(), "-l", "-p", "2-9", report_ }), 0);
        QVERIFY(cups_.waitForJob(1));

        const PdfInfo sent = pdfInfo(cups_.spooledFile(1));
        QCOMPARE(sent.pages, 2);
        QVERIFY(sent.pageSize.width() > sent.pageSize.height());
        // Joined without spaces, so a marker the reader split still matches.
        const QString printed
            = pdfLines(cups_.printedFile()).join(QString()).remove(QLatin1Char(' '));
        QVERIFY2(printed.contains("PAGE2") && printed.contains("PAGE3"), qPrintable(printed));
        QVERIFY2(!printed.contains("PAGE1"), qPrintable(printed));
    }

    void missingQueueFails()
    {
        QCOMPARE(run({ "-P", "pimlai-no-such-queue", report_ }), 1);
        QCOMPARE(err_,
            QByteArray("pimlai-print: The printer \"pimlai-no-such-queue\" does not exist.\n"));
    }

    void refusingQueueFails()
    {
        QString error;
        QVERIFY2(
            PrivateCups::tool("cupsreject", { PrivateCups::queue() }, &error), qPrintable(error));
        QCOMPARE(run({ "-P", PrivateCups::queue(), report_ }), 1);
        QVERIFY2(err_.startsWith("pimlai-print: ") && err_.count('\n') == 1
                && err_.contains(PrivateCups::queue().toUtf8()),
            err_.constData());
        QVERIFY2(
            PrivateCups::tool("cupsaccept", { PrivateCups::queue() }, &error), qPrintable(error));
    }

private:
    // Gives -1 on a crash, a failed start or a timeout, and err_ then keeps the previous run's
    // text.
    int run(const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral(PIMLAI_PRINT), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        err_ = process.readAllStandardError();
        return process.exitCode();
    }

    QTemporaryDir dir_;
    PrivateCups cups_;
    QString report_;
    QByteArray err_;
};

QTEST_MAIN(PimlaiPrintCupsTest)
#include "pimlai_print_cups_test.moc"
