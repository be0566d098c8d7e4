/*
 * Runs the application's start-up steps in-process on a real main window and checks what the user
 * would find: page boxes, command states, fonts, status text and messages. A test first puts a
 * made-up Windows directory behind the registry and sets up dialogs that record messages, then
 * builds print settings, window and host, and passes the host to FormCreate with an argument list.
 * What start-up finds therefore depends on what the test put in that directory, in the options
 * file and on the command line. The options file is shared by the whole run, so tests that depend
 * on it delete it first.
 */
#include "tests/startup/windows_fixture.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_config.h"

#include "app/main_window_host.h"
#include "platform/registry.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "startup/form_create.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace pimlai;

namespace {

// Answers the registry with a Windows directory that holds the font and the printer table, so
// the only messages left are those of the command line.
class WindowsRegistry final : public Registry {
public:
    explicit WindowsRegistry(QString directory)
        : directory_(std::move(directory))
    {
        // Registers this object for the registry lookups made during start-up. The destructor
        // takes it out again, so the object has to live until FormCreate has returned.
        setRegistry(this);
    }
    ~WindowsRegistry() override { setRegistry(nullptr); }
    // A copy would clear the registration when destroyed, while the original was still meant to
    // answer.
    WindowsRegistry(const WindowsRegistry&) = delete;
    WindowsRegistry& operator=(const WindowsRegistry&) = delete;

    // Root and path are ignored, and the key in turn ignores the value name, so whichever entry
    // start-up asks for, the answer is the fixture's directory.
    std::unique_ptr<RegistryKey> openKey(RegistryRoot, const QString&) const override
    {
        return std::make_unique<Key>(directory_);
    }

private:
    class Key final : public RegistryKey {
    public:
        explicit Key(QString value)
            : value_(std::move(value))
        {
        }
        QString readString(const QString&) const override { return value_; }

    private:
        QString value_;
    };
    QString directory_;
};

// Finds the box by its object name at any depth below the window. The name must belong to a
// QLineEdit, because the result is used without a check.
QString boxText(const QWidget& window, const char* name)
{
    return window.findChild<QLineEdit*>(QLatin1String(name))->text();
}

// Print1 and the four toolbar buttons, enabled and disabled together.
bool reportCommandsEnabled(const QWidget& window, bool enabled)
{
    if (window.findChild<QAction*>(QStringLiteral("Print1"))->isEnabled() != enabled)
        return false;
    for (const char* name : { "PrintButton", "Orientation", "PrevButton", "NextButton" }) {
        const auto* button = window.findChild<QToolButton*>(QLatin1String(name));
        // A button that is not found counts as a mismatch, so the result is false whichever state
        // was asked for. The same holds when only some of the buttons have that state.
        if (!button || button->isEnabled() != enabled)
            return false;
    }
    return true;
}

} // namespace

// Qt Test runs the slots in the order declared, and calls a test once for each row of the _data
// slot that bears its name. The first two tests do not clear the options file, so they stay ahead
// of those that write to it.
class MainWindowStartupTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the tests, so the font substitutes are in place before a window picks its
    // fonts.
    void initTestCase() { installThaiFontSubstitutes(); }
    void commandLine_data();
    void commandLine();
    void fontsAfterStart();
    void savedOptions_data();
    void savedOptions();
    void nonsenseOnStatusLine();
    void rejectedOptionsBesideTheReport_data();
    void rejectedOptionsBesideTheReport();
    void printerNoticeShownWhole_data();
    void printerNoticeShownWhole();

private:
    // Lives as long as the test object, so a file written by one test or row is still there for
    // the next unless it is removed.
    TempConfig config_;
};

