/*
 * Drives the viewer's main window with simulated clicks, keys and menu choices, and checks the
 * page text, page boxes, status line, dialogs and enabled commands. QTest runs init() and
 * cleanup() around each test and each data row, so every row gets a window started anew by the
 * fixture. A typical test writes raw report bytes with writeReport(), sets the file dialog's
 * answer and clicks the open button through openByButton(), then pages with key() and reads the
 * result back. main() puts the application and the Thai font substitutes in place before a window
 * exists.
 */
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"
#include "viewer/about_window.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Three pages: CR LF and LF line ends, and pages 1 and 2 end with a line end right before the
// form feed, which must not show as an empty last line.
const QByteArray kThreePages = QByteArray("P1 first\r\nP1 last\n\f") + "P2 only\n\f" + "P3 end";

// ก ิ ข, two spaces, A: one mark, so width 2 adds one space; and the same after a form feed.
const QByteArray kThai = QByteArray("\xA1\xD4\xA2  A\n\f\xA1\xD4\xA2  B\n");

// Object names of actions that are disabled while no report is shown. Next1 and Previous1 are left
// out because they stay enabled after a close. NextButton names both an action and a button, so
// commandsEnabled() looks it up once as each.
const QStringList kReportCommands { "Print1", "Orientation", "PrevButton", "NextButton" };

} // namespace

// QObject has to stand first because moc takes the first base to be the QObject. QTest runs the
// private slots in the order declared here; helpers outside that section are not taken for tests.
class MainWindowTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void open_data();
    void open();
    void openSecondReportReplacesView();
    void dspPageAppendsToView();
    void paging_data();
    void paging();
    void closeThenNextShowsPageOneAgain();
    void pagingWithoutReport_data();
    void pagingWithoutReport();
    void readErrorKeepsPage();
    void thaiLinesAreCompensatedAndDecoded();
    void compensationChangeRedrawsPageAtOnce();
    void aboutIsShownWithoutBlockingAndReused();
    void exitEndsEventLoop();
    void thaiMarkTakesNoWidth();
    void pageBoxesShowLongNumbers();
    void noPageAfterTheLastFormFeed_data();
    void noPageAfterTheLastFormFeed();

private:
    QString viewText() const { return view()->text(); }
    // True when all the commands agree with the argument. A mixed state gives false for both
    // arguments, so commandsEnabled(false) is a stronger check than !commandsEnabled(true). The
    // names must exist in the window, since the lookups are dereferenced directly.
    bool commandsEnabled(bool enabled) const
    {
        for (const QString& name : kReportCommands) {
            if (window_->findChild<QAction*>(name)->isEnabled() != enabled)
                return false;
        }
        return button("PrintButton")->isEnabled() == enabled
            && button("NextButton")->isEnabled() == enabled;
    }
    // An empty answer stands for a cancelled dialog. The answer has to be set before the click,
    // because mouseClick() runs the whole open command before it returns.
    void openByButton(const std::optional<QString>& answer)
    {
        dialogs_->openAnswer = answer;
        QTest::mouseClick(button("OpenButton"), Qt::LeftButton);
    }
    void key(Qt::Key k) { QTest::keyClick(window_.get(), k); }
};

void MainWindowTest::init()
{
    startWindow();
}

void MainWindowTest::cleanup()
{
    stopWindow();
}

// The cancelled row expects enabled commands although no report is open; pagingWithoutReport()
// relies on that state. The unreadable row expects them disabled, with one information box and one
// error.
void MainWindowTest::open_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("currentPage");
    QTest::addColumn<QString>("maxPage");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("informations");
    QTest::addColumn<bool>("errorReported");
    QTest::addColumn<bool>("enabled");

    // Two form feeds in kThreePages make three pages. On page 1 the CR LF shows as one line break
    // and the line end before the form feed is dropped.
    QTest::newRow("accepted") << true << "three.out"
                              << "P1 first\nP1 last"
                              << "1"
                              << "3"
                              << "Display page 1" << QStringList() << false << true;
    QTest::newRow("cancelled") << false << ""
                               << ""
                               << ""
                               << ""
                               << "" << QStringList() << false << true;
    // The scan reports the file; the open that follows fails again and its own error is shown.
    QTest::newRow("unreadable") << true << "missing.out"
                                << ""
                                << ""
                                << ""
                                << "" << QStringList { "InOutError!" } << true << false;
}

