/*
 * Builds a small Thai payroll report, opens it in a viewer window and works the export dialog over
 * it with mouse and key events. The dialog runs modally, so a test hands its steps to
 * withDialog(), which runs them from the fixture's execAnswer hook while the dialog is up;
 * saveAnswer stands in for the file dialog in the same way. Controls are found by object name, and
 * results are read back from the dialog's setup, its preview table, the status lines and the files
 * written. The expected numbers hang on the column widths and row counts in listing(), so a change
 * there shifts boundaries, cell texts and row totals across the tests. Two tests leave the dialog
 * out and check ColumnLayout and PageColumnsView by themselves.
 */
#include "tests/support/report_bytes.h"
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"

#include "export/export_profile.h"
#include "platform/settings_file.h"
#include "report/column_cut.h"
#include "viewer/column_layout.h"
#include "viewer/export_dialog.h"
#include "viewer/export_job.h"
#include "viewer/page_columns_view.h"
#include "viewer/report_view.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <sys/stat.h>

using namespace pimlai;

Q_DECLARE_METATYPE(std::vector<std::int64_t>)

namespace {

// The text padded to `width` characters, as a line printer's report is: each Thai mark takes a
// byte, and the repair pays the columns back at the gap after it.
QString padded(const QString& text, qsizetype width)
{
    // leftJustified() counts characters, marks included. "สมหญิง รักษ์ไทย" has 15 characters,
    // three of them marks, so padding to 22 adds 7 blanks and the field shows only 19 columns wide
    // until the repair gives back three.
    return text.leftJustified(width);
}

// One row of the listing as UTF-8 text. The fields are pointers to string literals, so a Person
// owns nothing.
struct Person {
    const char* code;
    const char* name;
    const char* amount;
    const char* date;
};

// A listing of `pages` pages in code page 874: a title, a branch heading carried by profiles, a
// heading row, a rule and rows of a code, a Thai name, an amount and a Buddhist Era date.
QByteArray listing(int pages, int rowsPerPage = 4)
{
    // The rows cover the forms the number and date columns must read: thousands separators, a
    // trailing minus, an amount in parentheses, and 29 February of a leap year given as 2567. Two
    // of the four names begin with "สม", which the record pattern test counts on.
    static const Person people[] = {
        { "0001", "สมชาย ใจดี", "25,500.00", "29/02/2567" },
        { "0002", "สมหญิง รักษ์ไทย", "1,234.56-", "01/03/2567" },
        { "0003", "วิชัย ศรีสุข", "(310.00)", "15/12/2566" },
        { "0004", "กิตติ์ เลิศล้ำ", "18,900.00", "31/01/2567" },
    };
    QString text;
    // Runs on over page breaks. With four rows to a page each page starts again at 0001, so row 4
    // of the preview, the first from page 2, has the code 0001.
    int n = 0;
    for (int page = 1; page <= pages; ++page) {
        text += padded(QStringLiteral("PAYROLL LISTING"), 40)
            + QStringLiteral("Page %1\n").arg(page);
        // Odd pages get one branch and even pages the other, so a carried heading that failed to
        // change at a page break would show up in the rows of page 2.
        text += QStringLiteral("สาขา: %1\n").arg(page % 2 ? "กรุงเทพ" : "เชียงใหม่");
        // The widths 7, 22 and 12 set where fields start: code at column 1, name at 8, amount at
        // 30 and date at 42, the date ending at 51. Profiles written by the tests and the boundary
        // lists they expect use these same positions.
        text += padded(QStringLiteral("CODE"), 7) + padded(QStringLiteral("NAME"), 22)
            + padded(QStringLiteral("AMOUNT"), 12) + QStringLiteral("DATE\n");
        text += QString(50, '-') + '\n';
        for (int r = 0; r < rowsPerPage; ++r, ++n) {
            const Person& p = people[n % 4];
            text += padded(QString::fromUtf8(p.code), 7) + padded(QString::fromUtf8(p.name), 22)
                + padded(QString::fromUtf8(p.amount), 12) + QString::fromUtf8(p.date) + '\n';
        }
        // The form feed separates pages rather than ending them, so three pages have two feeds and
        // no empty fourth page follows.
        if (page < pages)
            text += '\f';
    }
    return cp874Bytes(text);
}

} // namespace

// The Export to Spreadsheet dialog driven as a user drives it: boundaries by mouse and keys,
// columns renamed and retyped, a bad pattern, profiles, and exports finished and cancelled.
class ExportDialogTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each row of a test
    // with data, so no test sees the window or report of the one before.
    void init();
    void cleanup();

    // Qt Test doesn't run a slot ending in _data as a test: it calls it for the rows of the test
    // with the same name.
    void layoutEdits_data();
    void layoutEdits();
    void opensOnThePageOnDisplay();
    void boundariesByMouse();
    void boundariesByKeys();
    void renameAndRetypeColumns();
    void badPatternDisablesExport();
    void carriedHeading();
    void csvEqualsCommandLineAndProfileChosenByMatch();
    void profileCompensationAsCommandLine();
    void badProfilesArePassedOver();
    void xlsxAndFailure();
    void cancelLeavesNoFileAndKeepsOld();
    void savedProfileReadsBack();
    void caretPositionInDisplayColumns();
    void pageScrollBarsFromTheFirstFrame_data();
    void pageScrollBarsFromTheFirstFrame();

