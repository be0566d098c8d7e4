// Prints the first pages of a large generated report to a PDF file and reports pages per second
// and peak memory for a short and a ten times longer job. The job streams when the longer job's
// peak memory is about the short one's.
//
// Usage: print_bench [--report FILE] [--pages N] [--out FILE.pdf] [--landscape]
//   Without --report a payroll-like report of PIMLAI_BENCH_SIZE_MIB MiB (default 1024) is
//   generated once in $PIMLAI_BENCH_DIR (default $TMPDIR or /tmp)/pimlai-bench.
//   --out keeps the PDF of the longer job (for looking at it); --pages sets its length (1000).

#include "platform/thai_fonts.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "report/page_index.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <string>

using namespace pimlai;

namespace {

// One page: a heading and 58 rows whose Thai names carry vowel and tone marks, CR LF line ends,
// a form feed at the end.
std::string makePage(int number)
{
    std::string page = "PAYROLL REPORT                                              PAGE "
        + std::to_string(number) + "\r\n\r\n";
    const std::string name = "\xca\xc1\xca\xd2\xc2 \xe3\xa8\xb4\xd5"; // a name with marks
    const std::string dept = "\xba\xd1\xad\xaa\xd5";
    char row[160];
    for (int i = 1; i <= 58; ++i) {
        std::snprintf(row, sizeof row, "%04d   %-24s %-18s %12d.00\r\n", i, name.c_str(),
            dept.c_str(), i * 1234);
        page += row;
    }
    page += '\f';
    return page;
}

QString generatedReport()
{
    const qint64 mib = qEnvironmentVariableIsSet("PIMLAI_BENCH_SIZE_MIB")
        ? qEnvironmentVariable("PIMLAI_BENCH_SIZE_MIB").toLongLong()
        : 1024;
    QString base = qEnvironmentVariable("PIMLAI_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString dir = base + QStringLiteral("/pimlai-bench");
    QDir().mkpath(dir);
    const QString name = dir + QStringLiteral("/print-report-%1MiB.out").arg(mib);
    if (QFileInfo(name).size() >= mib * 1024 * 1024)
        return name;
    std::fprintf(stderr, "Generating a %lld MiB report in %s ...\n", static_cast<long long>(mib),
        qPrintable(name));
    const QString part = name + QStringLiteral(".part");
    {
        std::ofstream out(part.toStdString(), std::ios::binary | std::ios::trunc);
        qint64 written = 0;
        for (int number = 1; written < mib * 1024 * 1024; ++number) {
            const std::string page = makePage(number);
            out.write(page.data(), static_cast<std::streamsize>(page.size()));
            written += static_cast<qint64>(page.size());
        }
        if (!out.flush())
            qFatal("cannot write %s", qPrintable(part));
    }
    QFile::remove(name);
    if (!QFile::rename(part, name))
        qFatal("cannot rename %s", qPrintable(part));
    return name;
}

// Peak resident memory of the process in KiB since the last reset.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Run {
    int pages = 0;
    double seconds = 0;
    long peak = 0;
};

Run printPages(PrintSettings& settings, const QString& report, const PageIndex& index, int pages,
    const QString& pdf)
{
    settings.printer().setOutputFormat(QPrinter::PdfFormat);
    settings.printer().setOutputFileName(pdf);
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    printReport(nullptr, settings.printer(), settings.printFont(), report.toStdString(), index,
        { 1, pages }, kCompensationDefault);
    Run run;
    run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    run.pages = pages;
    run.peak = peakKiB();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installThaiFontSubstitutes();

    QString report;
    QString keep;
    int pages = 1000;
    bool landscape = false;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--report") && i + 1 < args.size())
            report = args[++i];
        else if (args[i] == QLatin1String("--out") && i + 1 < args.size())
            keep = args[++i];
        else if (args[i] == QLatin1String("--pages") && i + 1 < args.size())
            pages = args[++i].toInt();
        else if (args[i] == QLatin1String("--landscape"))
            landscape = true;
        else {
            std::fprintf(stderr,
                "usage: print_bench [--report FILE] [--pages N] [--out FILE.pdf] "
                "[--landscape]\n");
            return 2;
        }
    }
    if (report.isEmpty())
        report = generatedReport();

    QElapsedTimer scanTimer;
    scanTimer.start();
    const PageIndex index = scanPageBreaks(report.toStdString());
    const double scanSeconds = static_cast<double>(scanTimer.nsecsElapsed()) / 1e9;
    pages = std::min(pages, index.PageCount());
    const int shortPages = std::max(1, pages / 10);

    QTemporaryDir dir;
    PrintSettings settings;
    settings.setLandscape(landscape);
    const Run shortRun = printPages(
        settings, report, index, shortPages, dir.filePath(QStringLiteral("short.pdf")));
    const QString longPdf = keep.isEmpty() ? dir.filePath(QStringLiteral("long.pdf")) : keep;
    const Run longRun = printPages(settings, report, index, pages, longPdf);

    std::printf("report: %s, %d pages, scanned in %.2f s\n", qPrintable(report), index.PageCount(),
        scanSeconds);
    for (const Run& run : { shortRun, longRun })
        std::printf("%5d pages to PDF: %.2f s, %.0f pages/s, peak memory %ld KiB\n", run.pages,
            run.seconds, run.pages / run.seconds, run.peak);
    std::printf("peak memory, %d pages against %d pages: %.2f (1.00 = does not grow)\n",
        longRun.pages, shortRun.pages,
        static_cast<double>(longRun.peak) / static_cast<double>(shortRun.peak));
    std::printf("PDF of %d pages: %lld bytes\n", longRun.pages, QFileInfo(longPdf).size());
    return 0;
}