void MainWindowTest::open()
{
    QFETCH(bool, accept);
    QFETCH(QString, file);
    writeReport(dir_, "three.out", kThreePages);
    QVERIFY(commandsEnabled(false));

    // The explicit optional type gives both branches a common type; a plain QString and
    // std::nullopt have none and would not compile.
    openByButton(accept ? std::optional<QString>(dir_.filePath(file)) : std::nullopt);

    // Pins the whole filter string: each label is followed by its patterns, with bars between
    // them.
    QCOMPARE(dialogs_->openFilter, "Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*");
    QTEST(viewText(), "view");
    QTEST(field("CurrentPage"), "currentPage");
    QTEST(field("MaxPage"), "maxPage");
    QTEST(window_->statusText(), "status");
    QTEST(dialogs_->informations, "informations");
    QFETCH(bool, errorReported);
    QCOMPARE(dialogs_->errors.size(), errorReported ? 1 : 0);
    // The message only has to contain the file name, so its wording can change without breaking
    // this test.
    if (errorReported)
        QVERIFY2(
            dialogs_->errors.first().contains("missing.out"), qPrintable(dialogs_->errors.first()));
    QFETCH(bool, enabled);
    QVERIFY(commandsEnabled(enabled));
    // The name is kept even when the open fails: in the unreadable row it is the path of
    // missing.out. Only a cancelled dialog leaves it empty.
    QCOMPARE(window_->reportFileName(), accept ? dir_.filePath(file) : QString());
}

void MainWindowTest::openSecondReportReplacesView()
{
    openByButton(writeReport(dir_, "three.out", kThreePages));
    // Moves to page 2 first, so that the 1 expected below proves the page number was reset and not
    // merely left alone.
    key(Qt::Key_F10);
    openByButton(writeReport(dir_, "two.txt", "second A\fsecond B"));
    QCOMPARE(viewText(), "second A");
    QCOMPARE(field("CurrentPage"), "1");
    QCOMPARE(field("MaxPage"), "2");
    // The page index must belong to the new report as well: 2 pages for its one form feed, not the
    // 3 of the first report.
    QCOMPARE(window_->pageIndex().PageCount(), 2);
}

// dspPage() adds a page below what the view already holds, with one line break between pages.
// Opening shows page 1, then the direct calls add 3 and 2 in that order, and the page box takes
// the number of the last page added.
void MainWindowTest::dspPageAppendsToView()
{
    const QString path = writeReport(dir_, "three.out", kThreePages);
    openByButton(path);
    const auto file = std::make_shared<pimlai::ReportFile>(path.toStdString());
    window_->dspPage(file, 3);
    window_->dspPage(file, 2);
    QCOMPARE(viewText(), "P1 first\nP1 last\nP3 end\nP2 only");
    QCOMPARE(field("CurrentPage"), "2");
}

// Each row is a series of keys pressed from page 1, because paging() opens the report anew for
// every row.
void MainWindowTest::paging_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("currentPage");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("view");

    QTest::newRow("next") << QList<int> { Qt::Key_F10 } << "2"
                          << "Display page 2"
                          << "P2 only";
    QTest::newRow("to last") << QList<int> { Qt::Key_F10, Qt::Key_F10 } << "3"
                             << "Display page 3"
                             << "P3 end";
    // The first two presses reach page 3; the third changes nothing but the status line.
    QTest::newRow("past last") << QList<int> { Qt::Key_F10, Qt::Key_F10, Qt::Key_F10 } << "3"
                               << "End of file encounter"
                               << "P3 end";
    QTest::newRow("back") << QList<int> { Qt::Key_F10, Qt::Key_F10, Qt::Key_F9 } << "2"
                          << "Display page 2"
                          << "P2 only";
    QTest::newRow("back to first") << QList<int> { Qt::Key_F10, Qt::Key_F9 } << "1"
                                   << "Display page 1"
                                   << "P1 first\nP1 last";
    QTest::newRow("before first") << QList<int> { Qt::Key_F9 } << "1"
                                  << "Begin of file encounter"
                                  << "P1 first\nP1 last";
}