private:
    // Opens the dialog with Ctrl+E and runs work on it while it is shown.
    void withDialog(const std::function<void(ExportDialog&)>& work);
    // Exports as Export... does, the file dialog answering path and format, and waits for the end.
    void exportTo(ExportDialog& dialog, const QString& path, SaveFormat format);
    static QTableWidget* table(ExportDialog& dialog)
    {
        return dialog.findChild<QTableWidget*>(QStringLiteral("Preview"));
    }
    // Column names in the order of the setup, to compare whole lists at once. Carried headings
    // aren't among them, as they are kept in a separate list of the setup.
    static std::vector<std::string> names(const ExportDialog& dialog)
    {
        std::vector<std::string> names;
        for (const ColumnRange& column : dialog.setup().columns)
            names.push_back(column.name);
        return names;
    }
    // Runs the command line program and returns an empty string on success or its error output on
    // failure, so comparing with QString() puts the program's message in the test log.
    QString runPimlaiPrint(const QStringList& arguments);
    void writeProfile(const QString& name, const QByteArray& text);

    // Path of the three-page listing that init() writes and opens. The tests that compare with the
    // command line pass it to pimlai-print, so both read the same file.
    QString report_;
};

void ExportDialogTest::init()
{
    startWindow();
    // Three pages of four rows make the 12 rows that the preview and export checks expect.
    report_ = writeReport(dir_, QStringLiteral("payroll.out"), listing(3));
    open(report_);
    // A profile left by an earlier test could fit this report by its match= and be chosen, which
    // would replace the columns found from the page. The folder goes too, so writeProfile() has to
    // make it again.
    QDir(exportProfileFolder()).removeRecursively();
}

void ExportDialogTest::cleanup()
{
    stopWindow();
}

void ExportDialogTest::withDialog(const std::function<void(ExportDialog&)>& work)
{
    // Set when the export dialog reaches the hook. Without it a shortcut that opened nothing would
    // let the test pass with none of its checks run.
    bool shown = false;
    dialogs_->execAnswer = [&](QDialog& dialog) {
        if (auto* exportDialog = qobject_cast<ExportDialog*>(&dialog)) {
            shown = true;
            exportDialog->activateWindow();
            // QVERIFY and QTRY_VERIFY leave by a plain return, which wouldn't compile in a lambda
            // that returns int, so they sit in a void lambda of their own. A failure there is
            // recorded but leaves just the inner lambda, and work still runs.
            [&] {
                QVERIFY(QTest::qWaitForWindowActive(exportDialog));
                // The columns are found on a background task; the page is there at once.
                QTRY_VERIFY(!exportDialog->findingColumns());
            }();
            work(*exportDialog);
        }
        // The answer that ends the dialog once work is done. A dialog of another class is turned
        // down the same way without work being called.
        return int(QDialog::Rejected);
    };
    // The key click returns after the dialog has been answered, so when withDialog() returns the
    // steps in work are over and the caller can look at the main window and the files.
    QTest::keyClick(window_.get(), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(shown);
}

void ExportDialogTest::exportTo(ExportDialog& dialog, const QString& path, SaveFormat format)
{
    // The answer has to be in place before the click, since the button asks for the path at once.
    // The empty braces leave the page range at its default, with which the 12 rows of the report
    // are exported.
    dialogs_->saveAnswer = SaveDialogResult { path, format, {} };
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("Export"));
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The export goes on after the click returns. QTRY_VERIFY keeps the event loop running while
    // it waits, so the dialog can hear of the end and set its status text before the caller reads
    // it.
    QTRY_VERIFY(!dialog.exporting());
}

QString ExportDialogTest::runPimlaiPrint(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(PIMLAI_PRINT), arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("did not finish");
    return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAllStandardError());
}

