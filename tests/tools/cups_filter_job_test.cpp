/*
 * Checks, without running CUPS, how a job's option string turns into PrintOptions, who applies the
 * page ranges and which file heads are refused as no text. Each check is a pair of slots: the
 * _data slot fills a table and Qt Test calls the slot of the same name once per row. options() and
 * badValues() both start from defaults() and pass the string to applyJobOptions(), which returns
 * nothing on success and a message on failure. describe() flattens the resulting options into one
 * line, so a single string comparison covers them and a failure shows the whole state.
 */
#include "tools/cups_filter_job.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pimlai;

// How a CUPS job's options become print options, and which documents the filter refuses.
class CupsFilterJobTest : public QObject {
    Q_OBJECT

private slots:
    void options_data();
    void options();
    void badValues_data();
    void badValues();
    void rangesBy_data();
    void rangesBy();
    void nonText_data();
    void nonText();
};

namespace {

// The options the job changed, in one line to compare.
QString describe(const PrintOptions& o)
{
    // Markers %1 to %13 are filled in the order of the arg() calls, so a new field needs both a
    // marker and a call at the same place. " fit" brings its own space, which lets %4 follow %3
    // directly and vanish when the option is off. The last page prints as "end" while it is
    // kLastPage, an open range.
    return QStringLiteral("%1 pages %2-%3%4 %5 margins %6,%7,%8,%9 width %10 %11 %12 %13pt")
        .arg(o.landscape ? "landscape" : "portrait")
        .arg(o.pages.first)
        .arg(o.pages.last == PageSelection::kLastPage ? QStringLiteral("end")
                                                      : QString::number(o.pages.last))
        .arg(o.fit ? " fit" : "")
        .arg(o.paper ? o.paper->key() : QStringLiteral("default paper"))
        .arg(o.margins.left(), 0, 'f', 1)
        .arg(o.margins.top(), 0, 'f', 1)
        .arg(o.margins.right(), 0, 'f', 1)
        .arg(o.margins.bottom(), 0, 'f', 1)
        .arg(o.width)
        .arg(o.encoding == EncodingChoice::Automatic  ? "auto"
                : o.encoding == EncodingChoice::Cp874 ? "cp874"
                                                      : "utf-8")
        .arg(o.fontFamily)
        .arg(o.fontSize);
}

PrintOptions defaults()
{
    PrintOptions options;
    options.fontFamily = QStringLiteral("Default");
    return options;
}

} // namespace

void CupsFilterJobTest::options_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<bool>("rangesHere");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none") << "" << true
                          << "portrait pages 1-end default paper margins 10.0,10.0,10.0,10.0 "
                             "width 2 auto Default 6pt";
    // What cupsd itself adds to every job is passed over.
    QTest::newRow("scheduler's own") << "finishings=3 number-up=1 job-uuid=urn:uuid:1 "
                                        "print-color-mode=monochrome copies=2"
                                     << true
                                     << "portrait pages 1-end default paper margins "
                                        "10.0,10.0,10.0,10.0 width 2 auto Default 6pt";
    QTest::newRow("landscape, bare") << "landscape" << true
                                     << "landscape pages 1-end default paper margins "
                                        "10.0,10.0,10.0,10.0 width 2 auto Default 6pt";
    QTest::newRow("IPP orientation wins")
        << "landscape=true orientation-requested=3" << true
        << "portrait pages 1-end default paper margins 10.0,10.0,10.0,10.0 width 2 auto "
           "Default 6pt";
    // Page margins come in points and are kept in millimetres: 72 points are 25.4, 36 are 12.7 and
    // 141 are 141 * 25.4 / 72 = 49.7. Compensation none shows as width -1, and the quotes keep the
    // space in the font name inside one value.
    QTest::newRow("everything") << "orientation-requested=4 page-ranges=2-5 fit-to-page "
                                   "media=iso_a5_148x210mm page-left=72 page-top=0 "
                                   "page-right=36 page-bottom=141 pimlai-compensation=none "
                                   "pimlai-encoding=utf-8 pimlai-font='Tlwg Mono' "
                                   "pimlai-size=8.5"
                                << true
                                << "landscape pages 2-5 fit A5 margins 25.4,0.0,12.7,49.7 "
                                   "width -1 utf-8 Tlwg Mono 8.5pt";
    // media is a comma-separated list; the entry that names a size is taken and tray-1 is passed
    // over. PageSize alone would give Letter, so A4 shows that media has the last word.
    QTest::newRow("paper by PPD name, media wins")
        << "PageSize=Letter media=A4,tray-1" << true
        << "portrait pages 1-end A4 margins 10.0,10.0,10.0,10.0 width 2 auto Default 6pt";
    // A range may lack either end: 3- runs to the end of the report, and -4 in the next row starts
    // at page 1.
    QTest::newRow("open ranges") << "page-ranges=3-" << true
                                 << "portrait pages 3-end default paper margins "
                                    "10.0,10.0,10.0,10.0 width 2 auto Default 6pt";
    QTest::newRow("up to") << "page-ranges=-4" << true
                           << "portrait pages 1-4 default paper margins 10.0,10.0,10.0,10.0 "
                              "width 2 auto Default 6pt";
    // pdftopdf picks the sheets: the report is printed up to the last page named.
    QTest::newRow("ranges left to pdftopdf")
        << "page-ranges=4-6,2,9-10 pimlai-compensation=3" << false
        << "portrait pages 1-10 default paper margins 10.0,10.0,10.0,10.0 width 3 auto "
           "Default 6pt";
}

