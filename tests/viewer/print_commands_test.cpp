/*
 * Runs the print, printer set-up, orientation and print font commands from the main window, with
 * dialog answers stored in dialogs_ before each command. The printer in settings_ is switched to
 * PDF output, so a finished job can be recognised by its file and by the status line. Orientation
 * and print font are checked in settings_, where the commands leave their result, and orientation
 * also by the image on its button.
 */
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"
#include "viewer/main_window.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QToolButton>

using pimlai::PrintRangeChoice;
using pimlai::ToolbarImage;

// Lets the enum be a column of test data. The macro specialises a Qt template, so it has to stand
// at global scope, outside the class.
Q_DECLARE_METATYPE(PrintRangeChoice)

class PrintCommandsTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void print_data();
    void print();
    void printWithoutReport_data();
    void printWithoutReport();
    void orientation_data();
    void orientation();
    void printFont_data();
    void printFont();

private:
    // The printer writes a PDF into the test's directory instead of printing.
    QString printToPdf()
    {
        const QString pdf = dir_.filePath("out.pdf");
        // Changes the printer object held by settings_, so it must be called before the print
        // command runs. The returned path is the one expected in the status text.
        settings_->printer().setOutputFormat(QPrinter::PdfFormat);
        settings_->printer().setOutputFileName(pdf);
        return pdf;
    }
    void loadThreePages()
    {
        // The form feeds make three pages. The answer is stored before the click because the click
        // asks for the file at once.
        dialogs_->openAnswer = writeReport(dir_, "three.out", "page one\fpage two\fpage three");
        QTest::mouseClick(button("OpenButton"), Qt::LeftButton);
    }
};

void PrintCommandsTest::init()
{
    startWindow();
}

void PrintCommandsTest::cleanup()
{
    stopWindow();
    // A PDF left by one row would make the cancelled row and printWithoutReport find a file where
    // they expect none.
    QFile::remove(dir_.filePath("out.pdf"));
}

void PrintCommandsTest::print_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<PrintRangeChoice>("choice");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("status");

    // When the job is done the status line says what was printed and where it went (%PDF%).
    QTest::newRow("all pages") << true << PrintRangeChoice::AllPages << 0 << 0
                               << "Printed pages 1 to 3: 3 sheets written to \"%PDF%\"";
    QTest::newRow("page on display") << true << PrintRangeChoice::Selection << 0 << 0
                                     << "Printed pages 2 to 2: 1 sheet written to \"%PDF%\"";
    // Asks for pages 2 to 9 of a three-page report: the end is cut to 3, which leaves pages 2 and
    // 3, two sheets.
    QTest::newRow("range cut to last page")
        << true << PrintRangeChoice::PageRange << 2 << 9
        << "Printed pages 2 to 3: 2 sheets written to \"%PDF%\"";
    QTest::newRow("cancelled") << false << PrintRangeChoice::AllPages << 0 << 0 << "Display page 2";
}

void PrintCommandsTest::print()
{
    QFETCH(bool, accept);
    QFETCH(PrintRangeChoice, choice);
    QFETCH(int, from);
    QFETCH(int, to);
    loadThreePages();
    // F10 moves to page 2, so printing the page on display gives "2 to 2" and cannot be mistaken
    // for the first page.
    QTest::keyClick(window_.get(), Qt::Key_F10);
    const QString pdf = printToPdf();
    // Without a stored answer the dialog counts as cancelled.
    if (accept)
        dialogs_->printAnswer = pimlai::PrintDialogResult { choice, from, to };

    QTest::mouseClick(button("PrintButton"), Qt::LeftButton);

    QVERIFY(dialogs_->printShown.has_value());
    QCOMPARE(dialogs_->printShown->minPage, 1);
    QCOMPARE(dialogs_->printShown->maxPage, 3);
    QCOMPARE(dialogs_->printShown->fromPage, 1);
    QCOMPARE(dialogs_->printShown->toPage, 3);
    QFETCH(QString, status);
    QCOMPARE(window_->statusText(), status.replace(QStringLiteral("%PDF%"), pdf));
    QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join('\n')));
    // size() is 0 for a file that does not exist, so this one comparison covers both outcomes:
    // something written when accepted, nothing when cancelled.
    QCOMPARE(QFileInfo(pdf).size() > 0, accept);
}

void PrintCommandsTest::printWithoutReport_data()
{
    QTest::addColumn<PrintRangeChoice>("choice");
    QTest::addColumn<QString>("error");
    // The page on display is read as a number from an empty page box, hence the integer error. All
    // pages needs no such number and gets as far as the file, which does not exist.
    QTest::newRow("page on display")
        << PrintRangeChoice::Selection << "'' is not a valid integer value";
    QTest::newRow("all pages") << PrintRangeChoice::AllPages << "No such file or directory";
}

