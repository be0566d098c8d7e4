// Times the page view and prints each figure as a ratio against a baseline measured in the same
// run (medians of several runs, the reports in the page cache):
//   1. start of the program on a page of 1,000,000 lines against the same start on a one-page,
//      60-line report, up to the window drawn with its page (goal <= 1.5), and the peak memory
//      of that start, with the line index complete, over the small one (goal <= 30 MB);
//   2. a 1 GiB report with no form feed: the start up to the first screen drawn against (the
//      small start + the page scan of that file) (goal <= 1.5); the whole line index pass
//      against `cat` of the file (goal <= 1.5); the peak memory of the start with the index
//      complete, over the small start (goal <= 80 MB);
//   3. scrolling to the end of the 1,000,000-line page and drawing that screen (goal <= 20 ms),
//      against drawing its first screen;
//   4. a page turn on 60-line pages against the page display the window had before, which
//      filled a QPlainTextEdit with the whole page (goal <= 1.1);
//   5. a page turn at both ends of a report of SIZE_MIB of the benchmarks' payroll pages written
//      in UTF-8 against the same turns on the same pages in code page 874 (goal <= 1.2).
// A start is this program run again with --start (or --start-indexed), doing what the program
// does up to its window being drawn with the page (and the index complete).
// Usage: viewer_page_bench [SIZE_MIB]   (default 1024: the size of the reports of figures 2
// and 5); viewer_page_bench --utf8-page-turn [SIZE_MIB] times figure 5 alone.
// The reports are written in $TMPDIR or /tmp and deleted at the end. Exits 1 when a goal is
// missed.

#include "generated_report.h"
#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "report/compensation.h"
#include "report/cp874.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/report_file.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string local(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray row(int number)
{
    return QByteArray::number(number).rightJustified(6, '0')
        + "   \xca\xc1\xca\xd2\xc2 \xe3\xa8\xb4\xd5           \xba\xd1\xad\xaa\xd5          "
        + QByteArray::number(number * 1234LL).rightJustified(12, ' ') + ".00\r\n";
}

// Pages of `lines` lines (two of heading, the rest payroll rows), form feeds between them.
void writePages(const QString& path, int pages, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    for (int page = 1; page <= pages; ++page) {
        block += "PAYROLL REPORT                                              PAGE\r\n\r\n";
        for (int line = 1; line <= lines - 2; ++line) {
            block += row(line);
            if (block.size() > 4 * 1024 * 1024) {
                file.write(block);
                block.clear();
            }
        }
        if (page < pages)
            block += "\f";
    }
    file.write(block);
}

// 80-character lines and no form feed, up to `bytes`.
void writeListing(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray block;
    for (int i = 0; block.size() < 8 * 1024 * 1024; ++i)
        block += row(i).left(64).leftJustified(80, ' ') + "\n";
    for (qint64 written = 0; written < bytes; written += block.size()) {
        if (file.write(block) != block.size())
            qFatal("cannot write %s", qPrintable(path));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

long long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// What the program does at start, up to the view drawn with page 1 (and, when asked, the line
// index complete); prints the peak memory in KiB.
int start(int argc, char** argv, const QString& report, bool waitForIndex)
{
    int qtArgc = 1;
    pimlai::PimlaiApplication app(qtArgc, argv);
    Q_UNUSED(argc);
    pimlai::installThaiFontSubstitutes();
    pimlai::PrintSettings settings;
    TfmMain window(settings);
    window.loadReport(report);
    window.GetFontNames();
    window.SelectionChange();
    pimlai::ReportView& view = window.reportView();
    bool drawn = false;
    struct PaintWatch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                QMetaObject::invokeMethod(this, painted, Qt::QueuedConnection);
            return false;
        }
    } watch;
    const auto finishIfDone = [&] {
        if (drawn && (!waitForIndex || !view.indexing()))
            QCoreApplication::quit();
    };
    watch.painted = [&] {
        drawn = true;
        finishIfDone();
    };
    view.viewport()->installEventFilter(&watch);
    QObject::connect(&view, &pimlai::ReportView::indexFinished, &app, finishIfDone);
    window.show();
    app.exec();
    std::printf("%lld\n", peakKib());
    return 0;
}

struct Start {
    double seconds;
    double peakMib;
};

