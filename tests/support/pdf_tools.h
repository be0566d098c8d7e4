#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// What poppler's command-line tools read from a PDF file, for checking what was printed.
struct PdfInfo {
    int pages = 0;
    QSizeF pageSize; // in points
};

// Runs a tool and returns its standard output; empty when it cannot run or fails.
QString runTool(const QString& program, const QStringList& arguments);
PdfInfo pdfInfo(const QString& file);
// The names of the fonts embedded in the file.
QStringList embeddedFonts(const QString& file);
struct PdfWord {
    QString text;
    double x = 0; // left edge, in points
    double y = 0; // top edge, in points
    int page = 0; // from 1
};
// Every word of the file with where it stands.
QList<PdfWord> pdfWords(const QString& file);
// The x of the first word of that text, or -1.
double wordX(const QList<PdfWord>& words, const QString& text);

// The text of the file in content order, as lines; pages are separated by a form feed line.
QStringList pdfLines(const QString& file);
