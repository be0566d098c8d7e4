/*
 * Drives the main window with simulated keys, clicks and drops, then checks what a user would see:
 * the page box, the view's text, the status line, the title and the menus. Dialogs are answered
 * through dialogs_, so a test stores its answer before it runs the command and afterwards reads
 * what the dialog was asked with. Report bytes are first written to a file, which enters the
 * window by open, by a drop or by a menu command. Functions ending in _data supply rows, and the
 * test of the same name runs once for each row.
 */
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"
#include "viewer/main_window.h"
#include "viewer/recent_files.h"
#include "viewer/report_view.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// Form feeds divide the bytes into three pages. Page 1 also covers line ends: its \r\n is shown as
// one line break and the newline before the form feed is dropped, giving "P1 first\nP1 last". Page
// 3 ends with neither newline nor form feed and still counts as a page.
const QByteArray kThreePages = QByteArray("P1 first\r\nP1 last\n\f") + "P2 only\n\f" + "P3 end";
const QString kTitle = QStringLiteral("PIMLAI - Thai Text Print Manager");

} // namespace

// Go to a page, the first and last page, the common shortcuts, dropped files, recent files and
// the window title.
class PageAndFileCommandsTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    // QTest calls init before and cleanup after each test function, and for a test with data
    // around every row, so no row starts in the window another row has used.
    void init();
    void cleanup();

    void goToPage_data();
    void goToPage();
    void goToPageWithoutReportAsksNothing();
    void pageBoxGoesToPageTyped_data();
    void pageBoxGoesToPageTyped();
    void pageBoxWithoutReport();
    void pageKeys_data();
    void pageKeys();
    void shortcutsShownInMenus_data();
    void shortcutsShownInMenus();
    void shortcutsRunTheirCommands();
    void openDialogStartsInReportFolder();
    void titleNamesReportOnDisplay();
    void droppedFiles_data();
    void droppedFiles();
    void recentFilesMostRecentFirstAndKept();
    void missingRecentFileIsRemovedWithMessage();
    void recentFileReopensAtItsPage();

private:
    // Returns the paths in menu order, read from each action's data and not from its visible text.
    // The menu is looked up on every call because some tests replace window_, which would leave a
    // stored pointer dangling.
    QStringList recentMenu() const
    {
        QStringList names;
        const auto* menu = window_->findChild<QMenu*>(QStringLiteral("RecentFiles1"));
        for (const QAction* a : menu->actions())
            names << a->data().toString();
        return names;
    }
    // Writes the file anew on each call and returns its path. Tests that need the path more than
    // once keep it in a variable.
    QString three() const { return writeReport(dir_, QStringLiteral("three.out"), kThreePages); }
};

void PageAndFileCommandsTest::init()
{
    startWindow();
}

void PageAndFileCommandsTest::cleanup()
{
    stopWindow();
}

void PageAndFileCommandsTest::goToPage_data()
{
    // An empty optional stands for a cancelled dialog, which must leave page 1 and its status line
    // as they were.
    QTest::addColumn<std::optional<int>>("answer");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::newRow("last") << std::optional<int>(3) << "3"
                          << "P3 end"
                          << "Display page 3";
    QTest::newRow("middle") << std::optional<int>(2) << "2"
                            << "P2 only"
                            << "Display page 2";
    QTest::newRow("cancelled") << std::optional<int>() << "1"
                               << "P1 first\nP1 last"
                               << "Display page 1";
}

void PageAndFileCommandsTest::goToPage()
{
    QFETCH(std::optional<int>, answer);
    QFETCH(QString, page);
    QFETCH(QString, text);
    QFETCH(QString, status);
    open(three());
    // The answer has to be in place before the key is pressed, because the dialog is asked while
    // the key click is being handled.
    dialogs_->pageAnswer = answer;
    QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier);
    // Holds for the cancelled row too: the dialog is asked whatever the answer turns out to be.
    QCOMPARE(dialogs_->pageShown, std::make_optional(std::make_pair(1, 3)));
    QCOMPARE(field("CurrentPage"), page);
    QCOMPARE(view()->text(), text);
    QCOMPARE(window_->statusText(), status);
}