void ExportDialogTest::writeProfile(const QString& name, const QByteArray& text)
{
    // init() removes the profile folder, so it is made again here. mkpath() also succeeds when the
    // folder exists, which lets a test write several profiles.
    QVERIFY(QDir().mkpath(exportProfileFolder()));
    QFile file(QDir(exportProfileFolder()).filePath(name + ".ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
}

// Boundaries are counted from 0 at the left edge of the first column, and adjoining columns share
// one. "a:1-5,b:9-12" has boundaries after columns 0, 5, 8 and 12, so "remove 2" takes away the
// one after 8 and b grows over the gap to 6-12.
void ExportDialogTest::layoutEdits_data()
{
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("expected");
    const QString two = QStringLiteral("a:1-5:number,b:9-12");
    QTest::newRow("kept as given") << two << ""
                                   << "a:1-5:number,b:9-12:text";
    QTest::newRow("split a column") << two << "add 3"
                                    << "a:1-3:number,Column 3:4-5:text,b:9-12:text";
    // A boundary inside the gap 6-8 gives neither side a column, so the columns stay as they were.
    QTest::newRow("split a gap") << two << "add 7"
                                 << "a:1-5:number,b:9-12:text";
    QTest::newRow("add past the last") << two << "add 20"
                                       << "a:1-5:number,b:9-12:text,Column 3:13-20:text";
    // The column a:4-5 starts at the boundary after 3. A boundary after 1 makes a new column of
    // 2-3, while column 1 stays outside the layout.
    QTest::newRow("add before the first") << QStringLiteral("a:4-5") << "add 1"
                                          << "Column 2:2-3:text,a:4-5:text";
    QTest::newRow("remove into the gap") << two << "remove 2"
                                         << "a:1-5:number,b:6-12:text";
    // With no gap between them the two columns become one, which keeps the name and type of the
    // left one; the date type of b is lost.
    QTest::newRow("remove between columns") << QStringLiteral("a:1-5,b:6-9:date") << "remove 1"
                                            << "a:1-9:text";
    QTest::newRow("remove the first") << two << "remove 0"
                                      << "b:9-12:text";
    QTest::newRow("remove the last") << two << "remove 3"
                                     << "a:1-5:number";
    // A move is held at least one column from the next boundary: the boundary after 5, sent to 99,
    // stops at 7 because the next lies after 8.
    QTest::newRow("move, kept between neighbours") << two << "move 1 99"
                                                   << "a:1-7:number,b:9-12:text";
    QTest::newRow("move the first below 0") << two << "move 0 -4"
                                            << "a:1-5:number,b:9-12:text";
}

void ExportDialogTest::layoutEdits()
{
    QFETCH(QString, columns);
    QFETCH(QString, edit);
    QFETCH(QString, expected);
    std::string error;
    // The parse result is dereferenced unchecked, so the column lists in the data rows must be
    // valid.
    ColumnLayout layout(*parseColumnRanges(columns.toStdString(), error));
    // Splitting an empty edit gives one empty word, so words[0] exists and no branch is taken: the
    // row "kept as given" checks the layout as parsed.
    const QStringList words = edit.split(' ');
    if (words[0] == "add")
        layout.add(words[1].toInt());
    else if (words[0] == "remove")
        layout.remove(static_cast<std::size_t>(words[1].toInt()));
    else if (words[0] == "move")
        layout.move(static_cast<std::size_t>(words[1].toInt()), words[2].toInt());
    QStringList got;
    for (const ColumnRange& c : layout.columns())
        got << QStringLiteral("%1:%2-%3:%4")
                   .arg(QString::fromStdString(c.name))
                   .arg(c.first)
                   .arg(c.last)
                   .arg(columnTypeName(c.type));
    QCOMPARE(got.join(','), expected);
}

void ExportDialogTest::opensOnThePageOnDisplay()
{
    QCOMPARE(action("Export1")->text(), QStringLiteral("Expor&t to Spreadsheet..."));
    QVERIFY(button("ExportButton")->isEnabled());
    // The page is turned before the dialog opens, since what is tested is that the dialog starts
    // on the page the window shows.
    action("Next1")->trigger();
    withDialog([&](ExportDialog& dialog) {
        QCOMPARE(dialog.page(), 2);
        QCOMPARE(names(dialog), (std::vector<std::string> { "CODE", "NAME", "AMOUNT", "DATE" }));
        QCOMPARE(dialog.setup().columns[2].type, ColumnType::Number);
        QCOMPARE(dialog.setup().columns[3].type, ColumnType::Date);
        QTableWidget* preview = table(dialog);
        // The preview takes rows from the whole report and not just page 2: three pages of four
        // rows, with titles, headings and rules left out.
        QCOMPARE(preview->rowCount(), 12);
        QCOMPARE(preview->columnCount(), 4);
        QCOMPARE(preview->horizontalHeaderItem(2)->text(), QStringLiteral("AMOUNT\nNumber"));
        QCOMPARE(preview->item(1, 1)->text(), QStringLiteral("สมหญิง รักษ์ไทย"));
        // Cells show the value as read by the column's type. The report's "1,234.56-" becomes
        // -1234.56, and below, 29/02/2567 becomes 2024-02-29, as the Buddhist Era runs 543 years
        // ahead.
        QCOMPARE(preview->item(1, 2)->text(), QStringLiteral("-1234.56"));
        QCOMPARE(preview->item(0, 3)->text(), QStringLiteral("2024-02-29"));
        // Page turns inside the dialog.
        QTest::mouseClick(dialog.findChild<QPushButton*>("NextPage"), Qt::LeftButton);
        QCOMPARE(dialog.page(), 3);
        QVERIFY(!dialog.findChild<QPushButton*>("NextPage")->isEnabled());
        QCOMPARE(dialog.findChild<QLabel*>("PageShown")->text(), QStringLiteral("Page 3 of 3"));
        // Every control can be told by a screen reader.
        for (const char* name : { "Profile", "PageColumns", "RecordLines", "Preview" })
            QVERIFY2(!dialog.findChild<QWidget*>(name)->accessibleName().isEmpty(), name);
    });
}

void ExportDialogTest::boundariesByMouse()
{
    withDialog([&](ExportDialog& dialog) {
        PageColumnsView& view = dialog.pageView();
        QWidget* area = view.viewport();
        const std::vector<std::int64_t> before = view.layout().boundaries();
        // Each column adds the position before it and its last position. NAME starts at 8, and its
        // widest entry, 15 characters less three marks, takes 12 columns, hence 7 and 19; 19 to 29
        // is the gap before AMOUNT.
        QCOMPARE(before, (std::vector<std::int64_t> { 0, 4, 7, 19, 29, 38, 41, 51 }));
        const int rulerY = view.rulerHeight() / 2;

        // A click on the ruler inside NAME splits it after column 15.
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(view.boundaryX(15), rulerY));
        QCOMPARE(view.layout().boundaries(),
            (std::vector<std::int64_t> { 0, 4, 7, 15, 19, 29, 38, 41, 51 }));
        QCOMPARE(view.announcement(), QStringLiteral("Boundary added after column 15"));
        QCOMPARE(table(dialog)->columnCount(), 5);
        // In the first row "สมชาย ใจดี" starts at column 8, so column 15 holds "จ". The new column
        // starts at 16 with "ดี", its mark staying with the letter.
        QCOMPARE(table(dialog)->item(0, 2)->text(), QStringLiteral("ดี"));

        // Dragged over the page, it moves to column 18.
        const QPoint from(view.boundaryX(15), view.lineY(5) + 2);
        QTest::mousePress(area, Qt::LeftButton, {}, from);
        // A move during a drag has no button as its cause but reports the left one as held. The
        // event is built by hand to say just that, between the press and the release.
        QMouseEvent move(QEvent::MouseMove, QPointF(view.boundaryX(18), from.y()),
            area->mapToGlobal(QPointF(view.boundaryX(18), from.y())), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(view.boundaryX(18), from.y()));
        QCOMPARE(view.layout().boundaries(),
            (std::vector<std::int64_t> { 0, 4, 7, 18, 19, 29, 38, 41, 51 }));
        QCOMPARE(view.announcement(), QStringLiteral("Boundary moved to after column 18"));

        // A double-click takes it away again.
        QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(view.boundaryX(18), rulerY));
        QCOMPARE(view.layout().boundaries(), before);
        QCOMPARE(view.announcement(), QStringLiteral("Boundary after column 18 removed"));
        QCOMPARE(table(dialog)->columnCount(), 4);
    });
}

