/*
 * Runs the window's save action against a four-page report on disk and checks what ends up in the
 * folder. Each test gets an emptied folder and a new hidden window from init(), loads the report
 * with open(), stores the dialog's reply with answer(), and only then triggers the action, because
 * the reply has to be waiting when the dialog is asked for. Results are compared with the output
 * of the pimlai-print program for the same pages, and the folder listing shows whether anything
 * else was left behind.
 */
#include "tests/support/pdf_tools.h"
#include "tests/support/window_fixture.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "viewer/main_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pimlai;

namespace {

// Four pages naming themselves; page 3 holds a Thai field with a mark before a two-space gap, so
// compensation shows in the text, and an empty line before its form feed.
const QByteArray kFourPages = QByteArray("PAGE1\r\nA\r\n\f") + "PAGE2\r\n\f"
    + "PAGE3\r\n\xA1\xD4\xA2  X\r\nABCD Z\r\n\f" + "PAGE4";

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file is
// not mistaken for an empty one. The marker differs from the one in pimlaiPrintText(), so two
// failures never compare as equal.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What pimlai-print writes for the same pages: the text Save As must match byte for byte.
QByteArray pimlaiPrintText(const QString& report, const QStringList& options)
{
    // The options go before -t and the report path. A timeout after 60 seconds or a non-zero exit
    // code yields the failure marker, which no saved report equals.
    QProcess program;
    program.start(
        QStringLiteral(PIMLAI_PRINT), options + QStringList { QStringLiteral("-t"), report });
    if (!program.waitForFinished(60000) || program.exitCode() != 0)
        return "(pimlai-print failed)";
    return program.readAllStandardOutput();
}

// Reduces a PDF to its page names in the order they were printed: pages 2 and 3 of the test report
// would give PAGE2, PAGE3. Lines such as "A" or "ABCD Z" are dropped.
QStringList pageMarkers(const QString& pdf)
{
    QStringList markers;
    for (const QString& line : pdfLines(pdf))
        if (line.startsWith(QLatin1String("PAGE")))
            markers << line;
    return markers;
}

} // namespace

// File > Save As, driven through its menu action with every dialog answered by the test.
class SaveAsTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void text_data();
    void text();
    void pdf();
    void wholeOrNothing_data();
    void wholeOrNothing();
    void followsLinks();
    void refusesTheReportItself_data();
    void refusesTheReportItself();
    void keepsModeAndOwner();
    void cancelledOrNoReport();

private:
    QString report() const { return dir_.filePath(QStringLiteral("four.out")); }
    QString target(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    void open()
    {
        QFile file(report());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kFourPages);
        // Closed before loading, so that the buffered bytes are on disk when the window reads the
        // file.
        file.close();
        QVERIFY(window_->loadReport(report()));
    }
    // Must run before the action is triggered. Without it the save dialog counts as cancelled,
    // which cancelledOrNoReport() relies on.
    void answer(const QString& fileName, SaveFormat format, PrintDialogResult pages = {})
    {
        dialogs_->saveAnswer = SaveDialogResult { fileName, format, pages };
    }
    // Hidden files are listed so that a leftover temporary with a leading dot shows up, and system
    // entries so that links to nothing do too. Sorting by name lets tests compare the list
    // directly. Subfolders are left out, so the one made in followsLinks() does not disturb later
    // tests.
    QStringList filesInDir() const
    {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

void SaveAsTest::init()
{
    // The folder outlives a single test, so files and links of the previous test or data row are
    // removed before the new window starts.
    for (const QString& name : filesInDir())
        QFile::remove(dir_.filePath(name));
    startWindow(Shown::Hidden);
}

void SaveAsTest::cleanup()
{
    stopWindow();
}

void SaveAsTest::text_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("widthAction");
    // The same pages and width for pimlai-print.
    QTest::addColumn<QStringList>("options");

    const int all = int(PrintRangeChoice::AllPages);
    const int range = int(PrintRangeChoice::PageRange);
    // The page numbers count only for a range and are 0 otherwise. Rows with TwoSpaces1 pass no -c
    // option, so they also require that pimlai-print compensates this way by default.
    QTest::newRow("all pages") << all << 0 << 0 << "TwoSpaces1" << QStringList {};
    QTest::newRow("pages 2 to 3") << range << 2 << 3 << "TwoSpaces1" << QStringList { "-p", "2-3" };
    // The report has four pages, so a range of 3 to 9 must come out as pages 3 to 4.
    QTest::newRow("range past the end")
        << range << 3 << 9 << "TwoSpaces1" << QStringList { "-p", "3-4" };
    QTest::newRow("no compensation") << all << 0 << 0 << "None1" << QStringList { "-c", "none" };
}

