// The PDF of pimlai-print read back by the five readers people open it with: poppler (Evince,
// Okular), MuPDF (SumatraPDF), pdfminer (pdfplumber), pdf.js (Firefox) and PDFium (Chrome,
// Edge), through tests/pdf_readers/reader_words.py. Every word of the report's text (pimlai-print
// -t) is found whole in each, every line reads as that text has it (a line copied is the line),
// no reader gives a private-use or zero width character, and PDFium's find finds every word.
#include "tests/printing/thai_words.h"
#include "tests/support/write_report.h"

#include "report/encoding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

using namespace pimlai;

namespace {

// Words the table of Thai words leaves out: ฤๅ and ฦๅ, a letter with three marks, sara am after
// a tone mark and after a tall letter, marks on letters with tails.
const QStringList kMoreWords {
    QStringLiteral("ฤๅษี ฤๅ ฦๅ ฤทธิ์"),
    QStringLiteral("กิุ้ ปั้ ฟั่ ฝี่"),
    QStringLiteral("ป่ำ ฟ้ำ ค่ำ ฎุ ฏู ญู"),
};

QByteArray encoded(const QString& text, ReportEncoding encoding)
{
    return QByteArray::fromStdString(encodeText(text.toStdU16String(), encoding));
}

// A ledger of several pages in code page 874: rows of names full of marks, amounts and dates in
// fixed columns, a heading on each page, the pages ended by form feeds. The same every run.
QByteArray generatedReport()
{
    QStringList names;
    for (const QString& line : kThaiWords + kMoreWords)
        names << line.split(QLatin1Char(' '));
    const QStringList branches { QStringLiteral("กรุงเทพ"), QStringLiteral("เชียงใหม่"),
        QStringLiteral("ขอนแก่น"), QStringLiteral("ภูเก็ต") };
    std::uint32_t state = 12345;
    const auto next = [&state](std::uint32_t range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    QString text;
    for (int page = 1; page <= 4; ++page) {
        text += QStringLiteral("บริษัท ตัวอย่าง จำกัด      สมุดบัญชีแยกประเภท      หน้า %1\r\n\r\n")
                    .arg(page);
        for (int row = 0; row < 40; ++row) {
            const QString name = names[qsizetype(next(std::uint32_t(names.size())))]
                + QLatin1Char(' ') + names[qsizetype(next(std::uint32_t(names.size())))];
            const QString branch = branches[qsizetype(next(4))];
            text += QStringLiteral("%1  %2  %3  %4/%5/25%6  %7.%8\r\n")
                        .arg(page * 100 + row, 5, 10, QLatin1Char('0'))
                        .arg(name, -28)
                        .arg(branch, -10)
                        .arg(next(28) + 1, 2, 10, QLatin1Char('0'))
                        .arg(next(12) + 1, 2, 10, QLatin1Char('0'))
                        .arg(next(100), 2, 10, QLatin1Char('0'))
                        .arg(next(100000), 9)
                        .arg(next(100), 2, 10, QLatin1Char('0'));
        }
        text += QLatin1Char('\f');
    }
    return encoded(text, ReportEncoding::Cp874);
}

QByteArray wordsReport(ReportEncoding encoding)
{
    QByteArray report = thaiWordsReport(encoding);
    for (const QString& line : kMoreWords)
        report
            += encoded(line.split(QLatin1Char(' ')).join(QStringLiteral("   ")), encoding) + "\r\n";
    return report;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs pimlai-print with the arguments; its standard output, or a failure.
QByteArray print(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PIMLAI_PRINT), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        qFatal("pimlai-print %s failed: %s", qPrintable(arguments.join(QLatin1Char(' '))),
            process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

} // namespace

class PdfReadersTest : public QObject {
    Q_OBJECT

private slots:
    void wordsWholeInEveryReader_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("Thai words, code page 874") << wordsReport(
            ReportEncoding::Cp874) << QStringList { QStringLiteral("-e"), QStringLiteral("cp874") };
        QTest::newRow("Thai words, UTF-8") << wordsReport(
            ReportEncoding::Utf8) << QStringList { QStringLiteral("-e"), QStringLiteral("utf-8") };
        QTest::newRow("sample, code page 874") << readFile(PIMLAI_SAMPLE_REPORT) << QStringList();
        QTest::newRow("sample, UTF-8") << readFile(PIMLAI_SAMPLE_REPORT_UTF8) << QStringList();
        QTest::newRow("generated ledger, landscape")
            << generatedReport() << QStringList { QStringLiteral("-l") };
        QTest::newRow("generated ledger, fitted")
            << generatedReport() << QStringList { QStringLiteral("--fit") };
    }

    void wordsWholeInEveryReader()
    {
        QFETCH(QByteArray, report);
        QFETCH(QStringList, options);
        QVERIFY(!report.isEmpty());
        QTemporaryDir dir;
        const QString input = writeReport(dir, QStringLiteral("report.out"), report);
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        const QString text = dir.filePath(QStringLiteral("report.txt"));
        print(options + QStringList { QStringLiteral("-o"), pdf, input });
        QFile out(text);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(print(options + QStringList { QStringLiteral("-t"), input }));
        out.close();

        QProcess readers;
        readers.start(QStringLiteral(PIMLAI_PYTHON3),
            { QStringLiteral(PIMLAI_READER_WORDS), QStringLiteral("--json"), pdf, text });
        QVERIFY(readers.waitForFinished(300000));
        const QByteArray errors = readers.readAllStandardError();
        QVERIFY2(readers.exitCode() != 2, errors.constData());
        const QJsonArray results = QJsonDocument::fromJson(readers.readAllStandardOutput()).array();
        QCOMPARE(results.size(), 5);
        for (const QJsonValue& value : results) {
            const QJsonObject r = value.toObject();
            const QByteArray reader = r[QStringLiteral("reader")].toString().toUtf8();
            const auto say = [&](const char* what, const QString& key) {
                return reader + ": " + what + ' '
                    + QJsonDocument(r[key].toArray()).toJson(QJsonDocument::Compact);
            };
            QVERIFY2(r[QStringLiteral("words")].toInt() > 0, reader.constData());
            QVERIFY2(r[QStringLiteral("words_found")] == r[QStringLiteral("words")],
                say("words not found whole:", QStringLiteral("missing_words")).constData());
            QVERIFY2(r[QStringLiteral("lines_found")] == r[QStringLiteral("lines")],
                say("lines read otherwise:", QStringLiteral("missing_lines")).constData());
            QVERIFY2(r[QStringLiteral("stray")].toInt() == 0,
                say("stray characters:", QStringLiteral("stray_code_points")).constData());
            if (reader == "pdfium") {
                QVERIFY(r[QStringLiteral("find")].toInt() > 0);
                QVERIFY2(r[QStringLiteral("find_found")] == r[QStringLiteral("find")],
                    say("find misses:", QStringLiteral("find_missing")).constData());
            }
        }
    }
};

QTEST_MAIN(PdfReadersTest)
#include "pdf_readers_test.moc"