Start timeStart(const QString& self, const QString& report, bool waitForIndex)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(self,
        { waitForIndex ? QStringLiteral("--start-indexed") : QStringLiteral("--start"), report });
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        qFatal("the start on %s failed: %s", qPrintable(report),
            process.readAllStandardError().constData());
    const double elapsed = seconds(timer);
    return { elapsed, process.readAllStandardOutput().trimmed().toDouble() / 1024.0 };
}

double timeCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return seconds(timer);
}

// The page display before this view: the whole page read, repaired and decoded into a text
// widget, then drawn.
void oldPageDisplay(
    QPlainTextEdit& edit, const QString& path, const pimlai::PageIndex& index, int page)
{
    pimlai::ReportFile file(local(path));
    edit.clear();
    file.seek(page > 1 ? index.pageOffset(page) : 0);
    unsigned char lastByte = 0;
    std::u16string text;
    bool anyLine = false;
    for (;;) {
        const std::string line = pimlai::ReadPageLine(file, lastByte);
        if (lastByte == pimlai::kFormFeed && line.empty())
            break;
        if (anyLine)
            text += u'\n';
        text += pimlai::decodeCp874(pimlai::compensate(line, pimlai::kCompensationDefault));
        anyLine = true;
        if (pimlai::pageEnded(file, lastByte))
            break;
    }
    if (anyLine)
        edit.setPlainText(QString::fromStdU16String(text));
    edit.viewport()->repaint();
}

bool report(const char* what, double ratio, double goal)
{
    std::printf(
        "  %-60s %8.3f  (goal <= %.2f)%s\n", what, ratio, goal, ratio <= goal ? "" : "  MISSED");
    return ratio <= goal;
}

// Pages of the benchmarks' payroll page up to `bytes`, in code page 874 or in UTF-8; returns
// the page count. `pages` (when not 0) fixes the count instead, so the UTF-8 copy has as many
// pages as the code page 874 one.
std::uint64_t writePayrollPages(const QString& path, qint64 bytes, bool utf8, std::uint64_t pages)
{
    const std::string body = pimlai::bench::pageTemplate(utf8);
    const std::uint64_t pageSize = pimlai::bench::pageBytes(body, 1).size();
    if (pages == 0)
        pages = std::max<std::uint64_t>(2, static_cast<std::uint64_t>(bytes) / pageSize);
    std::uint64_t next = 1;
    pimlai::bench::ensureFile(local(path), pages * pageSize, [&] {
        std::string chunk;
        while (next <= pages && chunk.size() < pimlai::bench::kChunkSize)
            chunk += pimlai::bench::pageBytes(body, next++);
        return chunk;
    });
    return pages;
}

