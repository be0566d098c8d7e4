// Times the page display of the viewer and prints ratios measured in the same run:
//   - page 1 against the last page of a generated big report (goal: at most 1.2, the page turn
//     does not grow with the page number, since it seeks straight to the page);
//   - one page of 100,000 lines (goal: at most 1 s).
// Usage: viewer_page_bench [SIZE_MIB]   (default 1024; the report is kept in
//        $PIMLAI_BENCH_DIR or $TMPDIR or /tmp, under pimlai-bench/, between runs)
// Exits 1 when a goal is missed.

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "report/report_file.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// One payroll-like page in code page 874: Thai names with vowel and tone marks, CR LF line ends.
QByteArray page(int lines)
{
    QByteArray text("PAYROLL REPORT                                              PAGE\r\n\r\n");
    for (int row = 1; row <= lines; ++row) {
        text += QByteArray::number(row).rightJustified(6, '0')
            + "   \xca\xc1\xca\xd2\xc2 \xe3\xa8\xb4\xd5           \xba\xd1\xad\xaa\xd5          "
            + QByteArray::number(row * 1234).rightJustified(12, ' ') + ".00\r\n";
    }
    return text;
}

// At least `bytes` of pages ended by form feeds, then a last page without one. With bytes 0 the
// report is that one page.
QString generate(const QString& path, qint64 bytes, int linesPerPage)
{
    if (QFileInfo(path).size() > bytes)
        return path;
    QFile file(path + ".part");
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    QByteArray block;
    const QByteArray one = page(linesPerPage) + "\f";
    while (block.size() < 4 * 1024 * 1024 && block.size() < bytes)
        block += one;
    qint64 written = 0;
    while (written < bytes) {
        if (file.write(block) != block.size())
            qFatal("cannot write %s", qPrintable(file.fileName()));
        written += block.size();
    }
    // The last page ends without a form feed, as reports usually do.
    file.write(page(linesPerPage));
    file.close();
    QFile::remove(path);
    if (!QFile::rename(file.fileName(), path))
        qFatal("cannot rename to %s", qPrintable(path));
    return path;
}

// Median of several timed displays: the view is cleared and the page shown and painted, as a
// page turn does.
double displaySeconds(TfmMain& window, const QString& fileName, int pageNumber, int runs)
{
    std::vector<double> times;
    auto* view = window.findChild<pimlai::ReportView*>("RichEdit1");
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        pimlai::ReportFile file(QFile::encodeName(fileName).toStdString());
        view->clear();
        window.dspPage(file, pageNumber);
        view->viewport()->repaint();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    const qint64 sizeMib = argc > 1 ? std::atoll(argv[1]) : 1024;
    QString base = qEnvironmentVariable("PIMLAI_BENCH_DIR");
    if (base.isEmpty())
        base = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    const QDir dir(base + QStringLiteral("/pimlai-bench"));
    QDir().mkpath(dir.path());

    std::fprintf(stderr, "Generating the reports in %s ...\n", qPrintable(dir.path()));
    const QString big = generate(
        dir.filePath(QStringLiteral("viewer-%1MiB.out").arg(sizeMib)), sizeMib * 1024 * 1024, 58);
    const QString tall
        = generate(dir.filePath(QStringLiteral("viewer-100000-lines.out")), 0, 100000 - 2);

    pimlai::PrintSettings settings;
    TfmMain window(settings);
    window.resize(696, 480);
    window.show();

    QElapsedTimer scan;
    scan.start();
    window.loadReport(big);
    const double scanSeconds = static_cast<double>(scan.nsecsElapsed()) / 1e9;
    const int last = window.pageIndex().PageCount();
    constexpr int kRuns = 21;
    displaySeconds(window, big, last, 3); // warm the file cache
    const double first = displaySeconds(window, big, 1, kRuns);
    const double lastPage = displaySeconds(window, big, last, kRuns);
    const double ratio = lastPage / first;

    window.loadReport(tall);
    const double tallSeconds = displaySeconds(window, tall, 1, 5);
    const int tallLines
        = static_cast<int>(window.findChild<pimlai::ReportView*>("RichEdit1")->lineCount());

    std::printf("report: %lld MiB, %d pages, loaded (scan and page 1) in %.3f s\n",
        static_cast<long long>(sizeMib), last, scanSeconds);
    std::printf("display page 1: %.6f s, page %d: %.6f s, ratio last/first %.2f (goal <= 1.2)\n",
        first, last, lastPage, ratio);
    std::printf("display one page of %d lines: %.3f s (goal <= 1 s)\n", tallLines, tallSeconds);
    return ratio <= 1.2 && tallSeconds <= 1.0 ? 0 : 1;
}