void ExportDialogTest::boundariesByKeys()
{
    withDialog([&](ExportDialog& dialog) {
        PageColumnsView& view = dialog.pageView();
        view.setFocus();
        // The caret on a row, at column 13; Insert puts a boundary before it.
        QTest::mouseClick(
            view.viewport(), Qt::LeftButton, {}, QPoint(view.boundaryX(12) + 2, view.lineY(5) + 2));
        QCOMPARE(view.caretColumn(), 13);
        // A screen reader reads the page as text, from the caret: after "0002   สมหญิง" (a
        // mark among its letters) comes the blank of column 13.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(accessible && accessible->textInterface());
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Page and column boundaries"));
        QAccessibleTextInterface* text = accessible->textInterface();
        const int caret = text->cursorPosition();
        // Text offsets count marks and columns don't. Before the caret stand 7 characters of code
        // and blanks and 6 of "สมหญิง", so its offset in the line is 13, though 12 columns lie
        // before it. Six characters back and two on gives the word, the blank and the next letter.
        QCOMPARE(text->text(caret - 6, caret + 2), QStringLiteral("สมหญิง ร"));
        QVERIFY(text->text(0, text->characterCount()).startsWith("PAYROLL LISTING"));
        QTest::keyClick(&view, Qt::Key_Insert);
        QCOMPARE(view.layout().boundaries(),
            (std::vector<std::int64_t> { 0, 4, 7, 12, 19, 29, 38, 41, 51 }));
        QCOMPARE(view.announcement(), QStringLiteral("Boundary added after column 12"));
        // The new boundary is picked at once, so the arrow keys that follow move it. It is at
        // index 3 of 0, 4, 7, 12.
        QCOMPARE(view.focusedBoundary(), std::optional<std::size_t>(3));

        // Right moves the boundary picked; it stops short of its neighbour.
        QTest::keyClick(&view, Qt::Key_Right);
        QCOMPARE(view.layout().boundaries()[3], 13);
        QCOMPARE(view.announcement(), QStringLiteral("Boundary moved to after column 13"));
        QTest::keyClick(&view, Qt::Key_Right);
        // The second Right takes the boundary from 13 to 14, so the column after it starts at 15.
        QCOMPARE(dialog.setup().columns[2].first, 15);

        // Ctrl+Left picks the one before; Delete removes it, NAME going into CODE.
        QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(view.focusedBoundary(), std::optional<std::size_t>(2));
        QCOMPARE(view.announcement(), QStringLiteral("Boundary after column 7"));
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(view.layout().boundaries(),
            (std::vector<std::int64_t> { 0, 4, 14, 19, 29, 38, 41, 51 }));
        QCOMPARE(view.announcement(), QStringLiteral("Boundary after column 7 removed"));
        // The boundary after 7 parted the blank columns 5-7 from NAME at 8-14. With it gone the
        // second column runs from 5 to 14, while CODE keeps 1-4.
        QCOMPARE(dialog.setup().columns[1].first, 5);
        // Columns 5 to 14 of the first row hold three blanks, "สมชาย", a blank and "ใ"; the cell
        // shows them without the leading blanks.
        QCOMPARE(table(dialog)->item(0, 1)->text(), QStringLiteral("สมชาย ใ"));

        // Escape lets the boundary go: the arrows move the caret, said as a line and column.
        QTest::keyClick(&view, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_Escape);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.announcement(), QStringLiteral("Line 7, Column 13"));
    });
}