void MainWindowStartupTest::commandLine_data()
{
    QTest::addColumn<QString>("file");
    // Each argument after the program's name; the first one names a place in the folder.
    QTest::addColumn<QStringList>("arguments");
    // An empty value also stands for "no report open": the test then expects the report commands
    // to be disabled.
    QTest::addColumn<QString>("currentPage");
    QTest::addColumn<QString>("maxPage");
    QTest::addColumn<QStringList>("messages");

    const QStringList notFound { QStringLiteral(
        "File name specified in command line parameter not found!") };
    // The pieces "My" and "Report.txt" are joined with nothing between them and name MyReport.txt.
    // Its text has two form feeds, which makes three pages.
    QTest::newRow("two pieces joined")
        << QStringLiteral("MyReport.txt")
        << QStringList { QStringLiteral("My"), QStringLiteral("Report.txt") } << QStringLiteral("1")
        << QStringLiteral("3") << QStringList {};
    // MyReport.txt is written, but the command line asks for Other.txt in the same folder, so the
    // message appears and both page boxes stay empty.
    QTest::newRow("missing") << QStringLiteral("MyReport.txt")
                             << QStringList { QStringLiteral("Other.txt") } << QString()
                             << QString() << notFound;
    QTest::newRow("no arguments") << QStringLiteral("MyReport.txt") << QStringList {} << QString()
                                  << QString() << QStringList {};
}

void MainWindowStartupTest::commandLine()
{
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(QString, currentPage);
    QFETCH(QString, maxPage);
    QFETCH(QStringList, messages);

    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    QTemporaryDir reports;
    QVERIFY(writeFile(reports.filePath(file), "P1 first\nP1 last\fP2\fP3\n"));
    // Only the first piece gets the folder, as the later ones are appended to it. With no
    // arguments there is no first element to change.
    if (!arguments.isEmpty())
        arguments.first().prepend(reports.path() + QLatin1Char('/'));
    // Added after the folder, because until then the first element has to be the first piece of
    // the file name. FormCreate gets the program's name at index 0, as in argv.
    arguments.prepend(QStringLiteral("pimlai"));
    WindowsRegistry registry(windows.dir.path());
    FakeDialogs dialogs;
    PrintSettings settings;
    TfmMain window(settings);
    MainWindowHost host(window);

    FormCreate(host, arguments);

    // The whole list is compared, so an unexpected extra message fails as well as a missing one.
    QCOMPARE(dialogs.informations, messages);
    QVERIFY(dialogs.errors.isEmpty());
    QCOMPARE(boxText(window, "CurrentPage"), currentPage);
    QCOMPARE(boxText(window, "MaxPage"), maxPage);
    QVERIFY(reportCommandsEnabled(window, !currentPage.isEmpty()));
    // The printer table is patched in every row, including the one whose report is not found: a
    // bad file name must not keep that step from being done.
    QCOMPARE(readAll(windows.table()), patchedTable(kFullTableSize, kPrinterTablePatches));
}