// Figure 5: the same page turns, at both ends of the report, in two windows side by side, one on
// the code page 874 report and one on its UTF-8 copy, taken in turn so both see the same load.
// The reports are removed before it returns.
bool utf8PageTurns(const QString& folder, qint64 sizeMib)
{
    std::fprintf(stderr, "Writing the payroll reports for the UTF-8 page turn ...\n");
    const QString tisPath = folder + QStringLiteral("/payroll-cp874.out");
    const QString utf8Path = folder + QStringLiteral("/payroll-utf8.out");
    const std::uint64_t pages = writePayrollPages(tisPath, sizeMib * 1024 * 1024, false, 0);
    writePayrollPages(utf8Path, 0, true, pages);
    for (const QString& file : { tisPath, utf8Path })
        timeCommand(QStringLiteral("cat"), { file }); // into the page cache

    std::vector<double> tisTurns, utf8Turns;
    {
        pimlai::PrintSettings settings;
        TfmMain tis(settings);
        TfmMain utf8(settings);
        for (TfmMain* window : { &tis, &utf8 }) {
            window->resize(696, 480);
            window->show();
            if (!QTest::qWaitForWindowExposed(window))
                qFatal("the window is not shown");
        }
        tis.loadReport(tisPath);
        utf8.loadReport(utf8Path);
        if (utf8.encodingInUse().encoding != pimlai::ReportEncoding::Utf8
            || tis.encodingInUse().encoding != pimlai::ReportEncoding::Cp874)
            qFatal("the reports were not detected in their encodings");
        const auto turn = [](TfmMain& window, const QString& path, int page) {
            QElapsedTimer timer;
            timer.start();
            const auto file = std::make_shared<pimlai::ReportFile>(local(path));
            window.reportView().clear();
            window.dspPage(file, page);
            window.reportView().viewport()->repaint();
            return seconds(timer);
        };
        const int last = static_cast<int>(pages);
        for (int i = 0; i < 101; ++i) {
            const int page = i % 2 == 0 ? 1 + i / 2 : last - i / 2;
            tisTurns.push_back(turn(tis, tisPath, page));
            utf8Turns.push_back(turn(utf8, utf8Path, page));
        }
    }
    std::printf("5. page turn at both ends, %llu pages: UTF-8 %.0f MiB, code page 874 %.0f MiB\n",
        static_cast<unsigned long long>(pages),
        static_cast<double>(QFileInfo(utf8Path).size()) / 1048576.0,
        static_cast<double>(QFileInfo(tisPath).size()) / 1048576.0);
    const bool met = report(
        "UTF-8 page turn / code page 874 page turn", median(utf8Turns) / median(tisTurns), 1.2);
    std::printf("   (UTF-8 %.3f ms, code page 874 %.3f ms)\n", median(utf8Turns) * 1000,
        median(tisTurns) * 1000);
    QFile::remove(tisPath);
    QFile::remove(utf8Path);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc == 3
        && (std::string(argv[1]) == "--start" || std::string(argv[1]) == "--start-indexed"))
        return start(
            argc, argv, QString::fromLocal8Bit(argv[2]), std::string(argv[1]) == "--start-indexed");

    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    const bool utf8Only = argc > 1 && std::string(argv[1]) == "--utf8-page-turn";
    const int sizeArgument = utf8Only ? 2 : 1;
    const qint64 sizeMib = argc > sizeArgument ? std::atoll(argv[sizeArgument]) : 1024;
    // Too small a size leaves the figures without the pages they turn.
    if (argc > sizeArgument + 1 || sizeMib < 1) {
        std::fprintf(stderr, "usage: viewer_page_bench [--utf8-page-turn] [SIZE_MIB >= 1]\n");
        return 2;
    }
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pimlai-view-bench-XXXXXX"));
    if (!dir.isValid())
        qFatal("cannot make a folder for the reports");
    if (utf8Only)
        return utf8PageTurns(dir.path(), sizeMib) ? 0 : 1;

    std::fprintf(stderr, "Writing the reports in %s ...\n", qPrintable(dir.path()));
    const QString small = dir.filePath(QStringLiteral("one-page.out"));
    writePages(small, 1, 60);
    const QString tall = dir.filePath(QStringLiteral("million-lines.out"));
    writePages(tall, 1, 1000000);
    const QString listing = dir.filePath(QStringLiteral("listing.out"));
    writeListing(listing, sizeMib * 1024 * 1024);
    const QString paged = dir.filePath(QStringLiteral("pages.out"));
    writePages(paged, 200, 60);
    for (const QString& file : { small, tall, listing, paged })
        timeCommand(QStringLiteral("cat"), { file }); // into the page cache
    bool met = true;

    // 1 and 2: starts.
    std::fprintf(stderr, "Timing starts ...\n");
    constexpr int kStarts = 7;
    std::vector<double> smallStarts, tallStarts, listingStarts;
    timeStart(self, small, false);
    for (int i = 0; i < kStarts; ++i) {
        smallStarts.push_back(timeStart(self, small, false).seconds);
        tallStarts.push_back(timeStart(self, tall, false).seconds);
        listingStarts.push_back(timeStart(self, listing, false).seconds);
    }
    const double smallPeak = timeStart(self, small, true).peakMib;
    const double tallPeak = timeStart(self, tall, true).peakMib;
    const double listingPeak = timeStart(self, listing, true).peakMib;
    std::vector<double> scans;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        pimlai::scanPageBreaks(local(listing));
        scans.push_back(seconds(timer));
    }

    // 2: the line index pass alone, against cat.
    std::vector<double> passes, cats;
    {
        pimlai::ReportView view(nullptr, QStringLiteral("RichEdit1"));
        view.resize(680, 380);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            qFatal("the view is not shown");
        for (int i = 0; i < 3; ++i) {
            cats.push_back(timeCommand(QStringLiteral("cat"), { listing }));
            view.clear();
            QSignalSpy finished(&view, &pimlai::ReportView::indexFinished);
            QElapsedTimer timer;
            timer.start();
            view.appendPage(local(listing), 0, pimlai::kCompensationDefault);
            if (view.indexing() && !finished.wait(600000))
                qFatal("the line index pass did not end");
            passes.push_back(seconds(timer));
        }
    }

    // 3: scrolling to the end of the long page.
    std::vector<double> ends, firsts;
    {
        pimlai::PrintSettings settings;
        TfmMain window(settings);
        window.resize(696, 480);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window is not shown");
        window.loadReport(tall);
        pimlai::ReportView& view = window.reportView();
        view.finishIndexing();
        QScrollBar* bar = view.verticalScrollBar();
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(bar->maximum() - i * 1000);
            view.viewport()->repaint();
            ends.push_back(seconds(timer));
            window.loadReport(tall);
            timer.restart();
            view.viewport()->repaint();
            firsts.push_back(seconds(timer));
            view.finishIndexing();
        }
    }

    // 4: page turns.
    std::vector<double> turns, oldTurns;
    {
        pimlai::PrintSettings settings;
        TfmMain window(settings);
        window.resize(696, 480);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window is not shown");
        window.loadReport(paged);
        pimlai::ReportView& view = window.reportView();
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit.setUndoRedoEnabled(false);
        edit.setFont(view.font());
        edit.resize(view.size());
        edit.show();
        if (!QTest::qWaitForWindowExposed(&edit))
            qFatal("the text widget is not shown");
        const pimlai::PageIndex index = pimlai::scanPageBreaks(local(paged));
        for (int i = 0; i < 101; ++i) {
            const int page = 1 + (i * 37) % 200;
            QElapsedTimer timer;
            timer.start();
            {
                const auto file = std::make_shared<pimlai::ReportFile>(local(paged));
                view.clear();
                window.dspPage(file, page);
                view.viewport()->repaint();
            }
            turns.push_back(seconds(timer));
            timer.restart();
            oldPageDisplay(edit, paged, index, page);
            oldTurns.push_back(seconds(timer));
        }
    }

    const double smallStart = median(smallStarts);
    std::printf("one-page 60-line start: %.3f s, peak %.1f MiB\n", smallStart, smallPeak);
    std::printf("1. page of 1,000,000 lines (%.0f MiB)\n",
        static_cast<double>(QFileInfo(tall).size()) / 1048576.0);
    met &= report("start to page drawn / one-page start", median(tallStarts) / smallStart, 1.5);
    std::printf("  %-60s %8.1f MiB (goal <= 30)\n",
        "peak memory, index complete, over the one-page start", tallPeak - smallPeak);
    met &= tallPeak - smallPeak <= 30;
    std::printf("2. %lld MiB with no form feed\n", static_cast<long long>(sizeMib));
    met &= report("start to first screen / (one-page start + page scan)",
        median(listingStarts) / (smallStart + median(scans)), 1.5);
    met &= report("line index pass / cat", median(passes) / median(cats), 1.5);
    std::printf("  %-60s %8.1f MiB (goal <= 80; %.1f MiB in all)\n",
        "peak memory, index complete, over the one-page start", listingPeak - smallPeak,
        listingPeak);
    met &= listingPeak - smallPeak <= 80;
    std::printf("   (start %.3f s, page scan %.3f s, pass %.3f s, cat %.3f s)\n",
        median(listingStarts), median(scans), median(passes), median(cats));
    std::printf("3. end of the 1,000,000-line page\n");
    std::printf(
        "  %-60s %8.2f ms (goal <= 20)\n", "scroll to the end and draw", median(ends) * 1000);
    met &= median(ends) <= 0.020;
    std::printf(
        "  %-60s %8.3f\n", "  against drawing its first screen", median(ends) / median(firsts));
    std::printf("4. page turn, 60-line pages\n");
    met &= report(
        "page turn / the text widget filled with the page", median(turns) / median(oldTurns), 1.1);
    std::printf("   (page turn %.3f ms, text widget %.3f ms)\n", median(turns) * 1000,
        median(oldTurns) * 1000);
    for (const QString& file : { small, tall, listing, paged })
        QFile::remove(file); // room for the reports of figure 5
    met &= utf8PageTurns(dir.path(), sizeMib);
    return met ? 0 : 1;
}
