// Times opening Print Preview (the dialog built, shown and its first sheets drawn) on the
// 3-page sample report and on a generated big report, and prints the ratio big/sample (goal: at
// most 1.5: the preview draws only the sheets in sight and counts the others in the background).
// Usage: preview_bench [SIZE_MIB]   (default 1024, the same report as viewer_page_bench's,
//        kept in $PIMLAI_BENCH_DIR or $TMPDIR or /tmp, under pimlai-bench/, between runs)
// Exits 1 when the goal is missed.
// preview_bench --fit [SIZE_MIB] opens the preview of the big report once with Fit Page to Sheet
// on and times the first sheet on screen, the end of the measuring and the last sheet counted.

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "printing/sheet_plan.h"
#include "report/page_index.h"
#include "viewer/print_preview.h"
#include "window_bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

struct Opening {
    double wall = 0; // seconds
    double cpu = 0; // seconds of the GUI thread
    int sheetsDrawn = 0;
};

// One opening of the preview: built, shown and its first sheets drawn.
Opening open(
    pimlai::PrintSettings& settings, const std::string& path, const pimlai::PageIndex& index)
{
    Opening result;
    QElapsedTimer timer;
    const double cpu = threadSeconds();
    timer.start();
    {
        pimlai::PrintPreview preview(
            settings, { path, index }, { 1, index.PageCount() }, pimlai::kCompensationDefault);
        preview.show();
        // Drawn as the screen would show it, whether or not the platform exposes the window.
        const QPixmap shown = preview.grab();
        result.wall = double(timer.nsecsElapsed()) / 1e9;
        result.cpu = threadSeconds() - cpu;
        result.sheetsDrawn = preview.sheetView()->sheetsPainted();
    }
    return result;
}

// One opening with Fit Page to Sheet on, followed until every sheet is counted.
void openFitted(
    pimlai::PrintSettings& settings, const std::string& path, const pimlai::PageIndex& index)
{
    settings.setFitToSheet(true);
    QElapsedTimer timer;
    timer.start();
    pimlai::PrintPreview preview(
        settings, { path, index }, { 1, index.PageCount() }, pimlai::kCompensationDefault);
    preview.show();
    const double built = double(timer.nsecsElapsed()) / 1e9;
    for (;;) {
        const QPixmap shown = preview.grab();
        if (preview.sheetView()->sheetsPainted() > 0)
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double first = double(timer.nsecsElapsed()) / 1e9;
    double measured = 0;
    while (preview.sheetText().contains(QLatin1String("counting"))) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (measured == 0 && !preview.isMeasuring())
            measured = double(timer.nsecsElapsed()) / 1e9;
    }
    const double all = double(timer.nsecsElapsed()) / 1e9;
    if (measured == 0)
        measured = all;
    std::printf("fit preview of %d pages: built %.3f s, first sheet %.3f s, measured %.3f s, all "
                "counted %.3f s (%s, %.2f pt)\n",
        index.PageCount(), built, first, measured, all, qPrintable(preview.sheetText()),
        preview.plan()->layout().pointSize());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    const bool fit = argc > 1 && qstrcmp(argv[1], "--fit") == 0;
    if (fit) {
        --argc;
        ++argv;
    }
    const qint64 sizeMib = argc > 1 ? std::atoll(argv[1]) : 1024;
    const QDir dir = benchFolder();
    std::fprintf(stderr, "Generating the report in %s ...\n", qPrintable(dir.path()));
    const QString big = generate(
        dir.filePath(QStringLiteral("viewer-%1MiB.out").arg(sizeMib)), sizeMib * 1024 * 1024, 58);
    const QString sample = QStringLiteral(PIMLAI_SAMPLE_REPORT);

    const pimlai::PageIndex bigIndex = pimlai::scanPageBreaks(QFile::encodeName(big).toStdString());
    const pimlai::PageIndex sampleIndex
        = pimlai::scanPageBreaks(QFile::encodeName(sample).toStdString());
    pimlai::PrintSettings settings;
    const std::string samplePath = QFile::encodeName(sample).toStdString();
    const std::string bigPath = QFile::encodeName(big).toStdString();
    if (fit) {
        open(settings, samplePath, sampleIndex); // warm fonts and caches
        openFitted(settings, bigPath, bigIndex);
        return 0;
    }
    open(settings, samplePath, sampleIndex); // warm fonts and caches
    open(settings, bigPath, bigIndex);
    // Taken in turn, so a change in the machine's load touches both alike.
    constexpr int kRuns = 31;
    std::vector<double> wallSample, wallBig, cpuSample, cpuBig;
    int drawnSample = 0;
    int drawnBig = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Opening s = open(settings, samplePath, sampleIndex);
        const Opening b = open(settings, bigPath, bigIndex);
        wallSample.push_back(s.wall);
        cpuSample.push_back(s.cpu);
        wallBig.push_back(b.wall);
        cpuBig.push_back(b.cpu);
        drawnSample = s.sheetsDrawn;
        drawnBig = b.sheetsDrawn;
    }
    const double ratio = median(wallBig) / median(wallSample);
    std::printf("preview of the sample (%d pages): %.4f s (GUI thread %.4f s), %d sheet(s) drawn\n",
        sampleIndex.PageCount(), median(wallSample), median(cpuSample), drawnSample);
    std::printf("preview of %lld MiB (%d pages): %.4f s (GUI thread %.4f s), %d sheet(s) drawn\n",
        static_cast<long long>(sizeMib), bigIndex.PageCount(), median(wallBig), median(cpuBig),
        drawnBig);
    std::printf("ratio big/sample %.2f (goal <= 1.5), GUI thread time %.2f\n", ratio,
        median(cpuBig) / median(cpuSample));
    return ratio <= 1.5 ? 0 : 1;
}