void ExportDialogTest::renameAndRetypeColumns()
{
    withDialog([&](ExportDialog& dialog) {
        QHeaderView* header = table(dialog)->horizontalHeader();
        // Clicks a header section and waits for its menu. The wait sits in a void lambda because
        // QTRY_VERIFY can't return from one that gives back a QMenu*; on failure the caller gets
        // null or a menu not shown.
        const auto openMenu = [&](int section) -> QMenu* {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
            QMenu* menu = nullptr;
            [&] {
                QTRY_VERIFY((menu = dialog.findChild<QMenu*>("ColumnMenu")) && menu->isVisible());
            }();
            return menu;
        };
        // NAME as a number: none of its cells reads as one, and each is counted and marked.
        QMenu* menu = openMenu(1);
        QVERIFY(menu);
        menu->close();
        // The action is triggered directly after the menu is closed, so the menu object must
        // outlive close().
        menu->findChild<QAction*>("number")->trigger();
        QCOMPARE(dialog.setup().columns[1].type, ColumnType::Number);
        QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(),
            QStringLiteral("NAME\nNumber"));
        QVERIFY2(dialog.findChild<QLabel*>("PreviewNote")->text().contains("12 cell(s)"),
            qPrintable(dialog.findChild<QLabel*>("PreviewNote")->text()));
        QVERIFY(table(dialog)->item(0, 1)->background().color() != QColor(Qt::white));

        // Renamed in the header: typed over and Enter.
        menu = openMenu(0);
        QVERIFY(menu);
        menu->close();
        menu->findChild<QAction*>("RenameColumn")->trigger();
        // As a window manager gives the dialog back the focus the menu had.
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The editor belongs to the header and may be deleted when Enter ends the edit. QPointer
        // then turns null instead of dangling.
        QPointer<QLineEdit> editor;
        QTRY_VERIFY((editor = header->findChild<QLineEdit*>("ColumnName")) && editor->hasFocus());
        // The old name has to be selected when the editor opens, as the typed text must replace
        // CODE and not be added to it.
        QTest::keyClicks(editor, "Employee");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(names(dialog)[0], "Employee");
        QCOMPARE(table(dialog)->horizontalHeaderItem(0)->text(), QStringLiteral("Employee\nText"));

        // A name another column has is refused.
        dialog.renameColumn(1, QStringLiteral("Employee"));
        QCOMPARE(names(dialog)[1], "NAME");
        QVERIFY(!dialog.statusText().isEmpty());
    });
}

void ExportDialogTest::badPatternDisablesExport()
{
    withDialog([&](ExportDialog& dialog) {
        auto* records = dialog.findChild<QLineEdit*>("RecordLines");
        auto* error = dialog.findChild<QLabel*>("RecordLinesError");
        auto* exportButton = dialog.findChild<QPushButton*>("Export");
        QVERIFY(exportButton->isEnabled());
        records->setFocus();
        // Typed key by key, the pattern stops with its group still open, which is the state the
        // error label and the disabled button are checked in. The next keys close the group.
        QTest::keyClicks(records, "^(\\d{4}");
        QVERIFY2(error->text().contains("missing closing parenthesis"), qPrintable(error->text()));
        QVERIFY(records->styleSheet().contains("color"));
        QVERIFY(!exportButton->isEnabled());
        QTest::keyClicks(records, ")\\s+");
        // keyClicks() turns characters into Latin-1, which has no Thai, so these two letters are
        // sent as the text of one key event.
        QKeyEvent thai(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("สม"));
        QApplication::sendEvent(records, &thai);
        QVERIFY(error->text().isEmpty());
        QVERIFY(exportButton->isEnabled());
        // Only the rows whose name starts with สม.
        QCOMPARE(table(dialog)->rowCount(), 6);
    });
}

