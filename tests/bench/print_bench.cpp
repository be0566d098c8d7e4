// Prints the first pages of a large generated report to a PDF file and reports pages per second
// and peak memory for a short and a ten times longer job. The job streams when the longer job's
// peak memory is about the short one's.
//
// Usage: print_bench [--report FILE] [--pages N] [--out FILE.pdf] [--landscape]
//        print_bench --encodings [--runs N]
//   Without --report a payroll-like report of PIMLAI_BENCH_SIZE_MIB MiB (default 1024) is
//   generated once in $PIMLAI_BENCH_DIR (default $TMPDIR or /tmp)/pimlai-bench.
//   --out keeps the PDF of the longer job (for looking at it); --pages sets its length (1000).
//   --encodings writes the content of the report benchmark (PIMLAI_BENCH_SIZE_MIB MiB of it) in
//   code page 874 and in UTF-8, prints one page and a hundred pages of each to PDF in turn, and
//   prints the best UTF-8 time against the best code page 874 time (goal: at most 1.2). Both
//   files are deleted at the end.

#include "generated_report.h"
#include "platform/thai_fonts.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "report/encoding.h"
#include "report/page_index.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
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
    printReport(nullptr, settings.printer(), settings.printFont(), { report.toStdString(), index },
        { 1, pages }, kCompensationDefault);
    Run run;
    run.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    run.pages = pages;
    run.peak = peakKiB();
    return run;
}

// The report benchmark's content, `size` bytes of it in code page 874 or a little more, in one
// encoding: the same pages in both, so the UTF-8 file is the larger.
std::filesystem::path encodedReport(const std::filesystem::path& dir, std::uint64_t size, bool utf8)
{
    const std::filesystem::path path
        = dir / ("print-encoding-" + std::to_string(size) + (utf8 ? "-utf8" : "-cp874") + ".out");
    const std::uint64_t cp874PageSize = bench::pageBytes(bench::pageTemplate(), 1).size();
    const std::uint64_t pages
        = std::max<std::uint64_t>(2, (size + cp874PageSize - 1) / cp874PageSize);
    const std::string body = bench::pageTemplate(utf8);
    const std::uint64_t pageSize = bench::pageBytes(body, 1).size();
    std::uint64_t page = 0;
    bench::ensureFile(path, pages * pageSize, [&] {
        std::string chunk;
        while (page < pages && chunk.size() < bench::kChunkSize)
            chunk += bench::pageBytes(body, ++page);
        return chunk;
    });
    return path;
}

struct EncodedReport {
    std::string path;
    PageIndex index;
    EncodingInUse inUse;
};

// The best of `runs` prints of the range to PDF, in seconds.
double bestPrint(PrintSettings& settings, const EncodedReport& report, PageRange range,
    const QString& pdf, int runs)
{
    settings.printer().setOutputFormat(QPrinter::PdfFormat);
    settings.printer().setOutputFileName(pdf);
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!printReport(nullptr, settings.printer(), settings.printFont(),
                { report.path, report.index, report.inUse }, range, kCompensationDefault))
            qFatal("the print was cancelled");
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

int compareEncodings(int runs)
{
    const qint64 mib = qEnvironmentVariableIsSet("PIMLAI_BENCH_SIZE_MIB")
        ? qEnvironmentVariable("PIMLAI_BENCH_SIZE_MIB").toLongLong()
        : 1024;
    QString base = qEnvironmentVariable("PIMLAI_BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath();
    const std::filesystem::path dir = (base + QStringLiteral("/pimlai-bench")).toStdString();
    std::filesystem::create_directories(dir);
    const auto size = static_cast<std::uint64_t>(mib) << 20;

    EncodedReport reports[2];
    for (int utf8 = 0; utf8 < 2; ++utf8) {
        EncodedReport& report = reports[utf8];
        report.path = encodedReport(dir, size, utf8 == 1).string();
        report.index = scanPageBreaks(report.path);
        report.inUse = reportEncoding(report.path, EncodingChoice::Automatic);
        if (report.inUse.encoding != (utf8 ? ReportEncoding::Utf8 : ReportEncoding::Cp874))
            qFatal("%s was not detected in its encoding", report.path.c_str());
    }
    if (reports[0].index.PageCount() != reports[1].index.PageCount())
        qFatal("the two reports differ in pages");

    QTemporaryDir out;
    PrintSettings settings;
    // The last full page (the index ends with the empty page after the last form feed), and a
    // hundred pages from the middle.
    const int last = reports[0].index.PageCount() - 1;
    const int middle = last / 2;
    const struct {
        const char* name;
        PageRange range;
    } jobs[] = { { "the last page", { last, last } }, { "100 pages", { middle, middle + 99 } } };
    std::printf("reports: %lld MiB of the report benchmark's pages, %d pages; UTF-8 file %.2f "
                "times as large; best of %d runs, in turn\n",
        static_cast<long long>(mib), reports[0].index.PageCount(),
        static_cast<double>(std::filesystem::file_size(reports[1].path))
            / static_cast<double>(std::filesystem::file_size(reports[0].path)),
        runs);
    bool met = true;
    for (const auto& job : jobs) {
        double best[2]
            = { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity() };
        // In turn, so that a busy moment of the machine falls on both alike.
        for (int round = 0; round < runs; ++round)
            for (int utf8 = 0; utf8 < 2; ++utf8)
                best[utf8] = std::min(best[utf8],
                    bestPrint(settings, reports[utf8], job.range,
                        out.filePath(QStringLiteral("page.pdf")), 1));
        const double ratio = best[1] / best[0];
        met = met && ratio <= 1.2;
        std::printf("%-14s to PDF: code page 874 %.4f s, UTF-8 %.4f s, ratio %.2f (goal <= 1.20)\n",
            job.name, best[0], best[1], ratio);
    }
    for (const EncodedReport& report : reports)
        std::filesystem::remove(report.path);
    return met ? 0 : 1;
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
    bool encodings = false;
    int runs = 10;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--encodings"))
            encodings = true;
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--report") && i + 1 < args.size())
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
                "[--landscape]\n       print_bench --encodings [--runs N]\n");
            return 2;
        }
    }
    if (encodings)
        return compareEncodings(runs);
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
