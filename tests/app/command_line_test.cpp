/*
 * Tests how command-line arguments become a file name, a loaded report, or a request for help, the
 * version or the window. The name and request tests run once for each row of their data tables,
 * while the report test drives a real main window and reads the messages that the fake dialogs
 * record. The request test also depends on the current directory, which it changes and puts back.
 */
#include "tests/support/fake_dialogs.h"
#include "tests/support/write_report.h"

#include "app/command_line.h"
#include "platform/application.h"
#include "printing/print_settings.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void fileName_data();
    void fileName();
    void report();
    void request_data();
    void request();
};

void CommandLineTest::fileName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("name");
    QTest::newRow("none") << QStringList { "pimlai" } << "";
    QTest::newRow("one") << QStringList { "pimlai", "/tmp/a.out" } << "/tmp/a.out";
    // The pieces are joined with nothing between them, so a space at which the shell split the
    // name is lost.
    QTest::newRow("joined") << QStringList { "pimlai", "C:\\My", "Report.txt" }
                            << "C:\\MyReport.txt";
}

void CommandLineTest::fileName()
{
    QFETCH(QStringList, arguments);
    QTEST(pimlai::commandLineFileName(arguments), "name");
}

void CommandLineTest::report()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Declared before the window, so it is destroyed after it and outlasts anything the window
    // does.
    FakeDialogs dialogs;
    pimlai::PrintSettings settings;
    TfmMain window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // As if the shell split "My Report.out" at its space: joined with nothing between, the pieces
    // name the file only when the space was kept inside one of them.
    const QString path
        = writeReport(dir, "My Report.out", "P1 first\r\nP1 last\n\fP2 only\n\fP3 end");
    pimlai::openCommandLineReport(window, { "pimlai", dir.filePath("My"), " Report.out" });
    const auto* view = window.findChild<pimlai::ReportView*>(QStringLiteral("RichEdit1"));
    // The first form feed ends page 1. The carriage return before a line feed is dropped, and the
    // line end just before the form feed adds no empty line.
    QCOMPARE(view->text(), "P1 first\nP1 last");
    // Two form feeds separate three pages.
    QCOMPARE(window.findChild<QLineEdit*>(QStringLiteral("MaxPage"))->text(), "3");
    QCOMPARE(window.statusText(), "Display page 1");
    QVERIFY(window.findChild<QAction*>(QStringLiteral("Print1"))->isEnabled());
    QVERIFY(dialogs.informations.isEmpty());

    // Neither call names a file: the first joins to "MyReport.out", without the space, and the
    // second names the directory itself.
    pimlai::openCommandLineReport(window, { "pimlai", dir.filePath("My"), "Report.out" });
    pimlai::openCommandLineReport(window, { "pimlai", dir.path() });
    QCOMPARE(dialogs.informations,
        QStringList(2, "File name specified in command line parameter not found!"));
    // A failed load leaves the earlier report in place.
    QCOMPARE(window.reportFileName(), path);

    // With the program's name alone there is nothing to look for, so no third message appears.
    pimlai::openCommandLineReport(window, { "pimlai" });
    QCOMPARE(dialogs.informations.size(), 2);
}

void CommandLineTest::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    // True when a file named like the last argument stands in the current directory during the
    // call.
    QTest::addColumn<bool>("fileOfThatName");
    QTest::addColumn<pimlai::CommandLineRequest>("request");
    using R = pimlai::CommandLineRequest;
    QTest::newRow("help") << QStringList { "pimlai", "--help" } << false << R::Help;
    QTest::newRow("version") << QStringList { "pimlai", "--version" } << false << R::Version;
    QTest::newRow("no argument") << QStringList { "pimlai" } << false << R::Window;
    QTest::newRow("report") << QStringList { "pimlai", "a.out" } << false << R::Window;
    // An option counts only as the sole argument; here the two pieces are taken as parts of a file
    // name, as in the next row.
    QTest::newRow("not alone") << QStringList { "pimlai", "--help", "x" } << false << R::Window;
    QTest::newRow("piece of a name")
        << QStringList { "pimlai", "x", "--help" } << false << R::Window;
    QTest::newRow("short form") << QStringList { "pimlai", "-h" } << false << R::Window;
    // An existing file wins over the option, so a report with such a name can still be opened.
    QTest::newRow("file named --help") << QStringList { "pimlai", "--help" } << true << R::Window;
    QTest::newRow("file named --version")
        << QStringList { "pimlai", "--version" } << true << R::Window;
}

void CommandLineTest::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fileOfThatName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The arguments are relative names, so the test moves into its own empty directory, where no
    // stray file can change the result.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    if (fileOfThatName)
        writeReport(dir, arguments.last(), "report\n");
    const pimlai::CommandLineRequest request = pimlai::commandLineRequest(arguments);
    // Put back before QTEST, which returns from the function on a failure and would leave later
    // tests in a directory about to be removed.
    QVERIFY(QDir::setCurrent(before));
    QTEST(request, "request");
}

int main(int argc, char** argv)
{
    // Widgets need an application object, so it is built before any test runs.
    pimlai::PimlaiApplication app(argc, argv);
    CommandLineTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "command_line_test.moc"
