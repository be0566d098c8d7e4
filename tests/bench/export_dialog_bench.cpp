// Times opening Export to Spreadsheet on a generated big report (no profile saved, so the columns
// are found from its first lines on a background task) up to the dialog drawn with its page, and
// then up to the columns and the first rows shown, against the same on a report of that one first
// page alone (goal: at most 1.5 for the opening, whatever the report's size), and against the
// page on display shown in the report view, made and drawn the same way (goal: at most 1.5).
// Usage: export_dialog_bench [SIZE_MIB]   (default 1024; the report is viewer_page_bench's and
//        preview_bench's, kept in $PIMLAI_BENCH_DIR or $TMPDIR or /tmp, under pimlai-bench/)
// Exits 1 when a goal is missed.

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "report/encoding.h"
#include "report/page_index.h"
#include "viewer/export_dialog.h"
#include "viewer/report_view.h"
#include "window_bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

pimlai::OpenReport openReport(const QString& path)
{
    const std::string bytes = QFile::encodeName(path).toStdString();
    return { bytes, pimlai::scanPageBreaks(bytes),
        pimlai::reportEncoding(bytes, pimlai::EncodingChoice::Automatic) };
}

// Seconds to show page 1 in the report view, drawn.
double showPage(const pimlai::OpenReport& report)
{
    QElapsedTimer timer;
    timer.start();
    pimlai::ReportView view(nullptr, QStringLiteral("RichEdit1"));
    view.appendPage(
        report.path, report.textStart(1), pimlai::kCompensationDefault, report.inUse.encoding);
    view.resize(1000, 600);
    view.show();
    const QPixmap drawn = view.grab();
    return double(timer.nsecsElapsed()) / 1e9;
}

struct Opening {
    double drawn = 0; // seconds to the dialog drawn with its page
    double drawnCpu = 0; // of them, the GUI thread's processor time
    double ready = 0; // seconds to the columns found and the first rows shown
};

Opening openDialog(const pimlai::OpenReport& report)
{
    Opening result;
    QElapsedTimer timer;
    const double cpu = threadSeconds();
    timer.start();
    pimlai::ExportDialog dialog({ report, pimlai::kCompensationDefault, 1, QFont() });
    dialog.show();
    const QPixmap drawn = dialog.grab();
    result.drawn = double(timer.nsecsElapsed()) / 1e9;
    result.drawnCpu = threadSeconds() - cpu;
    while (dialog.findingColumns())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const QPixmap ready = dialog.grab();
    result.ready = double(timer.nsecsElapsed()) / 1e9;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // No saved profile of the user's is tried.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    const qint64 sizeMib = argc > 1 ? std::atoll(argv[1]) : 1024;
    const QDir dir = benchFolder();
    std::fprintf(stderr, "Generating the report in %s ...\n", qPrintable(dir.path()));
    const pimlai::OpenReport big = openReport(generate(
        dir.filePath(QStringLiteral("viewer-%1MiB.out").arg(sizeMib)), sizeMib * 1024 * 1024, 58));
    const QString onePage = dir.filePath(QStringLiteral("export-dialog-one-page.out"));
    {
        QFile file(onePage);
        if (!file.open(QIODevice::WriteOnly) || file.write(page(58)) < 0)
            qFatal("cannot write %s", qPrintable(onePage));
    }
    const pimlai::OpenReport sample = openReport(onePage);

    // Fonts and caches warmed.
    showPage(big);
    openDialog(sample);
    openDialog(big);
    // Taken in turn, so a change in the machine's load touches all alike.
    constexpr int kRuns = 21;
    std::vector<double> pageBig, drawnBig, drawnSample, readyBig, readySample, cpuBig, cpuSample;
    for (int i = 0; i < kRuns; ++i) {
        pageBig.push_back(showPage(big));
        const Opening b = openDialog(big);
        const Opening s = openDialog(sample);
        drawnBig.push_back(b.drawn);
        readyBig.push_back(b.ready);
        drawnSample.push_back(s.drawn);
        readySample.push_back(s.ready);
        cpuBig.push_back(b.drawnCpu);
        cpuSample.push_back(s.drawnCpu);
    }
    const double ratio = median(drawnBig) / median(drawnSample);
    const double againstView = median(drawnBig) / median(pageBig);
    std::printf("page 1 of %lld MiB (%d pages) shown in the report view: %.4f s\n",
        static_cast<long long>(sizeMib), big.pageCount(), median(pageBig));
    std::printf(
        "Export to Spreadsheet on it: drawn with its page %.4f s, columns and rows %.4f s\n",
        median(drawnBig), median(readyBig));
    std::printf("on its first page alone: drawn with its page %.4f s, columns and rows %.4f s\n",
        median(drawnSample), median(readySample));
    std::printf("GUI thread up to the dialog drawn: %.4f s against %.4f s\n", median(cpuBig),
        median(cpuSample));
    std::printf("ratio big/one page %.2f (goal <= 1.5); with the columns and rows %.2f; drawn "
                "dialog/page view %.2f (goal <= 1.5)\n",
        ratio, median(readyBig) / median(readySample), againstView);
    return ratio <= 1.5 && againstView <= 1.5 ? 0 : 1;
}