// The page box takes a page number and Enter; anything else brings the page on display back.
void PageAndFileCommandsTest::pageBoxGoesToPageTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    // The test moves to page 2 before it types, so a refused entry must bring back this text and
    // the number 2.
    const QString onDisplay = QStringLiteral("P2 only");
    QTest::newRow("last") << "3"
                          << "3"
                          << "P3 end"
                          << "Display page 3";
    QTest::newRow("first, spaces around") << " 1 "
                                          << "1"
                                          << "P1 first\nP1 last"
                                          << "Display page 1";
    // One past the end of a three-page report, and the zero row is one before its start, so
    // together they pin both limits of the range 1 to 3.
    QTest::newRow("past the last") << "4"
                                   << "2" << onDisplay
                                   << "\"4\" is not a page of this report: type a number from 1 "
                                      "to 3";
    QTest::newRow("zero") << "0"
                          << "2" << onDisplay
                          << "\"0\" is not a page of this report: type a number from 1 to 3";
    QTest::newRow("not a number") << "x2"
                                  << "2" << onDisplay
                                  << "\"x2\" is not a page of this report: type a number from 1 "
                                     "to 3";
    QTest::newRow("empty") << ""
                           << "2" << onDisplay
                           << "\"\" is not a page of this report: type a number from 1 to 3";
}

void PageAndFileCommandsTest::pageBoxGoesToPageTyped()
{
    QFETCH(QString, typed);
    open(three());
    // Starting from page 2 makes each row tell something: entries 1 and 3 have to move, and a
    // refused entry has to return to 2, not to the page a newly opened report starts on.
    action("Next1")->trigger();
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("CurrentPage"));
    QVERIFY(!box->isReadOnly());
    box->setFocus();
    box->selectAll();
    // Clears the box by itself, since the "empty" row types no characters and the selected 2 would
    // otherwise still be there when Enter is pressed.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    // QTEST compares with the named column of the current row, so these three columns need no
    // QFETCH.
    QTEST(field("CurrentPage"), "page");
    QTEST(view()->text(), "text");
    QTEST(window_->statusText(), "status");

    // Typed but left without Enter: the page on display is shown again, nothing else moves.
    const QString before = field("CurrentPage");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1"));
    view()->setFocus();
    // Retries for a while, as the focus change may need the event loop to run. Rows that ended on
    // page 2 or 3 show that the typed 1 was discarded; in the row that ended on page 1 both values
    // are the same.
    QTRY_COMPARE(field("CurrentPage"), before);
}

void PageAndFileCommandsTest::pageBoxWithoutReport()
{
    auto* box = window_->findChild<QLineEdit*>(QStringLiteral("CurrentPage"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("2"));
    QTest::keyClick(box, Qt::Key_Return);
    // With no report there is no page number to put back, so the typed 2 gives way to an empty
    // box.
    QCOMPARE(field("CurrentPage"), QString());
    QCOMPARE(window_->statusText(), QStringLiteral("No report is open"));
}

void PageAndFileCommandsTest::goToPageWithoutReportAsksNothing()
{
    // An answer stands ready, so a dialog shown by mistake would be noticed through pageShown and
    // could also change the page. Alt+End gets the same check: it must do nothing and raise no
    // error.
    dialogs_->pageAnswer = 1;
    QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_End, Qt::AltModifier);
    QVERIFY(!dialogs_->pageShown);
    QCOMPARE(field("CurrentPage"), "");
    QVERIFY(dialogs_->errors.isEmpty());
}

