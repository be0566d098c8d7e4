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

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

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

QString utf16Hex(const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(uchar(bytes[i]) << 8 | uchar(bytes[i + 1])));
    return text;
}

// Glyph code to text, read from a ToUnicode map's single codes and ranges.
QHash<uint, QString> readToUnicode(const QString& cmap)
{
    static const QRegularExpression block(QStringLiteral("beginbf(char|range)(.*?)endbf"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression single(QStringLiteral("<(\\w+)>\\s*<(\\w+)>"));
    static const QRegularExpression range(
        QStringLiteral("<(\\w+)>\\s*<(\\w+)>\\s*(?:<(\\w+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression element(QStringLiteral("<(\\w+)>"));
    QHash<uint, QString> map;
    for (auto b = block.globalMatch(cmap); b.hasNext();) {
        const auto m = b.next();
        if (m.captured(1) == QLatin1String("char")) {
            for (auto e = single.globalMatch(m.captured(2)); e.hasNext();) {
                const auto c = e.next();
                map.insert(c.captured(1).toUInt(nullptr, 16), utf16Hex(c.captured(2)));
            }
            continue;
        }
        for (auto e = range.globalMatch(m.captured(2)); e.hasNext();) {
            const auto r = e.next();
            const uint low = r.captured(1).toUInt(nullptr, 16);
            const uint high = r.captured(2).toUInt(nullptr, 16);
            if (!r.captured(3).isEmpty()) {
                QString text = utf16Hex(r.captured(3));
                for (uint code = low; code <= high; ++code) {
                    map.insert(code, text);
                    text.back() = QChar(char16_t(text.back().unicode() + 1));
                }
                continue;
            }
            uint code = low;
            for (auto d = element.globalMatch(r.captured(4)); d.hasNext();)
                map.insert(code++, utf16Hex(d.next().captured(1)));
        }
    }
    return map;
}

// A document's text as a reader that ignores the spans takes it: every glyph through its font's
// ToUnicode map, in the order of the content. One string for each text object (BT to ET), and
// every text the maps hold.
struct FontText {
    QStringList runs;
    QStringList mapped;
};

FontText readByFonts(const QString& file)
{
    static const QRegularExpression op(
        QStringLiteral("\\b(BT|ET)\\b|/(\\w+)\\s+[\\d.]+\\s+Tf\\b|<(\\w+)>\\s*Tj\\b"));
    FontText text;
    QPDF pdf;
    pdf.processFile(QFile::encodeName(file).constData());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QHash<QString, QHash<uint, QString>> fonts;
        QPDFObjectHandle resources = page.getAttribute("/Resources", false).getKey("/Font");
        for (auto& [name, font] : resources.ditems()) {
            const std::shared_ptr<Buffer> data
                = font.getKey("/ToUnicode").getStreamData(qpdf_dl_generalized);
            const QHash<uint, QString> map = readToUnicode(QString::fromLatin1(
                reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())));
            fonts.insert(QString::fromStdString(name.substr(1)), map);
            text.mapped += map.values();
        }
        Pl_Buffer buffer("content");
        page.pipeContents(&buffer);
        const std::unique_ptr<Buffer> content(buffer.getBuffer());
        const QString stream = QString::fromLatin1(
            reinterpret_cast<const char*>(content->getBuffer()), qsizetype(content->getSize()));
        QString font;
        for (auto it = op.globalMatch(stream); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1) == QLatin1String("BT"))
                text.runs << QString();
            else if (!m.captured(2).isEmpty())
                font = m.captured(2);
            else if (!m.captured(3).isEmpty() && !text.runs.isEmpty())
                text.runs.back() += fonts.value(font).value(m.captured(3).toUInt(nullptr, 16));
        }
    }
    return text;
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
        const FontText byFonts = readByFonts(marked);
        for (const QString& mapped : byFonts.mapped)
            for (char32_t c : mapped.toUcs4())
                QVERIFY2(c < 0xE000 || (c > 0xF8FF && c < 0xF0000), qPrintable(mapped));
        // In content order, once normalized as viewers do: marks of one cluster above and below
        // come in either order, and sara am comes as the nikhahit and sara aa the font draws.
        static const QRegularExpression spaces(QStringLiteral("\\s"));
        QCOMPARE(byFonts.runs.size(), kThaiWords.size());
        for (qsizetype i = 0; i < kThaiWords.size(); ++i)
            QCOMPARE(byFonts.runs[i].normalized(QString::NormalizationForm_KC).remove(spaces),
                kThaiWords[i].normalized(QString::NormalizationForm_KC).remove(spaces));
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