void CupsFilterJobTest::options()
{
    QFETCH(QString, job);
    QFETCH(bool, rangesHere);
    PrintOptions options = defaults();
    const std::optional<QString> error = applyJobOptions(job.toUtf8().constData(),
        rangesHere ? PageRangesBy::ThisFilter : PageRangesBy::FollowingFilter, options);
    QVERIFY2(!error, qPrintable(error.value_or(QString())));
    QTEST(describe(options), "expected");
}

void CupsFilterJobTest::badValues_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("message");

    // The three-argument arg() fills all markers in one pass, so a percent sign inside a quoted
    // value could not be taken for a marker.
    const QString bad = QStringLiteral("Bad value \"%1\" for the option %2: %3");
    QTest::newRow("landscape") << "landscape=maybe"
                               << bad.arg("maybe", "landscape", "give true or false.");
    QTest::newRow("orientation") << "orientation-requested=5"
                                 << bad.arg("5", "orientation-requested",
                                        "give 3 (portrait) or 4 (landscape).");
    QTest::newRow("backward range")
        << "page-ranges=5-2"
        << bad.arg("5-2", "page-ranges",
               "give ranges of pages: N, F-L, F- or -L with 1 <= F <= L, separated by commas.");
    // Refused because badValues() passes ThisFilter, which selects one run of pages. The same kind
    // of list is accepted in options_data() when FollowingFilter selects.
    QTest::newRow("a list where this filter selects")
        << "page-ranges=1-2,4"
        << bad.arg("1-2,4", "page-ranges",
               "give one range of pages: N, F-L, F- or -L with 1 <= F <= L.");
    QTest::newRow("fit") << "fit-to-page=2" << bad.arg("2", "fit-to-page", "give true or false.");
    QTest::newRow("paper") << "media=tray-1"
                           << bad.arg("tray-1", "media",
                                  "give a paper size such as A4, Letter or iso_a4_210x297mm, "
                                  "at most 3 by 5 metres.");
    // Drawing on it would take memory and time without end.
    QTest::newRow("a paper 2.5 km wide")
        << "media=Custom.100000x100000in"
        << bad.arg("Custom.100000x100000in", "media",
               "give a paper size such as A4, Letter or iso_a4_210x297mm, at most 3 by 5 metres.");
    // A value is quoted up to 200 bytes, cut between two characters (ก takes three).
    QTest::newRow("long value") << "pimlai-size=" + QString(199, 'x') + QString(100, QChar(0x0E01))
                                << bad.arg(QString(199, 'x') + "...", "pimlai-size",
                                       "give a number of points from 2 to 1000.");
    QTest::newRow("margin") << "page-left=-1"
                            << bad.arg("-1", "page-left", "give a number of points from 0 to 141.");
    QTest::newRow("margin too wide")
        << "page-bottom=142"
        << bad.arg("142", "page-bottom", "give a number of points from 0 to 141.");
    QTest::newRow("compensation") << "pimlai-compensation=5"
                                  << bad.arg("5", "pimlai-compensation", "give none, 1, 2 or 3.");
    QTest::newRow("encoding") << "pimlai-encoding=tis-620"
                              << bad.arg("tis-620", "pimlai-encoding",
                                     "give auto, cp874, utf-8 or utf-16.");
    QTest::newRow("font") << "pimlai-font=''" << bad.arg("", "pimlai-font", "give a font family.");
    QTest::newRow("size") << "pimlai-size=1.5"
                          << bad.arg(
                                 "1.5", "pimlai-size", "give a number of points from 2 to 1000.");
    // One line each: CUPS would read a second one as a message of its own.
    QTest::newRow("line end in a value") << "pimlai-size='8\nATTR: marker-levels=0'"
                                         << bad.arg("8\\nATTR: marker-levels=0", "pimlai-size",
                                                "give a number of points from 2 to 1000.");
    // Names beginning with pimlai- are checked against the known list, unlike the scheduler's
    // options in options_data(), which are ignored. A typing error therefore stops the job instead
    // of quietly printing with the default.
    QTest::newRow("misspelt option of ours")
        << "pimlai-compensaton=none"
        << "Unknown option pimlai-compensaton: the options are pimlai-compensation, "
           "pimlai-encoding, pimlai-font, pimlai-size.";
}