void MainWindowTest::paging()
{
    QFETCH(QList<int>, keys);
    openByButton(writeReport(dir_, "three.out", kThreePages));
    for (int k : keys)
        key(static_cast<Qt::Key>(k));
    QTEST(field("CurrentPage"), "currentPage");
    QTEST(window_->statusText(), "status");
    QTEST(viewText(), "view");
    // Running past either end is told on the status line alone, without a dialog.
    QVERIFY(dialogs_->informations.isEmpty());
    QVERIFY(dialogs_->errors.isEmpty());

    // The buttons run the same commands as the keys.
    const QString before = field("CurrentPage");
    QTest::mouseClick(button("PrevButton"), Qt::LeftButton);
    QTest::mouseClick(button("NextButton"), Qt::LeftButton);
    // Previous then Next returns to the same page from 2 or 3. From page 1 Previous has nowhere to
    // go, so Next leaves the window on 2.
    QCOMPARE(field("CurrentPage"), before == "1" ? "2" : before);
}

// Closing empties the view and sets the current page to 0 but keeps the report and its page count.
// The next page is then 0 + 1, so F10 brings page 1 back.
void MainWindowTest::closeThenNextShowsPageOneAgain()
{
    openByButton(writeReport(dir_, "three.out", kThreePages));
    key(Qt::Key_F10);
    // File > Close, by keyboard.
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::AltModifier);
    // The menu may open after keyClick() returns, so the test polls for it. The following key goes
    // to the popup, not to the window.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(viewText(), "");
    QCOMPARE(field("CurrentPage"), "0");
    QCOMPARE(field("MaxPage"), "3");
    QVERIFY(commandsEnabled(false));
    // These two actions must stay enabled, or the page keys below could not bring the report back.
    QVERIFY(window_->findChild<QAction*>("Next1")->isEnabled());
    QVERIFY(window_->findChild<QAction*>("Previous1")->isEnabled());

    // Previous at page 0 counts as before the beginning and leaves the page at 0; otherwise the
    // F10 after it would not land on page 1.
    key(Qt::Key_F9);
    QCOMPARE(window_->statusText(), "Begin of file encounter");
    key(Qt::Key_F10);
    QCOMPARE(viewText(), "P1 first\nP1 last");
    QCOMPARE(field("CurrentPage"), "1");
    QCOMPARE(window_->statusText(), "Display page 1");
}

void MainWindowTest::pagingWithoutReport_data()
{
    QTest::addColumn<bool>("cancelOpenFirst");
    QTest::addColumn<int>("key");
    QTest::newRow("next at start") << false << int(Qt::Key_F10);
    QTest::newRow("previous at start") << false << int(Qt::Key_F9);
    // The cancelled open is needed here because the buttons start disabled, and a click on a
    // disabled button does nothing.
    QTest::newRow("next button after cancelled open") << true << int(Qt::Key_F10);
}

void MainWindowTest::pagingWithoutReport()
{
    QFETCH(bool, cancelOpenFirst);
    QFETCH(int, key);
    if (cancelOpenFirst) {
        openByButton(std::nullopt);
        QVERIFY(commandsEnabled(true));
        QTest::mouseClick(button(key == Qt::Key_F10 ? "NextButton" : "PrevButton"), Qt::LeftButton);
    } else {
        // The fetched local variable key hides the member function of the same name, hence this->.
        this->key(static_cast<Qt::Key>(key));
    }
    QCOMPARE(window_->statusText(), "Read error");
    QCOMPARE(dialogs_->informations, QStringList { "Error: InOutError!" });
    // No page was ever shown, so the box stays empty; 0 appears only after a close.
    QCOMPARE(field("CurrentPage"), "");
}

