#include "tests/printing/thai_words.h"
#include "tests/support/pdf_tools.h"

#include "platform/page_layout.h"
#include "platform/printer_text_device.h"
#include "platform/thai_fonts.h"
#include "printing/print_job.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "printing/sheet_plan.h"
#include "report/line_text.h"
#include "report/page_index.h"
#include "report/report_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBoundaryFinder>

using namespace pimlai;

namespace {

QFont printFont(qreal points = 6)
{
    QFont font(kThaiFontFamily);
    font.setPointSizeF(points);
    return font;
}

QPageLayout a4(QPageLayout::Orientation orientation = QPageLayout::Portrait,
    qreal margins = kDefaultMarginMillimetres)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
        QMarginsF(margins, margins, margins, margins), QPageLayout::Millimeter);
}

// Lines as the text extraction of a reader gives them back: runs of spaces count as one, blank
// lines and page breaks do not count.
QStringList comparable(const QStringList& lines)
{
    static const QRegularExpression spaces(QStringLiteral(" +"));
    QStringList result;
    for (QString line : lines) {
        line = line.remove(QLatin1Char('\f')).replace(spaces, QStringLiteral(" ")).trimmed();
        if (!line.isEmpty())
            result << line;
    }
    return result;
}

QString samplePath()
{
    return QStringLiteral(PIMLAI_SAMPLE_REPORT);
}

// The report's text as the print job writes it, decoded.
QStringList jobText(const QString& report, PageRange range, const EncodingInUse& inUse = {})
{
    class Recorder final : public TextDevice {
    public:
        void write(std::string_view bytes) override
        {
            // Not QString::fromStdU16String, which would drop a byte order mark that was written.
            const std::u16string text = decodeLine(bytes, encoding());
            current += QStringView(text.data(), qsizetype(text.size()));
        }
        void writeLineEnd() override { lines << std::exchange(current, QString()); }
        QStringList lines;
        QString current;
    } recorder;
    const std::string path = QFile::encodeName(report).toStdString();
    ReportFile file(path);
    writePages(file, scanPageBreaks(path), range, kCompensationDefault, inUse, recorder);
    return recorder.lines;
}

// The columns of ink in an image, left to right: where something darker than the paper is.
QList<int> inkColumns(const QImage& image)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 160) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

} // namespace

class PageLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installThaiFontSubstitutes(); }

    // A line is laid out cluster by cluster as the boundary finder breaks it, each cluster in
    // the column its letters take: Thai, Latin and control characters in any order (the
    // quick way the layout takes for such text), and text of other scripts.
    void clustersOfALine()
    {
        struct Placed {
            QString cluster;
            int column;
            int cells;
            bool operator==(const Placed&) const = default;
        };
        struct Recorder final : LineSink {
            qreal cellWidth = 1;
            const QChar* last = nullptr;
            QList<Placed> placed;
            void place(
                const ClusterGlyphs&, QPointF origin, int cells, QStringView cluster) override
            {
                // A cluster drawn in several fonts comes once for each.
                if (cluster.data() == last)
                    return;
                last = cluster.data();
                placed.push_back(
                    { cluster.toString(), int(std::lround(origin.x() / cellWidth)), cells });
            }
        };
        const PageLayout layout(QFont(kThaiFontFamily, 10),
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        const auto expected = [](const QString& text) {
            QList<Placed> placed;
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
            int column = 0;
            qsizetype start = 0;
            for (qsizetype next = finder.toNextBoundary(); next != -1;
                 start = next, next = finder.toNextBoundary()) {
                const QString cluster = text.mid(start, next - start);
                const int cells = columnCount(cluster);
                if (!cluster.trimmed().isEmpty())
                    placed.push_back({ cluster, column, cells });
                column += cells;
            }
            return placed;
        };
        QStringList lines = { QStringLiteral("\u0E01\u0E33\u0E48 \u0E19\u0E49\u0E33 A\u0E34"),
            QStringLiteral("\u0E48\u0E49\u0E01 \t\u0E34\r\n\u0E34\u00AD\u0E38x"),
            QStringLiteral("caf\u00E9 \u0E3F12.50 \u0E50\u0E51"),
            QStringLiteral("e\u0301 \u0915\u094D\u0937 \U0001F600\u0E01\u0E35") };
        // Random lines of the characters the quick way sees, marks where they may not stand.
        const QString alphabet
            = QStringLiteral("ab1 "
                             "\t\r\n\u007F\u0085\u00AD\u00E9\u0E01\u0E01\u0E01\u0E40\u0E48\u0E34"
                             "\u0E33\u0E0D\u0E10\u0E2D\u0E31\u0E33"
                             "\u0E34\u0E38\u0E3A\u0E40\u0E47\u0E48\u0E4C\u0E4E\u0E4F\u0E5B\u0E5C");
        QRandomGenerator random(20261218);
        for (int i = 0; i < 1000; ++i) {
            QString line;
            for (int n = int(random.bounded(1, i % 10 == 0 ? 400 : 24)); n > 0; --n)
                line += alphabet[qsizetype(random.bounded(int(alphabet.size())))];
            lines << line;
        }
        for (const QString& line : lines) {
            Recorder recorder;
            recorder.cellWidth = layout.cellWidth();
            layout.layOutLine(0, line, recorder);
            const auto show = [](const QList<Placed>& placed) {
                QStringList parts;
                for (const Placed& p : placed)
                    parts << QStringLiteral("%1@%2+%3")
                                 .arg(QString::fromLatin1(p.cluster.toUtf8().toPercentEncoding()))
                                 .arg(p.column)
                                 .arg(p.cells);
                return parts.join(QLatin1Char(' '));
            };
            QVERIFY2(recorder.placed == expected(line),
                qPrintable(
                    show(recorder.placed) + QStringLiteral(" instead of ") + show(expected(line))));
        }
    }

    void marginsAndRoom()
    {
        const PageLayout layout(printFont(), a4());
        const qreal dotsPerMm = kLayoutResolution / 25.4;
        QCOMPARE(qRound(layout.printableArea().left() / dotsPerMm), 10);
        QCOMPARE(qRound(layout.printableArea().top() / dotsPerMm), 10);
        QCOMPARE(qRound(layout.printableArea().width() / dotsPerMm), 190);
        // The sample's 62 columns take about a third of the printable width at 6 pt, and a
        // 160-column report does not fit across a portrait sheet.
        QVERIFY(layout.columnsPerLine() > 62 * 2);
        QVERIFY(layout.columnsPerLine() < 160);
        QVERIFY(PageLayout(printFont(), a4(QPageLayout::Landscape)).columnsPerLine() >= 160);
    }

    void marginsOnPrinter()
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        setSheetMargins(printer, 25);
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        QCOMPARE(qRound(margins.left()), 25);
        QCOMPARE(qRound(margins.bottom()), 25);
        PrintSettings settings;
        QCOMPARE(qRound(settings.printer().pageLayout().margins(QPageLayout::Millimeter).top()),
            qRound(kDefaultMarginMillimetres));
    }

    void fitToSheet_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("capped");

        QTest::newRow("sample: capped at the largest size") << false << 62 << 16 << true;
        QTest::newRow("wide report") << false << 160 << 60 << false;
        QTest::newRow("wide report, landscape") << true << 228 << 60 << false;
        QTest::newRow("long page") << false << 40 << 200 << false;
        QTest::newRow("one character") << false << 1 << 1 << true;
    }

    void fitToSheet()
    {
        QFETCH(bool, landscape);
        QFETCH(int, columns);
        QFETCH(int, lines);
        QFETCH(bool, capped);
        const QPageLayout sheet = a4(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        const PageLayout fitted = PageLayout::fitted(printFont(), sheet, { columns, lines });
        QVERIFY(fitted.columnsPerLine() >= columns);
        QVERIFY(fitted.linesPerSheet() >= lines);
        QVERIFY(fitted.pointSize() <= kLargestFitPointSize + 1e-9);
        if (capped) {
            QVERIFY(fitted.pointSize() > kLargestFitPointSize - 0.1);
        } else {
            // The largest that fits: a size larger by a tenth of a point no longer does.
            QFont larger = printFont(fitted.pointSize() + 0.1);
            const PageLayout next(larger, sheet);
            QVERIFY(next.columnsPerLine() < columns || next.linesPerSheet() < lines);
        }
    }

    void pieces_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("pieces");

        QTest::newRow("fits") << "ABC" << 3 << QStringList { "ABC" };
        QTest::newRow("trailing spaces do not count") << "ABC   " << 3 << QStringList { "ABC" };
        QTest::newRow("blank") << "    " << 3 << QStringList {};
        QTest::newRow("wider") << "ABCDEFG" << 3 << QStringList { "ABC", "DEF", "G" };
        // Marks take no column: three Thai columns fit in three, and a break never separates a
        // mark from its letter.
        QTest::newRow("marks take no column") << "กิ่งก้าน" << 5 << QStringList { "กิ่งก้าน" };
        QTest::newRow("break keeps marks") << "กิ่งก้าน" << 2 << QStringList { "กิ่ง", "ก้า", "น" };
    }

    void pieces()
    {
        QFETCH(QString, line);
        QFETCH(int, columns);
        QTEST(linePieces(line, columns), "pieces");
    }

    // A line that comes in parts, cut anywhere (between a letter and its mark too), is broken
    // into the pieces of the whole line, each given with its place in the line; a piece of
    // spaces alone draws nothing and is not given, and spaces that end a piece (drawn as
    // nothing) do not count.
    void piecesOfALineInParts_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("part");

        const QString thai = QStringLiteral("กิ่งก้าน  สาขา ").repeated(4000);
        const QString spaced = QStringLiteral("A") + QString(40000, QLatin1Char(' '))
            + QStringLiteral("B") + QString(30000, QLatin1Char(' '));
        for (const int part : { 1, 7, 20000 }) {
            QTest::addRow("Thai, parts of %d", part) << thai << part;
            QTest::addRow("long runs of spaces, parts of %d", part) << spaced << part;
        }
        QTest::newRow("starts with spaces") << QString(50000, QLatin1Char(' ')) + "X" << 5000;
        QTest::newRow("only spaces") << QString(50000, QLatin1Char(' ')) << 5000;
        QTest::newRow("fits") << QStringLiteral("กิ่ง ABC  ") << 1;
    }

    void piecesOfALineInParts()
    {
        QFETCH(QString, line);
        QFETCH(int, part);
        constexpr int kColumns = 97;
        QStringList expected;
        static const QRegularExpression endSpaces(QStringLiteral(" +$"));
        const auto entry = [](int index, QString piece) {
            return QStringLiteral("%1:%2").arg(index).arg(piece.remove(endSpaces));
        };
        const QStringList whole = linePieces(line, kColumns);
        for (qsizetype i = 0; i < whole.size(); ++i)
            if (!whole[i].trimmed().isEmpty())
                expected << entry(int(i), whole[i]);

        QStringList placed;
        const auto place = [&](int index, const QString& piece) { placed << entry(index, piece); };
        LinePieceStream stream(kColumns);
        for (qsizetype at = 0; at < line.size(); at += part)
            stream.add(QStringView(line).mid(at, part), place);
        QCOMPARE(stream.finish(place), int(whole.size()));
        QCOMPARE(placed, expected);
        QVERIFY(stream.isEmpty());
    }

    // A Thai cluster is drawn in its letter's cell: no ink spills into the next cell, where a
    // plain letter stands, and the marks are drawn (more ink than the bare letter).
    void clusterStaysInItsCell()
    {
        const PageLayout layout(printFont(48), a4());
        const auto draw = [&](const QString& text) {
            QImage image(
                int(layout.cellWidth() * 4), int(layout.lineSpacing() * 1.5), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            layout.drawLine(painter, 0, text);
            painter.end();
            return image;
        };
        const QList<int> bare = inkColumns(draw(QStringLiteral("ก")));
        const QString stacked = QStringLiteral("กิ่");
        const QImage withMarks = draw(stacked + QStringLiteral("  ก"));
        const QList<int> ink = inkColumns(withMarks);
        const int secondCell = qRound(layout.cellWidth());
        const int thirdCell = qRound(layout.cellWidth() * 3);
        for (int x : ink)
            QVERIFY2(x < secondCell || x >= thirdCell,
                qPrintable(QStringLiteral("ink at %1, cells of %2").arg(x).arg(secondCell)));
        int marksInk = 0;
        int letterInk = 0;
        for (int y = 0; y < withMarks.height(); ++y)
            for (int x = 0; x < secondCell; ++x)
                marksInk += qGray(withMarks.pixel(x, y)) < 160;
        const QImage letter = draw(QStringLiteral("ก"));
        for (int y = 0; y < letter.height(); ++y)
            for (int x = 0; x < secondCell; ++x)
                letterInk += qGray(letter.pixel(x, y)) < 160;
        QVERIFY(!bare.isEmpty());
        QVERIFY2(marksInk > letterInk * 1.2, "the marks were not drawn");
    }

    // What readers extract from our PDF files is the text the job wrote, line by line, for the
    // sample report and for every Thai mark above and below; a UTF-8 report gives the text of its
    // code page 874 twin, without its byte order mark.
    void pdfTextIsTheReportText_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("twin");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("sample report") << samplePath() << samplePath() << false;
        QTest::newRow("sample report, UTF-8")
            << QStringLiteral(PIMLAI_SAMPLE_REPORT_UTF8) << samplePath() << true;
        QTest::newRow("Thai words") << QString() << QString() << false;
        QTest::newRow("Thai words, UTF-8 with a byte order mark") << QString() << QString() << true;
    }

    void pdfTextIsTheReportText()
    {
        QFETCH(QString, report);
        QFETCH(QString, twin);
        QFETCH(bool, utf8);
        QTemporaryDir dir;
        if (report.isEmpty()) {
            report = dir.filePath(QStringLiteral("words.out"));
            twin = dir.filePath(QStringLiteral("twin.out"));
            QFile file(report);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (utf8)
                file.write("\xEF\xBB\xBF" + thaiWordsReport(ReportEncoding::Utf8));
            else
                file.write(thaiWordsReport(ReportEncoding::Cp874));
            QFile twinFile(twin);
            QVERIFY(twinFile.open(QIODevice::WriteOnly));
            twinFile.write(thaiWordsReport(ReportEncoding::Cp874));
        }
        const std::string path = QFile::encodeName(report).toStdString();
        const EncodingInUse inUse = reportEncoding(path, EncodingChoice::Automatic);
        QCOMPARE(inUse.encoding, utf8 ? ReportEncoding::Utf8 : ReportEncoding::Cp874);
        const PageIndex index = scanPageBreaks(path);
        const PageRange range { 1, index.PageCount() };
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(printReport(
            nullptr, printer, printFont(), { path, index, inUse }, range, kCompensationDefault));

        const QStringList extracted = runTool(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") })
                                          .split(QLatin1Char('\n'));
        const QStringList written = jobText(twin, range);
        QVERIFY(!written.isEmpty());
        QCOMPARE(jobText(report, range, inUse), written);
        QCOMPARE(comparable(extracted), comparable(written));

        const QString info = runTool(QStringLiteral("pdfinfo"), { pdf });
        // The title is the report's file name.
        QVERIFY2(info.contains(
                     QStringLiteral("Title:           %1\n").arg(QFileInfo(report).fileName())),
            qPrintable(info));
        QVERIFY2(info.contains(
                     QRegularExpression(QStringLiteral("Creator:\\s+PIMLAI \\d+\\.\\d+\\.\\d+\n"))),
            qPrintable(info));
    }

    // The preview's plan of sheets is what the printer text device feeds: long pages over
    // several sheets, wide lines continued, each page on a sheet of its own. A UTF-8 report
    // (Thai letters of three bytes, a byte order mark) takes the sheets of its code page 874 twin.
    void planMatchesPrintedSheets_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<int>("lineWidth");
        QTest::addColumn<bool>("utf8");

        QTest::newRow("short pages") << 3 << 5 << 20 << false;
        QTest::newRow("pages over several sheets") << 3 << 250 << 20 << false;
        QTest::newRow("wide lines") << 2 << 60 << 300 << false;
        QTest::newRow("one empty page") << 1 << 0 << 0 << false;
        QTest::newRow("wide Thai lines in UTF-8") << 2 << 60 << 300 << true;
        QTest::newRow("one line of 200,000 columns") << 1 << 1 << 200000 << true;
    }

    void planMatchesPrintedSheets()
    {
        QFETCH(int, pages);
        QFETCH(int, linesPerPage);
        QFETCH(int, lineWidth);
        QFETCH(bool, utf8);
        QTemporaryDir dir;
        const auto writeReport = [&](const QString& name, ReportEncoding encoding) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (encoding == ReportEncoding::Utf8)
                file.write("\xEF\xBB\xBF");
            for (int page = 0; page < pages; ++page) {
                for (int line = 0; line < linesPerPage; ++line) {
                    const QString text = utf8
                        ? QString(lineWidth, QChar(0x0E01 + line % 40)) + QStringLiteral("\u0E34")
                        : QString(lineWidth, QChar('A' + line % 26));
                    file.write(
                        QByteArray::fromStdString(encodeText(text.toStdU16String(), encoding))
                        + "\r\n");
                }
                if (page + 1 < pages)
                    file.write("\f");
            }
        };
        const QString report = dir.filePath(QStringLiteral("r.out"));
        writeReport(report, utf8 ? ReportEncoding::Utf8 : ReportEncoding::Cp874);
        const std::string path = QFile::encodeName(report).toStdString();
        const EncodingInUse inUse = reportEncoding(path, EncodingChoice::Automatic);
        const PageIndex index = scanPageBreaks(path);
        const PageRange range { 1, index.PageCount() };

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        setSheetMargins(printer, kDefaultMarginMillimetres);
        PrinterTextDevice device(printer);
        device.open(printFont());
        ReportFile file(path);
        writePages(file, index, range, kCompensationDefault, inUse, device);
        const int printed = device.sheetCount();
        device.close();

        const PageLayout layout(printFont(), printer.pageLayout());
        const OpenReport opened { path, index, inUse };
        SheetPlan plan(opened, range, kCompensationDefault, layout);
        plan.waitUntilComplete();
        QVERIFY(plan.isComplete());
        QCOMPARE(plan.countedSheets(), printed);
        QCOMPARE(pdfInfo(dir.filePath(QStringLiteral("out.pdf"))).pages, printed);
        QCOMPARE(plan.pageOfSheet(0), 1);
        QCOMPARE(plan.pageOfSheet(printed - 1), range.last);
        QCOMPARE(plan.pageOfSheet(printed), 0);

        if (utf8) {
            const QString twin = dir.filePath(QStringLiteral("twin.out"));
            writeReport(twin, ReportEncoding::Cp874);
            const std::string twinPath = QFile::encodeName(twin).toStdString();
            const OpenReport twinReport { twinPath, scanPageBreaks(twinPath) };
            SheetPlan twinPlan(twinReport, range, kCompensationDefault, layout);
            twinPlan.waitUntilComplete();
            QCOMPARE(printed, twinPlan.countedSheets());
        }
    }

    // Sheets held back for a layout fitted to the pages measured so far are neither counted,
    // found nor drawn until shown; the plan is complete only once every page is.
    void planShowsThroughAPage()
    {
        const PageLayout layout = PageLayout::fitted(printFont(), a4(), { 10, 150 });
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("r.out"));
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Page 2 takes two sheets.
        file.write("PAGE1\r\n\f" + QByteArray("PAGE2\r\n").repeated(layout.linesPerSheet() + 1)
            + "\fPAGE3\r\n\fPAGE4");
        file.close();
        const std::string path = QFile::encodeName(report).toStdString();
        const OpenReport opened { path, scanPageBreaks(path) };
        SheetPlan plan(opened, { 1, 4 }, kCompensationDefault, layout);
        plan.showThrough(2);
        plan.waitUntilComplete();
        QCOMPARE(plan.countedSheets(), 3);
        QVERIFY(!plan.isComplete());
        QCOMPARE(plan.pageOfSheet(2), 2);
        QCOMPARE(plan.pageOfSheet(3), 0);
        QCOMPARE(plan.firstSheetOfPage(2), 1);
        QCOMPARE(plan.firstSheetOfPage(3), std::nullopt);
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        QVERIFY(!plan.drawSheet(painter, 3));
        plan.showThrough(4);
        QVERIFY(plan.isComplete());
        QCOMPARE(plan.countedSheets(), 5);
        QCOMPARE(plan.firstSheetOfPage(4), 4);
        QVERIFY(plan.drawSheet(painter, 3));
    }
};

QTEST_MAIN(PageLayoutTest)
#include "page_layout_test.moc"