void SaveAsTest::text()
{
    QFETCH(int, choice);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, widthAction);
    QFETCH(QStringList, options);
    open();
    window_->findChild<QAction*>(widthAction)->trigger();
    answer(
        target("out.txt"), SaveFormat::Text, { static_cast<PrintRangeChoice>(choice), from, to });

    action("Save1")->trigger();

    // The proposal keeps the report's whole name and appends .txt, and it is only a proposal: the
    // file is written under the name from the answer, out.txt.
    QCOMPARE(dialogs_->saveShown->proposedName, target("four.out.txt"));
    QCOMPARE(dialogs_->saveShown->pageCount, 4);
    QVERIFY(dialogs_->informations.isEmpty());
    QVERIFY(dialogs_->errors.isEmpty());
    const QByteArray expected = pimlaiPrintText(report(), options);
    QCOMPARE(readAll(target("out.txt")), expected);
    // The two outputs could agree and both be wrong, so the first page is checked on its own:
    // PAGE1 for all pages, otherwise the page the range starts with.
    QVERIFY(expected.startsWith(choice == int(PrintRangeChoice::AllPages) ? "PAGE1\n"
            : from == 2                                                   ? "PAGE2\n"
                                                                          : "PAGE3\n"));
    // The report ends its lines with CR LF; the saved text has bare line feeds. Every row includes
    // page 3, so the Thai check below applies to each. There the mark takes a byte but no column:
    // X is at byte 5, like Z in the next line, but would be seen at column 4. Compensation widens
    // the gap from two spaces to three and puts X back under Z.
    QVERIFY(!expected.contains('\r'));
    // UTF-8 Thai, repaired or not.
    QVERIFY(QString::fromUtf8(expected).contains(widthAction == "None1"
            ? QStringLiteral("\u0E01\u0E34\u0E02  X")
            : QStringLiteral("\u0E01\u0E34\u0E02   X")));
    QCOMPARE(filesInDir(), QStringList({ "four.out", "out.txt" }));
}

void SaveAsTest::pdf()
{
    open();
    // init() starts the window hidden, but key presses need it shown and active.
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    // Two presses lead from page 1 to page 3. Selection carries no page numbers, so the page has
    // to come from the window's current position.
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    answer(target("out.pdf"), SaveFormat::Pdf, { PrintRangeChoice::Selection, 0, 0 });

    action("Save1")->trigger();

    QVERIFY(dialogs_->informations.isEmpty());
    QCOMPARE(pageMarkers(target("out.pdf")), QStringList { "PAGE3" });
    QCOMPARE(embeddedFonts(target("out.pdf")).size(), 1);
    QVERIFY(embeddedFonts(target("out.pdf")).first().contains(QLatin1String("TlwgTypo")));
    QVERIFY(window_->statusText().contains(QLatin1String("out.pdf")));
    QCOMPARE(filesInDir(), QStringList({ "four.out", "out.pdf" }));
    // pimlai-print -o makes the same document from the same settings.
    QProcess program;
    program.start(QStringLiteral(PIMLAI_PRINT),
        { QStringLiteral("-p"), QStringLiteral("3"), QStringLiteral("-o"), target("cli.pdf"),
            report() });
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    // The files are compared by content, not by bytes: text lines, page size, number of words, and
    // the horizontal position of words on page 3, including X and Z behind the gaps.
    QCOMPARE(pdfLines(target("out.pdf")), pdfLines(target("cli.pdf")));
    QCOMPARE(pdfInfo(target("out.pdf")).pageSize, pdfInfo(target("cli.pdf")).pageSize);
    QCOMPARE(pdfWords(target("out.pdf")).size(), pdfWords(target("cli.pdf")).size());
    for (const QString& word :
        { QStringLiteral("PAGE3"), QStringLiteral("X"), QStringLiteral("Z") })
        QCOMPARE(
            wordX(pdfWords(target("out.pdf")), word), wordX(pdfWords(target("cli.pdf")), word));
}

void SaveAsTest::wholeOrNothing_data()
{
    QTest::addColumn<int>("format");
    // What goes wrong: the report is gone, or the folder of the file is not there.
    QTest::addColumn<bool>("reportGone");
    QTest::newRow("text, report gone") << int(SaveFormat::Text) << true;
    QTest::newRow("text, no such folder") << int(SaveFormat::Text) << false;
    QTest::newRow("PDF, report gone") << int(SaveFormat::Pdf) << true;
    QTest::newRow("PDF, no such folder") << int(SaveFormat::Pdf) << false;
}

