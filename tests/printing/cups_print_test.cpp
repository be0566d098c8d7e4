#include "pdf_tools.h"

#include "platform/dialogs.h"
#include "platform/printer_text_device.h"
#include "platform/thai_fonts.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace pimlai;

namespace {

const QString kQueue = QStringLiteral("pimlai-test");
const QString kModel = QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd");
const QString kPpdFile = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kDriverd = QStringLiteral("/usr/lib/cups/daemon/cups-driverd");

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs a CUPS client tool against the private server. Returns its output, or nothing with the
// reason in error.
std::optional<QString> cupsTool(
    const QString& program, const QStringList& arguments, QString* error = nullptr)
{
    QProcess process;
    // Its messages are read, so they must not be translated.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        if (error)
            *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
                + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ')
                + QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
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
        if (::geteuid() != 0)
            QSKIP("A private cupsd needs root (its file: queues and SystemGroup root).");
        if (!QFileInfo(kCupsd).isExecutable() || !QFileInfo::exists(kPpdFile))
            QSKIP("cupsd or the cups-filters Generic PDF driver is not installed "
                  "(packages cups-daemon cups-client cups-filters).");
        QVERIFY(dir_.isValid());
        root_ = dir_.path();
        // The filters run as user lp: the folder must be open to them, its scratch space too.
        QVERIFY(QFile::setPermissions(root_,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        for (const char* sub : { "spool", "tmp", "state", "cache", "log", "out" })
            QVERIFY(QDir(root_).mkpath(QString::fromLatin1(sub)));
        QVERIFY(::chmod(QFile::encodeName(root_ + QStringLiteral("/tmp")).constData(), 01777) == 0);
        socket_ = root_ + QStringLiteral("/cups.sock");
        QVERIFY(writeFile(root_ + QStringLiteral("/cups-files.conf"),
            QStringLiteral("ServerRoot %1\n"
                           "RequestRoot %1/spool\n"
                           "TempDir %1/tmp\n"
                           "StateDir %1/state\n"
                           "CacheDir %1/cache\n"
                           "AccessLog %1/log/access_log\n"
                           "ErrorLog %1/log/error_log\n"
                           "PageLog %1/log/page_log\n"
                           "ServerBin /usr/lib/cups\n"
                           "DataDir /usr/share/cups\n"
                           "FileDevice Yes\n"
                           "SystemGroup root\n")
                .arg(root_)
                .toLocal8Bit()));
        QVERIFY(writeFile(root_ + QStringLiteral("/cupsd.conf"),
            QStringLiteral("Listen %1\n"
                           "Browsing No\n"
                           "WebInterface No\n"
                           "PreserveJobFiles Yes\n"
                           "LogLevel info\n"
                           "<Location />\n"
                           "</Location>\n")
                .arg(socket_)
                .toLocal8Bit()));

        qputenv("CUPS_SERVER", QFile::encodeName(socket_));
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");

        cupsd_.setProgram(kCupsd);
        cupsd_.setArguments(
            { QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/cupsd.conf"),
                QStringLiteral("-s"), root_ + QStringLiteral("/cups-files.conf") });
        cupsd_.setProcessChannelMode(QProcess::ForwardedChannels);
        cupsd_.start();
        QVERIFY2(cupsd_.waitForStarted(10000), qPrintable(cupsd_.errorString()));
        // The socket appears before cupsd takes connections on it: ask the scheduler itself.
        const auto running = [] {
            return cupsTool(QStringLiteral("lpstat"), { QStringLiteral("-r") })
                       .value_or(QString())
                       .trimmed()
                == QLatin1String("scheduler is running");
        };
        QTRY_VERIFY_WITH_TIMEOUT(running(), 10000);

        // The model names the driver through cups-driverd (package cups); without it the same
        // PPD file is given directly.
        QStringList add { QStringLiteral("-p"), kQueue, QStringLiteral("-E"), QStringLiteral("-v"),
            QStringLiteral("file://") + printedFile(), QStringLiteral("-o"),
            QStringLiteral("media-default=iso_a4_210x297mm") };
        if (QFileInfo(kDriverd).isExecutable())
            add << QStringLiteral("-m") << kModel;
        else
            add << QStringLiteral("-P") << kPpdFile;
        QString error;
        QVERIFY2(cupsTool(QStringLiteral("lpadmin"), add, &error), qPrintable(error));
        QVERIFY2(cupsTool(QStringLiteral("lpadmin"), { QStringLiteral("-d"), kQueue }, &error),
            qPrintable(error));
        installThaiFontSubstitutes();
    }

    void cleanupTestCase()
    {
        if (cupsd_.state() == QProcess::NotRunning)
            return;
        cupsd_.terminate(); // SIGTERM to our cupsd's own process id
        if (!cupsd_.waitForFinished(10000))
            cupsd_.kill();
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
        QFile::remove(printedFile());
        QVERIFY(printReport(nullptr, printer, settings.printFont(), report.toStdString(), index,
            { 1, index.PageCount() }, kCompensationDefault));

        // The file appears empty first: wait for the job to be done, not for the file.
        const QString job = kQueue + QLatin1Char('-') + QString::number(jobs_);
        const auto completed = [] {
            return cupsTool(QStringLiteral("lpstat"),
                { QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), kQueue })
                .value_or(QString());
        };
        QTRY_VERIFY_WITH_TIMEOUT(completed().contains(job), 30000);

        const QString spooled
            = root_ + QStringLiteral("/spool/d%1-001").arg(jobs_, 5, 10, QLatin1Char('0'));
        QVERIFY2(QFileInfo::exists(spooled), qPrintable(spooled));
        const PdfInfo sent = pdfInfo(spooled);
        QCOMPARE(sent.pages, pages);
        QCOMPARE(sent.pageSize.width() > sent.pageSize.height(), landscape);
        QVERIFY(!embeddedFonts(spooled).filter(QStringLiteral("Tlwg")).isEmpty());

        const PdfInfo printed = pdfInfo(printedFile());
        // The copies are made by the queue, collated, from the one document sent.
        QCOMPARE(printed.pages, pages * copies);
        // Landscape pages come out turned on portrait sheets, their words apart: find the page
        // markers in the text with every space taken out.
        const QString text = pdfLines(printedFile()).join(QString()).remove(QLatin1Char(' '));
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
        QVERIFY2(cupsTool(QStringLiteral("cupsreject"), { kQueue }, &error), qPrintable(error));
        try {
            printReport(nullptr, settings.printer(), settings.printFont(), report.toStdString(),
                scanPageBreaks(report.toStdString()), { 1, 1 }, kCompensationDefault);
            QFAIL("a refused job was reported as printed");
        } catch (const PrinterError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(kQueue), e.what());
        }
        QVERIFY2(cupsTool(QStringLiteral("cupsaccept"), { kQueue }, &error), qPrintable(error));
    }

private:
    QString printedFile() const { return root_ + QStringLiteral("/out/printed.pdf"); }

    QTemporaryDir dir_ { QStringLiteral("/tmp/pimlai-cups-XXXXXX") };
    QString root_;
    QString socket_;
    QProcess cupsd_;
    int jobs_ = 0;
};

QTEST_MAIN(CupsPrintTest)
#include "cups_print_test.moc"