void PageAndFileCommandsTest::pageKeys_data()
{
    // A row holds a sequence of keys, because some cases need a first key to reach the page where
    // the tested key matters.
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("status");
    const auto ctrl = [](Qt::Key k) { return QKeyCombination(Qt::ControlModifier, k); };
    const auto alt = [](Qt::Key k) { return QKeyCombination(Qt::AltModifier, k); };
    QTest::newRow("Ctrl+PgDown") << QList { ctrl(Qt::Key_PageDown) } << "2"
                                 << "Display page 2";
    QTest::newRow("Ctrl+PgUp back") << QList { ctrl(Qt::Key_PageDown), ctrl(Qt::Key_PageUp) } << "1"
                                    << "Display page 1";
    QTest::newRow("Ctrl+PgUp on page 1") << QList { ctrl(Qt::Key_PageUp) } << "1"
                                         << "Begin of file encounter";
    // Alt+End goes to page 3 and Ctrl+PgDown then finds no page 4, so the page stays 3 and only
    // the status line changes.
    QTest::newRow("Ctrl+PgDown past the end")
        << QList { alt(Qt::Key_End), ctrl(Qt::Key_PageDown) } << "3"
        << "End of file encounter";
    QTest::newRow("Alt+End") << QList { alt(Qt::Key_End) } << "3"
                             << "Display page 3";
    QTest::newRow("Alt+Home") << QList { alt(Qt::Key_End), alt(Qt::Key_Home) } << "1"
                              << "Display page 1";
}

void PageAndFileCommandsTest::pageKeys()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, page);
    QFETCH(QString, status);
    open(three());
    // Pressed where the keyboard is while reading: in the view.
    view()->setFocus();
    // keyClick delivers each key before it returns, so the keys act in order and the status line
    // checked below belongs to the last one.
    for (const QKeyCombination k : keys)
        QTest::keyClick(view(), k.key(), k.keyboardModifiers());
    QCOMPARE(field("CurrentPage"), page);
    QCOMPARE(window_->statusText(), status);
}

void PageAndFileCommandsTest::shortcutsShownInMenus_data()
{
    // The name is the action's object name. The menu is the title as set in the code, with the
    // ampersand that marks its access key, because it is compared with text() unchanged.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("Open") << "Open1"
                          << "&File" << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Close") << "Close1"
                           << "&File" << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("Print") << "Print1"
                           << "&File" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("Exit") << "Exit1"
                          << "&File" << QKeySequence(Qt::CTRL | Qt::Key_Q);
    QTest::newRow("Next") << "Next1"
                          << "&View" << QKeySequence(Qt::Key_F10);
    QTest::newRow("Previous") << "Previous1"
                              << "&View" << QKeySequence(Qt::Key_F9);
    QTest::newRow("Go to") << "GoToPage1"
                           << "&View" << QKeySequence(Qt::CTRL | Qt::Key_G);
    QTest::newRow("First") << "FirstPage1"
                           << "&View" << QKeySequence(Qt::ALT | Qt::Key_Home);
    QTest::newRow("Last") << "LastPage1"
                          << "&View" << QKeySequence(Qt::ALT | Qt::Key_End);
    QTest::newRow("About") << "About1"
                           << "&Help" << QKeySequence(Qt::Key_F1);
    QTest::newRow("Print Preview") << "PrintPreview1"
                                   << "&File" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
}

void PageAndFileCommandsTest::shortcutsShownInMenus()
{
    QFETCH(QString, name);
    QFETCH(QString, menu);
    QFETCH(QKeySequence, shortcut);
    QAction* a = action(qPrintable(name));
    // The first shortcut is the one a menu shows beside its item.
    QCOMPARE(a->shortcut(), shortcut);
    bool inMenu = false;
    // The title is compared first, so menu() is followed only for the entry that matches and not
    // for a menu bar item that might have no menu.
    for (QAction* top : window_->menuBar()->actions()) {
        if (top->text() == menu && top->menu()->actions().contains(a))
            inMenu = true;
    }
    QVERIFY2(inMenu, qPrintable(name + QStringLiteral(" is not in ") + menu));
}