// A heading picked on the page (its line, and the caret where its part starts) and named goes
// to every row below it; its header's menu takes it away.
void ExportDialogTest::carriedHeading()
{
    withDialog([&](ExportDialog& dialog) {
        PageColumnsView& view = dialog.pageView();
        // "สาขา: " takes six columns; the branch starts at column 7 of line 2.
        QTest::mouseClick(
            view.viewport(), Qt::LeftButton, {}, QPoint(view.boundaryX(6) + 2, view.lineY(1) + 2));
        QString proposed;
        dialogs_->execAnswer = [&](QDialog& ask) {
            if (ask.objectName() != "CarryDialog")
                return int(QDialog::Rejected);
            proposed = ask.findChild<QLineEdit*>("CarryPattern")->text();
            ask.findChild<QLineEdit*>("CarryName")->setText("branch");
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(dialog.findChild<QPushButton*>("CarryLine"), Qt::LeftButton);
        // The label is kept as literal text and what follows it is the group that gets carried.
        // The lazy .+? leaves blanks at the end of the line to \s*$, so they don't become part of
        // the branch.
        QCOMPARE(proposed, QStringLiteral("^\\s*สาขา:\\s*(.+?)\\s*$"));
        QTableWidget* preview = table(dialog);
        QCOMPARE(preview->columnCount(), 5);
        QCOMPARE(preview->horizontalHeaderItem(0)->text(), QStringLiteral("branch\nCarried"));
        QCOMPARE(preview->item(0, 0)->text(), QStringLiteral("กรุงเทพ"));
        // Row 4 is the first from page 2, where the heading changes. The carried column stands in
        // front, so the code moves to column 1.
        QCOMPARE(preview->item(4, 0)->text(), QStringLiteral("เชียงใหม่"));
        QCOMPARE(preview->item(4, 1)->text(), QStringLiteral("0001"));

        QHeaderView* header = preview->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = dialog.findChild<QMenu*>("ColumnMenu")) && menu->isVisible());
        menu->close();
        menu->findChild<QAction*>("RemoveCarry")->trigger();
        QVERIFY(dialog.setup().carried.empty());
        QCOMPARE(preview->columnCount(), 4);
    });
}

void ExportDialogTest::csvEqualsCommandLineAndProfileChosenByMatch()
{
    // This profile comes first by name but its match= doesn't fit the report, so a dialog that
    // took the first profile would fail here.
    writeProfile(QStringLiteral("another"), "match=^INVOICES\ncolumns=x:1-3\n");
    writeProfile(QStringLiteral("payroll"),
        "match=^PAYROLL LISTING\n"
        "columns=code:1-4:text,name:8-28,amount:30-40:number,date:42-51:date\n"
        "records=\"^\\d{4} \"\n"
        "carry.branch=^สาขา: (.+)$\n");
    const QString cli = dir_.filePath("cli.csv");
    QCOMPARE(runPimlaiPrint({ "--export", cli, "--profile", "payroll", report_ }), QString());
    const QString window = dir_.filePath("window.csv");
    withDialog([&](ExportDialog& dialog) {
        QCOMPARE(dialog.statusText(),
            QStringLiteral("Profile \"payroll\" was chosen: its match= fits this report."));
        QCOMPARE(names(dialog), (std::vector<std::string> { "code", "name", "amount", "date" }));
        QCOMPARE(table(dialog)->horizontalHeaderItem(0)->text(), QStringLiteral("branch\nCarried"));
        QCOMPARE(table(dialog)->item(4, 0)->text(), QStringLiteral("เชียงใหม่"));
        exportTo(dialog, window, SaveFormat::Csv);
        QCOMPARE(dialog.statusText(), QStringLiteral("Exported 12 rows to %1").arg(window));
    });
    QCOMPARE(window_->statusText(), QStringLiteral("Exported 12 rows to %1").arg(window));
    QFile a(cli), b(window);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray expected = a.readAll();
    // Guards the comparison below: two files equal but both lacking the carried branch would
    // otherwise pass.
    QVERIFY(expected.contains("เชียงใหม่,0001"));
    QCOMPARE(b.readAll(), expected);
}

// Saved profiles that are no files (a link to a device, a FIFO) or are bad are passed over and
// named on the status line; the dialog still opens at once and chooses the one that fits.
void ExportDialogTest::badProfilesArePassedOver()
{
    writeProfile(QStringLiteral("b-quote"), "records=\"^\\d{4}\n");
    writeProfile(QStringLiteral("payroll"), "match=^PAYROLL LISTING\n");
    const QDir folder(exportProfileFolder());
    // Reading /dev/zero never reaches an end, and opening a FIFO for reading blocks until
    // something writes to it. Either would hang the dialog if it were read like a plain file.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.filePath("a-zero.ini")));
    QCOMPARE(::mkfifo(QFile::encodeName(folder.filePath("a-fifo.ini")).constData(), 0600), 0);
    withDialog([&](ExportDialog& dialog) {
        QCOMPARE(dialog.statusText(),
            QStringLiteral("Profile \"payroll\" was chosen: its match= fits this report. Passed "
                           "over, as they cannot be read or are bad: a-fifo.ini, a-zero.ini, "
                           "b-quote.ini."));
        QCOMPARE(dialog.findChild<QComboBox*>("Profile")->currentText(), QStringLiteral("payroll"));
    });
}