void PrintCommandsTest::printWithoutReport()
{
    QFETCH(PrintRangeChoice, choice);
    QFETCH(QString, error);
    // A cancelled Open enables Print without a report to print.
    dialogs_->openAnswer.reset();
    QTest::mouseClick(button("OpenButton"), Qt::LeftButton);
    const QString pdf = printToPdf();
    dialogs_->printAnswer = pimlai::PrintDialogResult { choice, 1, 1 };

    window_->findChild<QAction*>("Print1")->trigger();

    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors.first().contains(error), qPrintable(dialogs_->errors.first()));
    QVERIFY(!QFileInfo::exists(pdf));
    // A job that began and failed says so on the status line too.
    if (choice == PrintRangeChoice::AllPages)
        QCOMPARE(window_->statusText(), "Printing failed: " + dialogs_->errors.first());
}

void PrintCommandsTest::orientation_data()
{
    // Steps are words separated by spaces and carried out from left to right. In "click
    // setup-cancel" the click turns to landscape and the cancelled set-up leaves it so.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("landscape");

    QTest::newRow("button once") << "click" << true;
    QTest::newRow("button twice") << "click click" << false;
    QTest::newRow("set-up picks landscape") << "setup-landscape" << true;
    QTest::newRow("button after set-up landscape") << "setup-landscape click" << false;
    QTest::newRow("set-up cancelled") << "click setup-cancel" << true;
    QTest::newRow("set-up picks portrait") << "click setup-portrait" << false;
}

void PrintCommandsTest::orientation()
{
    QFETCH(QString, steps);
    QFETCH(bool, landscape);
    loadThreePages();
    QCOMPARE(window_->orientationImage(), ToolbarImage::Portrait);
    for (const QString& step : steps.split(' ')) {
        if (step == "click") {
            QTest::mouseClick(button("Orientation"), Qt::LeftButton);
        } else {
            const bool accept = step != "setup-cancel";
            // Hides the fetched column of the same name inside this branch: here it is what the
            // set-up picks, while the checks after the loop use the final orientation expected by
            // the row.
            const bool landscape = step == "setup-landscape";
            // Both flags are captured by value because the stored function outlives this pass of
            // the loop. It changes the printer directly and returns whether OK was pressed.
            dialogs_->printerSetupAnswer = [accept, landscape](QPrinter& printer) {
                if (accept)
                    printer.setPageOrientation(
                        landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
                return accept;
            };
            window_->findChild<QAction*>("PrintSetup")->trigger();
        }
    }
    QCOMPARE(settings_->isLandscape(), landscape);
    QCOMPARE(
        window_->orientationImage(), landscape ? ToolbarImage::Landscape : ToolbarImage::Portrait);
}

void PrintCommandsTest::printFont_data()
{
    QTest::addColumn<bool>("accept");
    // OK pressed on the font the dialog opened on.
    QTest::addColumn<bool>("untouched");
    QTest::newRow("accepted") << true << false;
    QTest::newRow("accepted as it opened") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void PrintCommandsTest::printFont()
{
    QFETCH(bool, accept);
    QFETCH(bool, untouched);
    QFont bold("Tlwg Typewriter", 10);
    bold.setBold(true);
    // "Couria New Thai" is not installed here: the dialog shows its stand-in.
    if (untouched)
        dialogs_->fontAnswer = QFont("Tlwg Typo", 6);
    else if (accept)
        dialogs_->fontAnswer = bold;
    const QFont viewFont = window_->findChild<QWidget*>("RichEdit1")->font();

    // Alt+O opens the menu and P picks the entry, so the access keys are tested as well. The popup
    // may appear only after events have run, hence the retries.
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_P);
    QTRY_VERIFY(dialogs_->fontShown.has_value());

    QCOMPARE(*dialogs_->fontShown, QFont("Tlwg Typo", 6));
    const QFont printFont = settings_->printFont();
    const bool changed = accept && !untouched;
    QCOMPARE(printFont.family(), changed ? "Tlwg Typewriter" : pimlai::kThaiFontFamily);
    QCOMPARE(printFont.pointSize(), changed ? 10 : 6);
    // Bold was set in the answer and is still off here: family and size are taken over, the weight
    // is not.
    QVERIFY(!printFont.bold());
    // The display font is a setting of its own.
    QCOMPARE(window_->findChild<QWidget*>("RichEdit1")->font(), viewFont);
}

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    PrintCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "print_commands_test.moc"
