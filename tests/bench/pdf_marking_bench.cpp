// The two ways of telling readers the text of a PDF file Qt wrote, on the same document: our own
// reading of Qt's layout, object by object, and qpdf's, which holds every object in memory.
// Draws PAGES sheets of a payroll-like report with Thai marks as a print job does, then marks
// the file one way and prints the time that took and the process's peak memory before and after.
// Run it once per way and compare (same machine, same run):
//   pdf_marking_bench 10000 qt
//   pdf_marking_bench 10000 any
#include "platform/drawn_text.h"
#include "platform/page_layout.h"
#include "platform/pdf_actual_text.h"
#include "platform/thai_fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

using namespace pimlai;

namespace {

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int pages = argc > 2 ? std::atoi(argv[1]) : 0;
    const bool qtWay = argc > 2 && std::strcmp(argv[2], "qt") == 0;
    if (pages <= 0 || (!qtWay && (argc <= 2 || std::strcmp(argv[2], "any") != 0))) {
        std::fprintf(stderr, "usage: pdf_marking_bench PAGES qt|any\n");
        return 2;
    }
    installThaiFontSubstitutes();
    QTemporaryDir dir;
    const QString drawnPdf = dir.filePath(QStringLiteral("drawn.pdf"));
    const QString marked = dir.filePath(QStringLiteral("marked.pdf"));
    DrawnText record;
    {
        QPdfWriter writer(drawnPdf);
        writer.setResolution(kLayoutResolution);
        const QPageLayout sheet(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        writer.setPageLayout(sheet);
        QPainter painter(&writer);
        painter.setPen(Qt::black);
        const PageLayout layout(QFont(kThaiFontFamily, 8), sheet);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            for (int row = 0; row < 58; ++row)
                layout.drawLine(painter, row,
                    QStringLiteral("%1   สมสาย ใจดี                บัญชี              %2.00")
                        .arg(row + 1, 4, 10, QLatin1Char('0'))
                        .arg((row + 1) * 1234, 12),
                    &record);
        }
    }
    const double drawnPeak = peakMiB();
    QElapsedTimer timer;
    timer.start();
    QString error;
    const bool ok = qtWay ? markQtLayout(drawnPdf, marked, record, &error)
                          : markAnyLayout(drawnPdf, marked, record, &error);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!ok) {
        std::fprintf(stderr, "marking failed: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d pages, %s way: marking %.3f s; peak memory %.1f MiB after drawing, %.1f MiB "
                "after marking\n",
        pages, qtWay ? "own" : "qpdf", seconds, drawnPeak, peakMiB());
    return 0;
}
