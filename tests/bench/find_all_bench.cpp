// Times what Find All and Thai words cost the window, and prints each figure with its goal:
//   1. the word boundaries of a 60-line page of Thai (the sample report's lines), found as a
//      double-click, Ctrl+Left/Right and Whole words find them: the first time, when Qt loads
//      libthai and its dictionary, and the best of later runs (goal <= 5 ms);
//   2. the results panel while Find All runs on a report of SIZE_MIB of payroll pages, the word
//      on every page's head line: the longest the window's event loop is held up between two
//      ticks of a 5 ms timer (goal <= 50 ms), the rows listed and the time taken.
// Usage: find_all_bench [SIZE_MIB]   (default 1024). The report is written in $TMPDIR or /tmp
// and deleted at the end. Exits 1 when a goal is missed.

#include "generated_report.h"
#include "report/cp874.h"
#include "report/page_index.h"
#include "viewer/find_all_worker.h"
#include "viewer/find_results.h"
#include "viewer/thai_words.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The lines of the payroll page, over and over, up to 60.
QStringList thaiPage()
{
    const QStringList lines
        = QString::fromStdString(pimlai::cp874ToUtf8(pimlai::bench::pageTemplate()))
              .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList page;
    while (page.size() < 60)
        page << lines.at(page.size() % lines.size()).trimmed();
    return page;
}

double breakPage(const QStringList& page)
{
    QElapsedTimer timer;
    timer.start();
    int boundaries = 0;
    for (const QString& line : page) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
        while (finder.toNextBoundary() >= 0)
            ++boundaries;
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (boundaries < 60)
        std::fprintf(stderr, "find_all_bench: too few word boundaries (%d)\n", boundaries);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long sizeMib = argc > 1 ? std::atol(argv[1]) : 1024;
    bool met = true;

    const QStringList page = thaiPage();
    const double first = breakPage(page);
    double best = 1e9;
    for (int run = 0; run < 20; ++run)
        best = std::min(best, breakPage(page));
    std::printf("word boundaries of a 60-line Thai page: first %.2f ms (libthai loaded), then "
                "%.3f ms (goal <= 5 ms: %s)\n",
        first, best, best <= 5 ? "goal met" : "GOAL MISSED");
    met = met && best <= 5;

    const QString path = QDir(qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp")))
                             .filePath(QStringLiteral("pimlai-find-all-bench.out"));
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string body = pimlai::bench::pageTemplate();
    const std::uint64_t pageSize = pimlai::bench::pageBytes(body, 1).size();
    const std::uint64_t pages = (static_cast<std::uint64_t>(sizeMib) << 20) / pageSize;
    std::uint64_t written = 0;
    pimlai::bench::ensureFile(file, pages * pageSize, [&] {
        std::string chunk;
        while (written < pages && chunk.size() < pimlai::bench::kChunkSize)
            chunk += pimlai::bench::pageBytes(body, ++written);
        return chunk;
    });
    const pimlai::OpenReport report { file, pimlai::scanPageBreaks(file), {} };

    pimlai::FindResultsPanel panel(nullptr);
    panel.resize(1000, 400);
    panel.show();
    pimlai::FindAllWorker worker(nullptr);
    bool done = false;
    worker.setProgressHandler([&](int p, int count) { panel.progress(p, count); });
    worker.setFoundHandler(
        [&](std::vector<pimlai::FoundRow>&& rows) { panel.model().append(std::move(rows)); });
    worker.setFinishedHandler([&](const pimlai::FindAllWorker::Outcome& outcome) {
        panel.finished(outcome);
        done = true;
    });
    QElapsedTimer tick;
    qint64 longest = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longest = std::max(longest, tick.restart());
        // The panel is drawn as it would be on screen, its last rows in sight.
        panel.list()->scrollToBottom();
        panel.grab();
    });
    QElapsedTimer total;
    total.start();
    tick.start();
    timer.start(5);
    panel.started();
    worker.start({ report, pimlai::SearchPattern::fromUtf8("ประจำเดือน", false), 2, true, false });
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    timer.stop();
    const double seconds = static_cast<double>(total.elapsed()) / 1000;
    std::printf("Find All on %ld MiB: %d rows on %d pages in %.2f s; the event loop held up at "
                "most %lld ms (goal <= 50 ms: %s); panel title \"%s\"\n",
        sizeMib, panel.model().rowCount(), report.pageCount(), seconds,
        static_cast<long long>(longest), longest <= 50 ? "goal met" : "GOAL MISSED",
        qPrintable(panel.windowTitle()));
    met = met && longest <= 50;
    QFile::remove(path);
    return met ? 0 : 1;
}
