#include "tests/printing/thai_words.h"
#include "tests/support/pdf_tools.h"

#include "platform/drawn_text.h"
#include "platform/page_layout.h"
#include "platform/pdf_actual_text.h"
#include "platform/thai_fonts.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using namespace pimlai;

namespace {

// The first lines of the Thai words, two to a sheet, drawn as a print job draws them, with the
// record of the drawing.
void drawWords(const QString& pdf, DrawnText& record, qsizetype lines = kThaiWords.size())
{
    QPdfWriter writer(pdf);
    writer.setResolution(kLayoutResolution);
    const QPageLayout sheet(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    writer.setPageLayout(sheet);
    QPainter painter(&writer);
    painter.setPen(Qt::black);
    const PageLayout layout(QFont(kThaiFontFamily, 10), sheet);
    for (qsizetype i = 0; i < lines; ++i) {
        if (i > 0 && i % 2 == 0)
            writer.newPage();
        layout.drawLine(painter, int(i % 2),
            kThaiWords[i].split(QLatin1Char(' ')).join(QStringLiteral("  ")), &record);
    }
    painter.end();
}

// Lines as a reader extracts them, runs of spaces as one, without blank lines.
QStringList extractedLines(const QString& pdf)
{
    static const QRegularExpression spaces(QStringLiteral(" +"));
    QStringList lines;
    for (QString line : runTool(
             QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                            .split(QLatin1Char('\n'))) {
        line = line.remove(QLatin1Char('\f')).replace(spaces, QStringLiteral(" ")).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

} // namespace

class PdfActualTextTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installThaiFontSubstitutes(); }

    // The file as Qt writes it is marked object by object; the same document in another layout
    // (object streams and a cross-reference stream, as a later Qt may write) goes through qpdf.
    // Either way readers get every Thai word back and the file is sound.
    void layouts_data()
    {
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("as Qt writes it") << false;
        QTest::newRow("object streams") << true;
    }

    void layouts()
    {
        QFETCH(bool, rewritten);
        QTemporaryDir dir;
        const QString drawnPdf = dir.filePath(QStringLiteral("drawn.pdf"));
        DrawnText record;
        drawWords(drawnPdf, record);
        QString source = drawnPdf;
        if (rewritten) {
            source = dir.filePath(QStringLiteral("rewritten.pdf"));
            QPDF pdf;
            pdf.processFile(QFile::encodeName(drawnPdf).constData());
            const QByteArray sourceName = QFile::encodeName(source);
            QPDFWriter writer(pdf, sourceName.constData());
            writer.setObjectStreamMode(qpdf_o_generate);
            writer.write();
        }
        const QString marked = dir.filePath(QStringLiteral("marked.pdf"));
        QString error;
        QCOMPARE(markQtLayout(source, marked, record, &error), !rewritten);
        QVERIFY2(markActualText(source, marked, record, &error), qPrintable(error));

        QCOMPARE(extractedLines(marked), kThaiWords);
        QCOMPARE(pdfInfo(marked).pages, int(kThaiWords.size() + 1) / 2);
        QProcess check;
        check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), marked });
        QVERIFY(check.waitForFinished());
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
            check.readAllStandardOutput().constData());
    }

    // A record that does not tell what the file holds is refused by both ways: the document
    // then goes out as drawn rather than with the wrong text.
    void recordOfAnotherDrawing_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("runMore");
        QTest::newRow("a line fewer") << int(kThaiWords.size() - 1) << false;
        QTest::newRow("a run more") << int(kThaiWords.size()) << true;
    }

    void recordOfAnotherDrawing()
    {
        QFETCH(int, lines);
        QFETCH(bool, runMore);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("drawn.pdf"));
        DrawnText drawn;
        drawWords(source, drawn);
        DrawnText record;
        drawWords(dir.filePath(QStringLiteral("other.pdf")), record, lines);
        if (runMore) {
            record.beginRun(1);
            record.addGroup(1, QStringLiteral("ก"));
        }
        const QString marked = dir.filePath(QStringLiteral("marked.pdf"));
        QString error;
        QVERIFY(!markQtLayout(source, marked, record, &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QVERIFY(!markAnyLayout(source, marked, record, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(markActualText(source, marked, drawn, &error));
    }

    // The record is read once more from its start when the first way gives up, also after it
    // moved on to its temporary file.
    void recordReadsAgain()
    {
        DrawnText record;
        constexpr int kRuns = 400000;
        for (int run = 0; run < kRuns; ++run) {
            record.beginRun(1);
            record.addGroup(run % 300 + 1, QString());
        }
        QVERIFY(record.memoryBytes() < 2 * 1024 * 1024);
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(record.finishRecording());
            quint32 groups = 0;
            quint32 glyphs = 0;
            quint32 id = 0;
            for (int run = 0; run < (pass == 0 ? kRuns / 2 : kRuns); ++run) {
                QVERIFY(record.takeNumber(groups) && record.takeNumber(glyphs)
                    && record.takeNumber(id));
                QCOMPARE(glyphs, quint32(run % 300 + 1));
            }
        }
        quint32 more = 0;
        QVERIFY(!record.takeNumber(more));
    }
};

QTEST_MAIN(PdfActualTextTest)
#include "pdf_actual_text_test.moc"
