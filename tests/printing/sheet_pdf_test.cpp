#include "tests/printing/thai_words.h"
#include "tests/support/pdf_tools.h"

#include "platform/page_layout.h"
#include "platform/sheet_pdf.h"
#include "platform/thai_fonts.h"

#include <QFile>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <memory>

using namespace pimlai;

namespace {

// The first lines of the Thai words, two to a sheet, drawn as a print job draws them.
void drawWords(const QString& pdf, qsizetype lines = kThaiWords.size())
{
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QPageLayout sheet(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    const PageLayout layout(QFont(kThaiFontFamily, 10), sheet);
    SheetPdf sheets(file, layout, QStringLiteral("words"), QStringLiteral("test"));
    for (qsizetype i = 0; i < lines; ++i) {
        if (i > 0 && i % 2 == 0)
            sheets.newSheet();
        layout.layOutLine(
            int(i % 2), kThaiWords[i].split(QLatin1Char(' ')).join(QStringLiteral("  ")), sheets);
    }
    sheets.finish();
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
        QStringLiteral("\\b(BT|ET)\\b|/(\\w+)\\s+[\\d.]+\\s+Tf\\b|/ActualText\\s*<\\w*>|<(\\w+)>"));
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
                for (qsizetype at = 0; at + 4 <= m.captured(3).size(); at += 4)
                    text.runs.back()
                        += fonts.value(font).value(m.captured(3).mid(at, 4).toUInt(nullptr, 16));
        }
    }
    return text;
}

} // namespace

class SheetPdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installThaiFontSubstitutes(); }

    // Readers get every Thai word back, from the spans, and from the fonts' character maps
    // alone, which hold no private-use or zero width character; the file is sound.
    void thaiWordsReadBack()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("words.pdf"));
        drawWords(pdf);
        QCOMPARE(extractedLines(pdf), kThaiWords);
        const FontText byFonts = readByFonts(pdf);
        for (const QString& mapped : byFonts.mapped)
            for (char32_t c : mapped.toUcs4())
                QVERIFY2((c < 0xE000 || (c > 0xF8FF && c < 0xF0000)) && c != 0x200B && c != 0x200C
                        && c != 0x200D && c != 0x2060 && c != 0xFEFF,
                    qPrintable(mapped));
        // In content order, once normalized as viewers do: sara am comes as the nikhahit and
        // sara aa the font draws; the blanks between words are spaces.
        static const QRegularExpression spaces(QStringLiteral("\\s"));
        QCOMPARE(byFonts.runs.size(), kThaiWords.size());
        for (qsizetype i = 0; i < kThaiWords.size(); ++i)
            QCOMPARE(byFonts.runs[i].normalized(QString::NormalizationForm_KC).remove(spaces),
                kThaiWords[i].normalized(QString::NormalizationForm_KC).remove(spaces));
        QCOMPARE(pdfInfo(pdf).pages, int(kThaiWords.size() + 1) / 2);
        QProcess check;
        check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
        QVERIFY(check.waitForFinished());
        QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
            check.readAllStandardOutput().constData());
    }

    // A cluster drawn in two fonts (a letter and a combining mark the first font lacks) reads
    // once; characters no font has read as themselves though nothing is drawn for them; a
    // control character reads as nothing.
    void oddCharactersReadBack()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("odd.pdf"));
        {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QPageLayout sheet(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            const PageLayout layout(QFont(kThaiFontFamily, 10), sheet);
            SheetPdf sheets(file, layout, QStringLiteral("odd"), QStringLiteral("test"));
            layout.layOutLine(0, QStringLiteral("e\u0301 \U0010FFFD\u4E2D A\u007FB"), sheets);
            sheets.finish();
        }
        QCOMPARE(
            extractedLines(pdf), QStringList { QStringLiteral("e\u0301 \U0010FFFD\u4E2D A B") });
        QProcess check;
        check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 0);
    }

    // A font whose program cannot be embedded as it is (a Type 1 font) goes in as outlines:
    // drawn, and read back as the text drawn, more than 256 glyphs of it too.
    void type1FontAsOutlines()
    {
        const QFont type1(QStringLiteral("Nimbus Mono PS"), 10);
        if (!QRawFont::fromFont(type1).fontTable("head").isEmpty())
            QSKIP("Nimbus Mono PS is not a Type 1 font here (fonts-urw-base35)");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("type1.pdf"));
        QStringList lines = { QStringLiteral("Mono 12,345.00 (m)") };
        // Latin letters with accents, Greek and Cyrillic: more glyphs than one Type 3 font holds.
        QString letters;
        for (int c = 0x00C0; c < 0x0500; ++c)
            if (QChar(c).isLetter() && QRawFont::fromFont(type1).supportsCharacter(QChar(c)))
                letters += QChar(c);
        QVERIFY(letters.size() > 300);
        for (qsizetype at = 0; at < letters.size(); at += 80)
            lines << letters.mid(at, 80);
        {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QPageLayout sheet(QPageSize(QPageSize::A3), QPageLayout::Landscape,
                QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            const PageLayout layout(type1, sheet);
            SheetPdf sheets(file, layout, QStringLiteral("type1"), QStringLiteral("test"));
            for (qsizetype i = 0; i < lines.size(); ++i)
                layout.layOutLine(int(i), lines[i], sheets);
            sheets.finish();
        }
        QStringList read = runTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") })
                               .remove(QLatin1Char('\f'))
                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(read, lines);
        const QString fonts = runTool(QStringLiteral("pdffonts"), { pdf });
        QVERIFY2(fonts.count(QStringLiteral("Type 3")) >= 2, qPrintable(fonts));
        QProcess check;
        check.start(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 0);
    }
};

QTEST_MAIN(SheetPdfTest)
#include "sheet_pdf_test.moc"
