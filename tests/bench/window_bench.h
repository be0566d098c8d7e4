#pragma once

// What the window benchmarks (the preview's and the export dialog's) share: their big
// payroll-like report, kept between runs, and their clocks.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <ctime>
#include <vector>

// One payroll-like page in code page 874: a heading and `lines` rows.
inline QByteArray page(int lines)
{
    QByteArray text("PAYROLL REPORT                                              PAGE\r\n\r\n");
    for (int row = 1; row <= lines; ++row) {
        text += QByteArray::number(row).rightJustified(6, '0')
            + "   \xca\xc1\xca\xd2\xc2 \xe3\xa8\xb4\xd5           \xba\xd1\xad\xaa\xd5          "
            + QByteArray::number(row * 1234).rightJustified(12, ' ') + ".00\r\n";
    }
    return text;
}

// Writes at least `bytes` of such pages into path, unless a bigger file is there from an earlier
// run, and returns path.
inline QString generate(const QString& path, qint64 bytes, int linesPerPage)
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
    file.write(page(linesPerPage));
    file.close();
    QFile::remove(path);
    if (!QFile::rename(file.fileName(), path))
        qFatal("cannot rename to %s", qPrintable(path));
    return path;
}

// Where the reports are kept: pimlai-bench/ in $PIMLAI_BENCH_DIR, else $TMPDIR or /tmp.
inline QDir benchFolder()
{
    QString base = qEnvironmentVariable("PIMLAI_BENCH_DIR");
    if (base.isEmpty())
        base = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    const QDir dir(base + QStringLiteral("/pimlai-bench"));
    QDir().mkpath(dir.path());
    return dir;
}

// Processor seconds of the calling thread.
inline double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