void MainWindowTest::readErrorKeepsPage()
{
    const QString path = writeReport(dir_, "three.out", kThreePages);
    openByButton(path);
    // An open file stays readable on Linux after its name is removed. The read error below
    // therefore shows that turning a page opens the report again by its path, and that a failed
    // read leaves the old page and its number in place.
    QVERIFY(QFile::remove(path));
    key(Qt::Key_F10);
    QCOMPARE(window_->statusText(), "Read error");
    QCOMPARE(dialogs_->informations, QStringList { "Error: InOutError!" });
    QCOMPARE(viewText(), "P1 first\nP1 last");
    QCOMPARE(field("CurrentPage"), "1");
}

void MainWindowTest::thaiLinesAreCompensatedAndDecoded()
{
    // The bytes A1 D4 A2 are single-byte Thai and no encoding is chosen here, so the window has to
    // decode them by its default. Three spaces are expected where the file has two.
    openByButton(writeReport(dir_, "thai.out", kThai));
    QCOMPARE(viewText(), QString::fromUtf8("กิข   A"));
}

void MainWindowTest::compensationChangeRedrawsPageAtOnce()
{
    openByButton(writeReport(dir_, "thai.out", kThai));
    // Options > Compensation... > None, by keyboard.
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
    // Waits for the submenu by name. The Options menu is already an active popup, so checking
    // merely that some popup exists would pass too early and send N to the wrong menu.
    QTRY_COMPARE(QApplication::activePopupWidget()->objectName(), "Compensation1");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QVERIFY(window_->findChild<QAction*>("None1")->isChecked());
    QVERIFY(!window_->findChild<QAction*>("TwoSpaces1")->isChecked());
    QCOMPARE(window_->compensationWidth(), pimlai::kCompensationNone);
    // Without compensation the two spaces of the file remain as they are. The view changes without
    // a page turn, and the new width also holds for the next page.
    QCOMPARE(viewText(), QString::fromUtf8("กิข  A"));
    QCOMPARE(field("CurrentPage"), "1");
    key(Qt::Key_F10);
    QCOMPARE(viewText(), QString::fromUtf8("กิข  B"));

    // Starts from None and returns to it, so each step changes the width. The -1 is the number
    // behind kCompensationNone.
    const QList<std::pair<const char*, int>> widths { { "OneSpace1", 1 }, { "ThreeSpaces1", 3 },
        { "TwoSpaces1", 2 }, { "None1", -1 } };
    for (const auto& [name, width] : widths) {
        window_->findChild<QAction*>(name)->trigger();
        QCOMPARE(window_->compensationWidth(), width);
    }
}