void SaveAsTest::wholeOrNothing()
{
    QFETCH(int, format);
    QFETCH(bool, reportGone);
    open();
    const QString old = target("old.txt");
    {
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("what was there before\n");
    }
    const QString name = reportGone ? old : target("no folder/out.txt");
    // Removed only after the window has loaded it, so the failure happens while saving. The target
    // is then the existing old.txt, which must survive; in the other case the target's folder is
    // missing and old.txt is a bystander.
    if (reportGone)
        QVERIFY(QFile::remove(report()));
    answer(name, static_cast<SaveFormat>(format));

    action("Save1")->trigger();

    // A failed save is told once, as an information message and not as an error.
    QCOMPARE(dialogs_->informations.size(), 1);
    QVERIFY(dialogs_->errors.isEmpty());
    QCOMPARE(readAll(old), QByteArray("what was there before\n"));
    // No half-written file and no temporary one left behind.
    const QStringList left
        = reportGone ? QStringList { "old.txt" } : QStringList { "four.out", "old.txt" };
    QCOMPARE(filesInDir(), left);
}

void SaveAsTest::followsLinks()
{
    open();
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("real")));
    const QString real = target("real/saved.txt");
    // The link points to a file that does not exist yet. Saving has to create that file in the
    // other folder and leave the link a link, not replace it with a regular file.
    QVERIFY(QFile::link(real, target("link.txt")));
    answer(target("link.txt"), SaveFormat::Text);

    action("Save1")->trigger();

    QVERIFY(dialogs_->informations.isEmpty());
    QVERIFY(QFileInfo(target("link.txt")).isSymLink());
    QCOMPARE(readAll(real), pimlaiPrintText(report(), {}));
}

void SaveAsTest::refusesTheReportItself_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    for (const int format : { int(SaveFormat::Text), int(SaveFormat::Pdf) }) {
        const char* type = format == int(SaveFormat::Text) ? "text" : "PDF";
        QTest::addRow("%s, the report", type) << format << "four.out";
        QTest::addRow("%s, a link to it", type) << format << "link.out";
        QTest::addRow("%s, a hard link to it", type) << format << "hard.out";
    }
}

void SaveAsTest::refusesTheReportItself()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    open();
    // Both links are made in every row, so the expected listing is the same whichever name is
    // chosen. The hard link has no target path to resolve: only the identity of the file shows
    // that it is the report.
    QVERIFY(QFile::link(report(), target("link.out")));
    QCOMPARE(::link(QFile::encodeName(report()).constData(),
                 QFile::encodeName(target("hard.out")).constData()),
        0);
    const QString status = window_->statusText();
    answer(dir_.filePath(name), static_cast<SaveFormat>(format));

    action("Save1")->trigger();

    // The message names the file as chosen, so for a link it shows the link's name and not the
    // report's.
    QCOMPARE(dialogs_->informations,
        QStringList { QStringLiteral("Cannot write to %1: it is the report itself.")
                          .arg(QDir::toNativeSeparators(dir_.filePath(name))) });
    QCOMPARE(readAll(report()), kFourPages);
    QCOMPARE(filesInDir(), QStringList({ "four.out", "hard.out", "link.out" }));
    QCOMPARE(window_->statusText(), status);
}

void SaveAsTest::keepsModeAndOwner()
{
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    open();
    const QByteArray saved = QFile::encodeName(target("salaries.txt"));
    // The global functions need the leading colons here, since the class has an open() of its own.
    // O_EXCL makes sure that the mode comes from this call and not from an earlier file.
    const int fd = ::open(saved.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::fchown(fd, 1000, 1000), 0);
    ::close(fd);
    answer(target("salaries.txt"), SaveFormat::Text);

    action("Save1")->trigger();

    QVERIFY(dialogs_->informations.isEmpty());
    QCOMPARE(readAll(target("salaries.txt")), pimlaiPrintText(report(), {}));
    struct stat st { };
    QCOMPARE(::stat(saved.constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions. The test runs as root, so a
    // replacement file whose owner was not restored would show user 0 instead of 1000.
    QCOMPARE(st.st_mode & 07777, 0600u);
    QCOMPARE(st.st_uid, 1000u);
    QCOMPARE(st.st_gid, 1000u);
}

void SaveAsTest::cancelledOrNoReport()
{
    // With no report loaded, the action gives its message without showing the dialog. After open()
    // the same action shows it, and the unanswered dialog counts as cancelled: no message and no
    // new file.
    action("Save1")->trigger();
    QCOMPARE(dialogs_->informations, QStringList { "There is no report to save." });
    QVERIFY(!dialogs_->saveShown);

    open();
    dialogs_->informations.clear();
    action("Save1")->trigger();
    QVERIFY(dialogs_->saveShown);
    QVERIFY(dialogs_->informations.isEmpty());
    QCOMPARE(filesInDir(), QStringList { "four.out" });
}

int main(int argc, char** argv)
{
    // The application object has to exist before any window is made. The font substitutes are
    // installed before the tests run, since pdf() expects the TlwgTypo font in its output.
    PimlaiApplication app(argc, argv);
    installThaiFontSubstitutes();
    SaveAsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "save_as_test.moc"