void PageAndFileCommandsTest::shortcutsRunTheirCommands()
{
    const QString path = three();
    // Ctrl+O gets this path from the dialog, so the report is loaded by the shortcut itself and
    // not by the open helper.
    dialogs_->openAnswer = path;
    QTest::keyClick(view(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(window_->reportFileName(), path);
    QCOMPARE(field("CurrentPage"), "1");

    QTest::keyClick(view(), Qt::Key_P, Qt::ControlModifier);
    // No print answer was stored, so this step checks only that Ctrl+P reaches the dialog with the
    // report's three pages as its limit.
    QVERIFY(dialogs_->printShown);
    QCOMPARE(dialogs_->printShown->maxPage, 3);

    // A plain widget takes the place of the About window. The test keeps ownership and the main
    // window gets just a pointer, so the widget has to live until F1 has been checked.
    auto about = std::make_unique<QWidget>();
    window_->setAboutWindow(about.get());
    QTest::keyClick(view(), Qt::Key_F1);
    QTRY_VERIFY(about->isVisible());
    about->hide();
    // Qt matches a window's shortcuts only while that window is active. Without this wait Ctrl+W
    // could arrive before the focus is back from the About window and do nothing.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    QTest::keyClick(view(), Qt::Key_W, Qt::ControlModifier);
    // After Close the box shows 0, unlike the empty box of a window in which no report has been
    // opened.
    QCOMPARE(field("CurrentPage"), "0");
    QCOMPARE(view()->text(), "");
}

void PageAndFileCommandsTest::openDialogStartsInReportFolder()
{
    action("Open1")->trigger();
    QCOMPARE(dialogs_->openDirectory, QString());
    // A folder apart from dir_, so the path found below can only come from the report just opened.
    // It must stay in scope to the end, since its destructor deletes the folder.
    QTemporaryDir other;
    open(writeReport(other, QStringLiteral("a.out"), "A\n"));
    // With no answer the second Open is cancelled, and only the folder it was asked to start in
    // matters.
    dialogs_->openAnswer.reset();
    action("Open1")->trigger();
    QCOMPARE(dialogs_->openDirectory, QFileInfo(other.path()).absoluteFilePath());
}

void PageAndFileCommandsTest::titleNamesReportOnDisplay()
{
    QCOMPARE(window_->windowTitle(), kTitle);
    open(three());
    QCOMPARE(window_->windowTitle(), "three.out - " + kTitle);
    action("Close1")->trigger();
    QCOMPARE(window_->windowTitle(), kTitle);
    // Next after Close brings the report back, and its name has to return to the title with it.
    action("Next1")->trigger();
    QCOMPARE(window_->windowTitle(), "three.out - " + kTitle);
    open(writeReport(dir_, QStringLiteral("payroll.out"), "X\n"));
    QCOMPARE(window_->windowTitle(), "payroll.out - " + kTitle);
}

void PageAndFileCommandsTest::droppedFiles_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("status");
    QTest::newRow("one") << 1 << "Display page 1";
    QTest::newRow("two") << 2 << "Display page 1; 1 other dropped file was ignored";
    QTest::newRow("three") << 3 << "Display page 1; 2 other dropped files were ignored";
}

void PageAndFileCommandsTest::droppedFiles()
{
    QFETCH(int, count);
    QFETCH(QString, status);
    QList<QUrl> urls;
    // Files d0.out, d1.out and so on hold their own number, so the text "dropped 0" proves that
    // the first of them was opened.
    for (int i = 0; i < count; ++i)
        urls << QUrl::fromLocalFile(writeReport(dir_, QStringLiteral("d%1.out").arg(i),
            QByteArray("dropped ") + QByteArray::number(i) + "\n"));
    QMimeData data;
    data.setUrls(urls);
    // Where a drop lands: over the page.
    QWidget* target = view()->viewport();
    const QPoint at = target->rect().center();
    // The events are sent straight to the viewport, without a real drag. Enter comes first and
    // must be accepted, because in a real drag a refused enter would mean that no drop follows.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    QCOMPARE(window_->reportFileName(), urls.first().toLocalFile());
    QCOMPARE(view()->text(), "dropped 0");
    QCOMPARE(window_->statusText(), status);
    // Ignored files must not be remembered either, so even with three files dropped the menu holds
    // one entry.
    QCOMPARE(recentMenu(), QStringList { urls.first().toLocalFile() });
}

void PageAndFileCommandsTest::recentFilesMostRecentFirstAndKept()
{
    QStringList files;
    for (int i = 0; i < 10; ++i)
        files << writeReport(dir_, QStringLiteral("r%1.out").arg(i), "R\n");
    for (const QString& file : files)
        open(file);
    open(files[5]);
    // Ten reports are opened, r0 to r9, then r5 again. It moves to the front without a second
    // entry, and as the list holds eight, r0 and r1, the oldest, have fallen off.
    const QStringList expected { files[5], files[9], files[8], files[7], files[6], files[4],
        files[3], files[2] };
    QCOMPARE(recentMenu(), expected);

    // A report that cannot be read is not remembered.
    open(dir_.filePath(QStringLiteral("nowhere.out")));
    QCOMPARE(recentMenu(), expected);

    // Kept for the next run, and opened from the menu.
    window_ = std::make_unique<TfmMain>(*settings_);
    QCOMPARE(recentMenu(), expected);
    // Entry 3 counts from zero: r5, r9, r8, r7. Opening it from the menu must also move it to the
    // front.
    window_->findChild<QMenu*>(QStringLiteral("RecentFiles1"))->actions().at(3)->trigger();
    QCOMPARE(window_->reportFileName(), files[7]);
    QCOMPARE(field("CurrentPage"), "1");
    QCOMPARE(recentMenu().first(), files[7]);
}

void PageAndFileCommandsTest::missingRecentFileIsRemovedWithMessage()
{
    const QString kept = writeReport(dir_, QStringLiteral("kept.out"), "K\n");
    const QString gone = writeReport(dir_, QStringLiteral("gone.out"), "G\n");
    open(kept);
    open(gone);
    QVERIFY(QFile::remove(gone));
    // gone was opened last, so it is entry 0. Its file has been deleted by now, which is noticed
    // only when the entry is chosen.
    window_->findChild<QMenu*>(QStringLiteral("RecentFiles1"))->actions().at(0)->trigger();
    QCOMPARE(dialogs_->informations.size(), 1);
    QVERIFY(dialogs_->informations.first().contains(gone));
    QCOMPARE(recentMenu(), QStringList { kept });
    // The stored list is checked besides the menu, or the entry could come back in the next
    // window.
    QCOMPARE(pimlai::RecentFiles::files(), QStringList { kept });
}

// Recent Files opens a report at the page on display when it was left, in this run or the next;
// Open starts at page 1, and a page the report no longer has is not asked for.
void PageAndFileCommandsTest::recentFileReopensAtItsPage()
{
    const QString first = three();
    const QString second
        = writeReport(dir_, QStringLiteral("second.out"), "S1\n\fS2\n\fS3\n\fS4\n");
    // Returns as soon as the action is triggered, because opening a report reorders the menu.
    // QFAIL is reached only when no entry has the name; it records the failure and leaves the
    // lambda, not the test.
    const auto openRecent = [this](const QString& name) {
        const auto* menu = window_->findChild<QMenu*>(QStringLiteral("RecentFiles1"));
        for (QAction* a : menu->actions()) {
            if (a->data().toString() == name)
                return a->trigger();
        }
        QFAIL(qPrintable(name + QStringLiteral(" is not in Recent Files")));
    };
    open(first);
    action("LastPage1")->trigger();
    QCOMPARE(currentPage(), "3");
    open(second);
    action("Next1")->trigger();
    QCOMPARE(currentPage(), "2");

    openRecent(first);
    QCOMPARE(window_->reportFileName(), first);
    QCOMPARE(currentPage(), "3");
    QCOMPARE(view()->text(), "P3 end");
    openRecent(second);
    QCOMPARE(currentPage(), "2");
    // Moves second from page 2 to 3 before it is left, so the 3 expected in the next window is its
    // latest page and not the one remembered earlier.
    action("Next1")->trigger();
    // Open itself starts at page 1.
    open(first);
    QCOMPARE(currentPage(), "1");

    // Kept for the next run.
    window_.reset();
    // The old window is destroyed first, as in a real restart. Assignment alone would build the
    // new window while the old one still existed.
    window_ = std::make_unique<TfmMain>(*settings_);
    openRecent(second);
    QCOMPARE(currentPage(), "3");
    // Shrunk to one page since: page 1.
    action("Close1")->trigger();
    openRecent(first);
    // The 3 from the first visit has been replaced: first was last opened with Open and left at
    // page 1.
    QCOMPARE(currentPage(), "1");
    writeReport(dir_, QStringLiteral("second.out"), "only\n");
    openRecent(second);
    QCOMPARE(currentPage(), "1");
    QCOMPARE(view()->text(), "only");
}

// Supplies main with the application object that widgets need. The moc file is included after it
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(PageAndFileCommandsTest)
#include "page_and_file_commands_test.moc"