// A profile's compensation= reads the report as pimlai-print reads it with that profile, whatever
// the window's Compensation menu says.
void ExportDialogTest::profileCompensationAsCommandLine()
{
    writeProfile(QStringLiteral("flat"),
        "match=^PAYROLL\n"
        "compensation=none\n"
        "columns=code:1-4:text,name:8-28,amount:30-40:number,date:42-51:date\n"
        "records=^\\d{4}\n");
    const QString cli = dir_.filePath("cli.csv");
    const QString twoSpaces = dir_.filePath("two.csv");
    QCOMPARE(runPimlaiPrint({ "--export", cli, "--profile", "flat", report_ }), QString());
    // The third export uses the same profile with another compensation. It must differ from the
    // first, or the equality checked at the end would say nothing about compensation.
    QCOMPARE(runPimlaiPrint({ "--export", twoSpaces, "--profile", "flat", "-c", "2", report_ }),
        QString());
    const QString window = dir_.filePath("window.csv");
    withDialog([&](ExportDialog& dialog) {
        QVERIFY(dialog.statusText().startsWith("Profile \"flat\" was chosen"));
        exportTo(dialog, window, SaveFormat::Csv);
    });
    QFile a(cli), b(window), c(twoSpaces);
    QVERIFY(
        a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    const QByteArray expected = a.readAll();
    // With none, the blanks taken by marks aren't given back. In row 0002 the three marks of the
    // name bring the amount forward from column 30 to 27, so the fixed range 8-28 cuts into it.
    QVERIFY(expected != c.readAll());
    QCOMPARE(b.readAll(), expected);
}

void ExportDialogTest::xlsxAndFailure()
{
    withDialog([&](ExportDialog& dialog) {
        // The report's name with the type's extension, in its folder, is offered.
        const QString xlsx = dir_.filePath("payroll.xlsx");
        // Pages 2 to 3 hold 8 of the 12 rows, so the count in the status text shows that the range
        // was kept.
        dialogs_->saveAnswer
            = SaveDialogResult { xlsx, SaveFormat::Xlsx, { PrintRangeChoice::PageRange, 2, 3 } };
        QTest::mouseClick(dialog.findChild<QPushButton*>("Export"), Qt::LeftButton);
        QCOMPARE(dialogs_->saveShown->proposedName, xlsx);
        QCOMPARE(dialogs_->saveShown->formats, (std::vector { SaveFormat::Xlsx, SaveFormat::Csv }));
        QTRY_VERIFY(!dialog.exporting());
        QCOMPARE(dialog.statusText(), QStringLiteral("Exported 8 rows to %1").arg(xlsx));
        QFile written(xlsx);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // An .xlsx file is a ZIP archive, and those begin with the letters PK.
        QCOMPARE(written.read(2), QByteArray("PK"));

        // NAME as a date: the cells kept as text are counted.
        dialog.setColumnType(1, ColumnType::Date);
        exportTo(dialog, dir_.filePath("dates.csv"), SaveFormat::Csv);
        QCOMPARE(dialog.statusText(),
            QStringLiteral("Exported 12 rows to %1; 12 cell(s) did not read as their type and "
                           "were kept as text")
                .arg(dir_.filePath("dates.csv")));

        // A folder that is not there: a box says why, and nothing is written.
        exportTo(dialog, dir_.filePath("no/such/folder.csv"), SaveFormat::Csv);
        QCOMPARE(dialogs_->informations.size(), 1);
        QVERIFY(dialog.statusText().startsWith("Export failed"));
    });
}

void ExportDialogTest::cancelLeavesNoFileAndKeepsOld()
{
    // Enough rows that the export is still under way when Cancel is pressed.
    const QString big = writeReport(dir_, QStringLiteral("big.out"), listing(2000, 200));
    open(big);
    QDir folder(dir_.filePath("out"));
    QVERIFY(folder.mkpath("."));
    const QString target = folder.filePath("big.csv");
    QFile old(target);
    // An earlier export at the same path. Its three bytes must survive the cancel, which shows
    // that the target isn't touched until an export is complete.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    withDialog([&](ExportDialog& dialog) {
        dialogs_->saveAnswer = SaveDialogResult { target, SaveFormat::Csv, {} };
        QTest::mouseClick(dialog.findChild<QPushButton*>("Export"), Qt::LeftButton);
        auto* progress = dialog.findChild<QProgressBar*>("ExportProgress");
        QVERIFY(progress->isVisible());
        // Cancelling before any progress would test little, so this waits until the export has
        // visibly moved on.
        QTRY_VERIFY(progress->value() >= 2);
        QTest::mouseClick(dialog.findChild<QPushButton*>("CancelExport"), Qt::LeftButton);
        // Checked without waiting: the export must already be over when the click on Cancel
        // returns.
        QVERIFY(!dialog.exporting());
        QCOMPARE(dialog.statusText(), QStringLiteral("Export cancelled; nothing was written."));
        QVERIFY(!progress->isVisible());
    });
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left beside the target under a dot name
    // would be found.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { "big.csv" });

    // Stopped on its own thread's terms too: a stop heard part way through writes nothing.
    ExportRequest request;
    request.report = std::make_shared<const OpenReport>(window_->openReport());
    request.source.inUse = request.report->inUse;
    std::string error;
    request.setup.columns = *parseColumnRanges("code:1-4", error);
    request.setup.records = "^\\d{4}";
    request.target = folder.filePath("stopped.csv").toStdString();
    request.format = SaveFormat::Csv;
    int asked = 0;
    // Runs the export on this thread without the dialog. The callback is asked again and again
    // whether to stop and says yes from the 5,001st time, well inside a report of 400,000 rows.
    const ExportOutcome outcome = runExport(request, [&] { return ++asked > 5000; });
    QVERIFY(outcome.cancelled);
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList { "big.csv" });
}