void MainWindowTest::aboutIsShownWithoutBlockingAndReused()
{
    // Belongs to the test, not to the window. The last check finds no TfmAbout among the window's
    // children, so the menu command neither made one of its own nor took this one over.
    TfmAbout about;
    QVERIFY(!about.isVisible());
    QCOMPARE(about.windowTitle(), "About PIMLAI");
    QCOMPARE(about.size(), QSize(393, 272));
    window_->setAboutWindow(&about);

    QTest::keyClick(window_.get(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);
    QTRY_VERIFY(about.isVisible());
    QVERIFY(!about.isModal());

    // The button only hides the window. The second About1 shows the same object again.
    QTest::mouseClick(about.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    window_->findChild<QAction*>("About1")->trigger();
    QVERIFY(about.isVisible());
    QCOMPARE(window_->findChildren<TfmAbout*>().size(), 0);
}

void MainWindowTest::exitEndsEventLoop()
{
    // The trigger waits for a zero timer so that it runs inside exec(); asking a loop to quit
    // before it has started has no effect.
    QTimer::singleShot(
        0, window_.get(), [this] { window_->findChild<QAction*>("Exit1")->trigger(); });
    // A second timer fails the test instead of hanging it if Exit does not end the loop.
    bool timedOut = false;
    QTimer::singleShot(10000, qApp, [&timedOut] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    // Exit must end the loop with code 0, while the guard timer ends it with 1 and sets its flag.
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
}

void MainWindowTest::thaiMarkTakesNoWidth()
{
    const QFont font = view()->font();
    // QFont::family() returns the name asked for, while QFontInfo tells which font was really
    // matched. Both are checked, because the substitute keeps the requested name.
    QCOMPARE(font.family(), pimlai::kThaiFontFamily);
    QCOMPARE(font.pointSize(), 8);
    // Tlwg Mono would also pass the width checks below while drawing marks on the next letter.
    QCOMPARE(QFontInfo(font).family(), "Tlwg Typo");
    const QFontMetricsF metrics(font);
    const qreal letter = metrics.horizontalAdvance(QString::fromUtf8("ก"));
    // A width of 0 would make the equalities below pass without meaning anything.
    QVERIFY(letter > 0);
    // Sara i above, mai ek tone mark: each must sit on its letter, adding no column.
    for (const char* marked : { "กิ", "ก่", "กั", "กุ" })
        QCOMPARE(metrics.horizontalAdvance(QString::fromUtf8(marked)), letter);
    // Latin and Thai letters must share one width, or columns that mix them would not line up.
    QCOMPARE(metrics.horizontalAdvance("A"), letter);
}

void MainWindowTest::pageBoxesShowLongNumbers()
{
    // A long report's page numbers must show whole, not scrolled to their last digits.
    openByButton(writeReport(dir_, "long.out", QByteArray(123456, '\f') + "end"));
    // 123456 form feeds separate 123457 pages; the last one counts because it holds text.
    QCOMPARE(field("MaxPage"), "123457");
    // The number is typed straight into the box, which saves paging through the whole report.
    window_->findChild<QLineEdit*>(QStringLiteral("CurrentPage"))->setText("123457");
    for (const char* name : { "MaxPage", "CurrentPage" }) {
        const auto* box = window_->findChild<QLineEdit*>(QLatin1String(name));
        QVERIFY2(
            box->fontMetrics().horizontalAdvance(box->text()) <= box->contentsRect().width(), name);
    }
}

void MainWindowTest::noPageAfterTheLastFormFeed_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("maxPage");
    QTest::addColumn<QString>("lastPage");
    // The two form feeds leave three pieces, and the last is only CR LF, so 2 pages remain and B
    // is the last.
    QTest::newRow("form feed and CR LF at the end") << QByteArray("A\r\n\fB\r\n\f\r\n") << "2"
                                                    << "B";
    QTest::newRow("line ends and spaces after it") << QByteArray("A\r\n\fB\r\n\f  \r\n\r\n ") << "2"
                                                   << "B";
    // An empty piece between form feeds is a page; only the piece after the last one can be
    // dropped.
    QTest::newRow("empty page between two form feeds") << QByteArray("A\r\n\f\f\r\n") << "2"
                                                       << "";
    QTest::newRow("one form feed") << QByteArray("\f") << "1"
                                   << "";
    // A report always has at least one page, even with no bytes at all.
    QTest::newRow("empty report") << QByteArray() << "1"
                                  << "";
    // One visible character makes the tail a page, and its leading line end is then kept as an
    // empty first line.
    QTest::newRow("text after the last form feed") << QByteArray("A\r\n\f\r\n x") << "2"
                                                   << "\n x";
}

// What follows the last form feed is no page when it is only line ends and spaces: not counted,
// not shown, not reached by the page keys.
void MainWindowTest::noPageAfterTheLastFormFeed()
{
    QFETCH(QByteArray, report);
    openByButton(writeReport(dir_, "tail.out", report));
    QTEST(field("MaxPage"), "maxPage");
    QCOMPARE(window_->pageIndex().PageCount(), field("MaxPage").toInt());
    // Alt+End goes to the last page in one step. It must stop at the counted pages and not at the
    // dropped tail.
    QTest::keyClick(window_.get(), Qt::Key_End, Qt::AltModifier);
    QTEST(field("CurrentPage"), "maxPage");
    QTEST(viewText(), "lastPage");
    key(Qt::Key_F10);
    QCOMPARE(window_->statusText(), "End of file encounter");
    QTEST(field("CurrentPage"), "maxPage");
}

// Written out instead of using a QTEST macro because the program's own application class is
// needed. The font substitutes are installed before the tests create windows, so the view's font
// resolves through them.
int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    MainWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