void CupsFilterJobTest::badValues()
{
    QFETCH(QString, job);
    PrintOptions options = defaults();
    QTEST(applyJobOptions(job.toUtf8().constData(), PageRangesBy::ThisFilter, options)
              .value_or(QStringLiteral("accepted")),
        "message");
}

void CupsFilterJobTest::rangesBy_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("finalType");
    QTest::addColumn<QByteArray>("ppd");
    QTest::addColumn<bool>("here");

    const QByteArray pdfQueue
        = "*PPD-Adobe: \"4.3\"\n*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n";
    // The last line makes pimlai-texttopdf the direct filter from text/plain to PDF. Plain text on
    // this queue is thus expected to have its ranges applied here, while a report, which has no
    // such line, leaves them to the next filter.
    const QByteArray textQueue
        = "*PPD-Adobe: \"4.3\"\n"
          "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
          "*cupsFilter2: \"text/plain application/pdf 0 pimlai-texttopdf\"\n";
    QTest::newRow("by hand") << ""
                             << "" << QByteArray() << true;
    QTest::newRow("cupsfilter, PDF alone") << "application/vnd.pimlai-report"
                                           << "application/pdf" << QByteArray() << true;
    QTest::newRow("PDF queue") << "application/vnd.pimlai-report"
                               << "application/vnd.cups-pdf" << pdfQueue << false;
    QTest::newRow("text queue, plain text") << "text/plain"
                                            << "application/pdf" << textQueue << true;
    QTest::newRow("text queue, a report") << "application/vnd.pimlai-report"
                                          << "application/pdf" << textQueue << false;
}

void CupsFilterJobTest::rangesBy()
{
    QFETCH(QString, contentType);
    QFETCH(QString, finalType);
    QFETCH(QByteArray, ppd);
    QTemporaryDir dir;
    QString ppdFile;
    // The null QByteArray means no PPD, and ppdFile then stays empty. The QFile closes at the end
    // of this block, so its bytes are written out before pageRangesBy() is given the name.
    if (!ppd.isNull()) {
        ppdFile = dir.filePath(QStringLiteral("queue.ppd"));
        QFile file(ppdFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ppd);
    }
    const QByteArray content = contentType.toUtf8();
    const QByteArray final = finalType.toUtf8();
    const QByteArray ppdName = QFile::encodeName(ppdFile);
    // An empty value means that the type or the PPD is not given, and reaches pageRangesBy() as a
    // null pointer. The named byte arrays above own the bytes, so they must live until the call
    // returns.
    const PageRangesBy by = pageRangesBy(content.isEmpty() ? nullptr : content.constData(),
        final.isEmpty() ? nullptr : final.constData(),
        ppdName.isEmpty() ? nullptr : ppdName.constData());
    QTEST(by == PageRangesBy::ThisFilter, "here");
}

void CupsFilterJobTest::nonText_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("kind");

    QTest::newRow("PDF") << QByteArray("%PDF-1.4\n%\xE2\xE3") << "a PDF document";
    QTest::newRow("PDF after blank lines") << QByteArray("\r\n\n%PDF-1.7") << "a PDF document";
    // The explicit length keeps the NUL bytes; without it the array would end at the first one. It
    // has to match the literal: 8 bytes of signature, 4 of chunk length and 4 of IHDR make 16.
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "a PNG image";
    QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << "a JPEG image";
    QTest::newRow("NUL bytes") << QByteArray("BM\x36\0\0\0", 6) << "a binary file";
    QTest::newRow("code page 874 report")
        << QByteArray("\xA1\xD2\xC3 \xE0\xA7\xD4\xB9\r\n\f  PAGE 2\r\n") << "";
    QTest::newRow("UTF-8 report with BOM") << QByteArray("\xEF\xBB\xBF\xE0\xB8\x81\n") << "";
    // NUL bytes alone mark a binary file, as in the row "NUL bytes", but not behind a UTF-16 byte
    // order mark: here FF FE is followed by U+0E01 and a line feed, each low byte first.
    QTest::newRow("UTF-16 report") << QByteArray("\xFF\xFE\x01\x0E\n\0", 6) << "";
    QTest::newRow("UTF-16 report, big endian") << QByteArray("\xFE\xFF\0\n\0\f", 6) << "";
    // Legacy systems put printer escape codes in their reports.
    QTest::newRow("escape codes") << QByteArray("\x1B@\x1B"
                                                "E REPORT\n")
                                  << "";
}

void CupsFilterJobTest::nonText()
{
    QFETCH(QByteArray, head);
    // Pointer and size are passed together so that a NUL in the head does not end it. No kind
    // means the text is accepted, and compares as the empty string.
    const std::optional<QString> kind = nonTextKind({ head.constData(), std::size_t(head.size()) });
    QTEST(kind.value_or(QString()), "kind");
}

// No window is made, so a core application is enough and the test needs no display. The moc file
// is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(CupsFilterJobTest)
#include "cups_filter_job_test.moc"