void ExportDialogTest::savedProfileReadsBack()
{
    withDialog([&](ExportDialog& dialog) {
        PageColumnsView& view = dialog.pageView();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
            QPoint(view.boundaryX(15), view.rulerHeight() / 2));
        auto* records = dialog.findChild<QLineEdit*>("RecordLines");
        // The pattern ends in a blank, which must come through saving and reading; a profile that
        // trimmed its values would fail the check on records below.
        QTest::keyClicks(records, "^\\d{4} ");
        // Answers the dialog that Save Profile opens. The check of the proposed match is in a void
        // lambda because this one returns int.
        dialogs_->execAnswer = [&](QDialog& ask) {
            if (ask.objectName() != "SaveProfileDialog")
                return int(QDialog::Rejected);
            // The match proposed is the first line's first field.
            [&] {
                QCOMPARE(ask.findChild<QLineEdit*>("ProfileMatch")->text(),
                    QStringLiteral("^\\s*PAYROLL LISTING"));
            }();
            ask.findChild<QLineEdit*>("ProfileName")->setText("ledger");
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(dialog.findChild<QPushButton*>("SaveProfile"), Qt::LeftButton);
        QVERIFY2(dialog.statusText().startsWith("Profile \"ledger\" saved"),
            qPrintable(dialog.statusText()));
        QCOMPARE(dialog.findChild<QComboBox*>("Profile")->currentText(), QStringLiteral("ledger"));

        // Read from the disk and not from the dialog, so the comparison covers both writing and
        // parsing. The columns must agree with the setup, including the one added by the click on
        // the ruler.
        const ExportProfile saved
            = readExportProfile(QDir(exportProfileFolder()).filePath("ledger.ini").toStdString());
        QCOMPARE(saved.records.value_or(""), "^\\d{4} ");
        std::string error;
        QCOMPARE(*parseColumnRanges(saved.columns.value_or(""), error), dialog.setup().columns);
        QCOMPARE(dialog.setup().columns.size(), std::size_t(5));
    });
}

// The status line says where the caret is in the columns a profile names, Thai marks taking none.
void ExportDialogTest::caretPositionInDisplayColumns()
{
    const auto caretStatus
        = [&] { return window_->findChild<QLabel*>(QStringLiteral("CaretPosition"))->text(); };
    QCOMPARE(caretStatus(), QStringLiteral("Line 1, Column 1"));
    // After "0002   สมหญิง รักษ์ไทย": 22 characters, three of them marks.
    view()->selectBytes(5, 0, 22);
    QCOMPARE(caretStatus(), QStringLiteral("Line 6, Column 20"));
    QTest::keyClick(view()->widget(), Qt::Key_Home);
    QCOMPARE(caretStatus(), QStringLiteral("Line 6, Column 1"));
    action("Close1")->trigger();
    QCOMPARE(caretStatus(), QString());
}

void ExportDialogTest::pageScrollBarsFromTheFirstFrame_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("down");
    // The sizes are chosen against the 600 by 300 window: 5 lines of 40 characters fit both ways,
    // 300 characters are too wide and 200 lines too tall.
    QTest::newRow("page fits") << 5 << 40 << false << false;
    QTest::newRow("wide lines") << 5 << 300 << true << false;
    QTest::newRow("long page") << 200 << 40 << false << true;
    QTest::newRow("both") << 200 << 300 << true << true;
}

// The page is drawn first with the scroll bars it keeps: none that goes once the event loop
// runs, none missing.
void ExportDialogTest::pageScrollBarsFromTheFirstFrame()
{
    QFETCH(int, lines);
    QFETCH(int, width);
    QFETCH(bool, across);
    QFETCH(bool, down);
    // Filled before it is shown, in a window that gives it its size, as the dialog does.
    QWidget window;
    auto* view = new PageColumnsView(&window);
    (new QVBoxLayout(&window))->addWidget(view);
    window.resize(600, 300);
    // Filled before show(), because the bars must be settled by the first layout and not by a
    // later change of content.
    view->setLines(std::vector<std::string>(
        static_cast<std::size_t>(lines), std::string(static_cast<std::size_t>(width), 'x')));
    window.show();
    // Asked before any events are processed, so a bar that is put right by a posted event is still
    // wrong here and fails the test.
    QCOMPARE(view->horizontalScrollBar()->isVisibleTo(view), across);
    QCOMPARE(view->verticalScrollBar()->isVisibleTo(view), down);
    // And as the event loop leaves them.
    QCoreApplication::processEvents();
    QCOMPARE(view->horizontalScrollBar()->isVisibleTo(view), across);
    QCOMPARE(view->verticalScrollBar()->isVisibleTo(view), down);
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output is included after it; without
// that include the test wouldn't link.
QTEST_MAIN(ExportDialogTest)
#include "export_dialog_test.moc"