void MainWindowStartupTest::fontsAfterStart()
{
    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    WindowsRegistry registry(windows.dir.path());
    FakeDialogs dialogs;
    PrintSettings settings;
    // Differs in family and size from what is expected below, so the checks can pass only if
    // start-up replaces the print font.
    settings.setPrintFont(QFont(QStringLiteral("Serif"), 12));
    TfmMain window(settings);
    MainWindowHost host(window);

    FormCreate(host, { QStringLiteral("pimlai") });

    QCOMPARE(settings.printFont().family(), kThaiFontFamily);
    QCOMPARE(settings.printFont().pointSize(), 6);
    const auto* fontName = window.findChild<QComboBox*>(QStringLiteral("FontName"));
    QVERIFY(fontName->count() > 0);
    // The controls show the view's font, not their initial texts.
    QCOMPARE(fontName->currentText(), kThaiFontFamily);
    // The display font has its own size, 8, beside the print font's 6.
    QCOMPARE(boxText(window, "FontSize"), QStringLiteral("8"));
    QVERIFY(dialogs.informations.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

void MainWindowStartupTest::savedOptions_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("fontName");
    QTest::addColumn<QString>("fontSize");
    QTest::addColumn<bool>("landscape");
    // In the "nonsense" row DisplayFont is reported although the file has no such key: a size of
    // -3 makes start-up leave both the display font and its size at their defaults.
    QTest::addColumn<QString>("status");

    QTest::newRow("none saved") << QByteArray() << 2 << kThaiFontFamily << QStringLiteral("8")
                                << false << QStringLiteral("Display page 1");
    // Width, display font, size and orientation all differ from the "none saved" row, so an option
    // that was not applied shows up as a default.
    QTest::newRow("saved") << QByteArray(
        "[Options]\nCompensationWidth=1\nDisplayFont=Tlwg Typewriter\n"
        "DisplayFontSize=12\nPrintFont=Tlwg Typo\nPrintFontSize=9\n"
        "Orientation=Landscape\n")
                           << 1 << QStringLiteral("Tlwg Typewriter") << QStringLiteral("12") << true
                           << QStringLiteral("Display page 1");
    // The report on the command line is shown after the options are read; its status text
    // comes first, and the options that were not used stay beside it.
    QTest::newRow("nonsense") << QByteArray("[Options]\nCompensationWidth=7\nDisplayFontSize=-3\n")
                              << 2 << kThaiFontFamily << QStringLiteral("8") << false
                              << QStringLiteral("Display page 1  Saved options left at their "
                                                "defaults: CompensationWidth, DisplayFont, "
                                                "DisplayFontSize");
}

void MainWindowStartupTest::savedOptions()
{
    QFETCH(QByteArray, file);
    QFETCH(int, width);
    QFETCH(QString, fontName);
    QFETCH(QString, fontSize);
    QFETCH(bool, landscape);
    QFETCH(QString, status);
    // Clears what an earlier row or test left. An empty "file" value then means that no options
    // file exists at all.
    QFile::remove(config_.file());
    if (!file.isEmpty())
        QVERIFY(config_.write(file));
    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    WindowsRegistry registry(windows.dir.path());
    QTemporaryDir reports;
    // A field with two marks before a gap of one space: only width 1 moves the next column.
    const QString report = reports.filePath(QStringLiteral("r.out"));
    QVERIFY(writeFile(report, "\xbb\xd5\xe8 X\n"));
    FakeDialogs dialogs;
    PrintSettings settings;
    TfmMain window(settings);
    // As wide as the first window on a 1366 by 768 screen: room for the options beside the page.
    window.resize(1093, 600);
    MainWindowHost host(window);

    FormCreate(host, { QStringLiteral("pimlai"), report });

    QCOMPARE(window.compensationWidth(), width);
    QCOMPARE(window.findChild<QComboBox*>(QStringLiteral("FontName"))->currentText(), fontName);
    QCOMPARE(boxText(window, "FontSize"), fontSize);
    QCOMPARE(settings.isLandscape(), landscape);
    // The toolbar image has to follow the orientation read from the file, not just the setting
    // behind it.
    QCOMPARE(
        window.orientationImage(), landscape ? ToolbarImage::Landscape : ToolbarImage::Portrait);
    QCOMPARE(window.statusText(), status);
    const QString shown
        = window.findChild<pimlai::ReportView*>(QStringLiteral("RichEdit1"))->text();
    // At width 1 the file's single space is shown as three, one more for each of the two marks. At
    // width 2 the text must not end that way.
    QCOMPARE(shown.endsWith(QStringLiteral("   X")), width == 1);
    QVERIFY(dialogs.informations.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

void MainWindowStartupTest::nonsenseOnStatusLine()
{
    QFile::remove(config_.file());
    QVERIFY(config_.write("[Options]\nCompensationWidth=7\n"));
    // Left without font and printer table, so both start-up notices are due in addition to the
    // rejected option.
    WindowsDirectory windows;
    WindowsRegistry registry(windows.dir.path());
    FakeDialogs dialogs;
    PrintSettings settings;
    TfmMain window(settings);
    MainWindowHost host(window);

    FormCreate(host, { QStringLiteral("pimlai") });

    // One line for the options, then what the start-up steps found, all kept.
    QCOMPARE(window.statusText(),
        QStringLiteral("Saved options left at their defaults: CompensationWidth  ")
            + kThaiFontMissingText + QStringLiteral("  ") + kPrinterTableText);
    // Both notices also go out as messages the user can opt out of, the font's before the
    // printer's. The rejected option is not among them.
    QCOMPARE(dialogs.optOutInformations, QStringList({ kThaiFontMissingText, kPrinterTableText }));
}

void MainWindowStartupTest::rejectedOptionsBesideTheReport_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("fits");
    // With 790 pixels the page text and the rejected options fit side by side; with 200 they do
    // not, and the options go to a box.
    QTest::newRow("on the status line") << 790 << true;
    QTest::newRow("in a box") << 200 << false;
}

// Showing the report's first page must not hide which saved options were not used.
void MainWindowStartupTest::rejectedOptionsBesideTheReport()
{
    QFETCH(int, width);
    QFETCH(bool, fits);
    QFile::remove(config_.file());
    QVERIFY(config_.write("[Options]\nCompensationWidth=7\n"));
    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    WindowsRegistry registry(windows.dir.path());
    QTemporaryDir reports;
    const QString report = reports.filePath(QStringLiteral("r.out"));
    // One form feed makes two pages, which gives Next1 a page to move to.
    QVERIFY(writeFile(report, "P1\n\fP2\n"));
    FakeDialogs dialogs;
    PrintSettings settings;
    TfmMain window(settings);
    // Has to come before FormCreate, which chooses between status line and box by the room there
    // is. The window is not shown in this test.
    window.resize(width, 400);
    MainWindowHost host(window);

    FormCreate(host, { QStringLiteral("pimlai"), report });

    const QString rejected
        = QStringLiteral("Saved options left at their defaults: CompensationWidth");
    QCOMPARE(window.statusText(),
        fits ? QStringLiteral("Display page 1  ") + rejected : QStringLiteral("Display page 1"));
    QCOMPARE(dialogs.informations, fits ? QStringList() : QStringList { rejected });
    // Until the next command, which says what it did.
    window.findChild<QAction*>(QStringLiteral("Next1"))->trigger();
    // The command replaces the whole text, so in the wide row the rejected options disappear from
    // the line too.
    QCOMPARE(window.statusText(), QStringLiteral("Display page 2"));
}

void MainWindowStartupTest::printerNoticeShownWhole_data()
{
    QTest::addColumn<int>("width");
    for (const int width : { 560, 700, 800, 900, 1093 })
        QTest::addRow("%d pixels wide", width) << width;
}

// The notice about the text-only printer, beside the page on display, is on the status line
// whole once the window is shown, or in a box: never cut off by the fields beside it.
void MainWindowStartupTest::printerNoticeShownWhole()
{
    QFETCH(int, width);
    // The test before this one leaves a rejected CompensationWidth behind. Its text would compete
    // with the printer notice for room on the status line.
    QFile::remove(config_.file());
    WindowsDirectory windows;
    // The font is present and the printer table is not, so of the two start-up notices only the
    // printer's is due.
    windows.addFont();
    WindowsRegistry registry(windows.dir.path());
    QTemporaryDir reports;
    const QString report = reports.filePath(QStringLiteral("r.out"));
    QVERIFY(writeFile(report, "P1\n\fP2\n"));
    FakeDialogs dialogs;
    PrintSettings settings;
    TfmMain window(settings);
    window.resize(width, 400);
    MainWindowHost host(window);

    FormCreate(host, { QStringLiteral("pimlai"), report });
    window.show();
    // The label's final width is known only after the shown window has been laid out; measuring
    // earlier could compare against a provisional size.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* status = window.findChild<QLabel*>(QStringLiteral("StatusText"));
    QVERIFY(status);
    const bool onStatusLine = window.statusText().contains(kPrinterTableText);
    // The notice must be in exactly one place: this fails if it is in both or in neither.
    QCOMPARE(dialogs.informations.contains(kPrinterTableText), !onStatusLine);
    QVERIFY2(
        status->fontMetrics().horizontalAdvance(status->text()) <= status->contentsRect().width(),
        qPrintable(status->text()));
    // The first window of a run on a 1366 by 768 screen has room for it.
    if (width >= 1093)
        QVERIFY(onStatusLine);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(MainWindowStartupTest)
#include "main_window_startup_test.moc"
