#include "tests/support/report_bytes.h"
#include "tests/support/window_fixture.h"
#include "viewer/find_all_worker.h"
#include "viewer/find_results.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"
#include "viewer/results_save_job.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// "apple" on three pages, in capitals on the third; water (น้ำ) written three ways on page 3.
const QString kReport = QString::fromUtf8("apple one\r\nbanana apple\n\f"
                                          "second page\n  x apple two\n\f"
                                          "APPLE three\n"
                                          "ค่า   น้ำ  นํ้า  น้ํา end\n");

} // namespace

// Find All: the results panel driven by keys, what it lists and says, and what a row shows.
class FindAllTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void listsEveryMatchAndShowsOne();
    void thaiSpellingsAndCopy();
    void stopAndNothingFound();
    void reportChangedOnDisk();
    void saveResults();
    void saveResultsRefusesTheReport();
    void saveManyResultsInTheBackground();
    void countAndMarksOfTheBar();
    void regularExpression();
    void wholeWords();
    void resultsBelongToTheReport();
    void keyboardInTheResults();

private:
    QLineEdit* findText() const { return window_->findChild<QLineEdit*>("FindText"); }
    pimlai::FindResultsPanel* panel() const
    {
        return window_->findChild<pimlai::FindResultsPanel*>("FindResults");
    }
    QTableView* list() const { return panel()->findChild<QTableView*>("FindResultsList"); }
    pimlai::FindAllWorker* worker() const
    {
        return window_->findChild<pimlai::FindAllWorker*>("FindAllWorker");
    }
    QString cell(int row, int column) const
    {
        return list()->model()->index(row, column).data().toString();
    }
    // Ctrl+F, the text, Alt+Enter; waits for the search to end.
    void findAll(const QString& text)
    {
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), findText());
        typeText(findText(), text);
        QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
        QVERIFY(panel());
        QTRY_VERIFY(!worker()->running());
    }
};

void FindAllTest::listsEveryMatchAndShowsOne()
{
    open(cp874Bytes(kReport));
    findAll(QStringLiteral("apple"));
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->windowTitle(), QStringLiteral("4 matches on 3 pages"));
    QCOMPARE(list()->model()->rowCount(), 4);
    const QString places[]
        = { "Page 1, Line 1", "Page 1, Line 2", "Page 2, Line 2", "Page 3, Line 1" };
    for (int row = 0; row < 4; ++row)
        QCOMPARE(cell(row, 0), places[row]);
    QCOMPARE(cell(1, 1), QStringLiteral("banana apple"));
    QCOMPARE(list()->model()->index(1, 1).data(pimlai::FindResultsModel::kMatchRole).toPoint(),
        QPoint(7, 12));

    // Down to the third row, Enter: its page with the match selected, as F3 shows it.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Home);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    QTRY_COMPARE(currentPage(), QStringLiteral("2"));
    QTRY_COMPARE(view()->selectedText(), QStringLiteral("apple"));
    QCOMPARE(view()->caret().line, 1);
    // A double-click on the last row does the same.
    const QRect last = list()->visualRect(list()->model()->index(3, 1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, last.center());
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, last.center());
    QTRY_COMPARE(currentPage(), QStringLiteral("3"));
    QTRY_COMPARE(view()->selectedText(), QStringLiteral("APPLE"));
    // Esc goes back to the page, the panel staying.
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), view());
    QVERIFY(panel()->isVisible());
}

void FindAllTest::thaiSpellingsAndCopy()
{
    open(cp874Bytes(kReport));
    findAll(QString::fromUtf8("น้ำ"));
    QCOMPARE(list()->model()->rowCount(), 3);
    QCOMPARE(panel()->windowTitle(), QStringLiteral("3 matches on 1 page"));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
    const QString line = cell(0, 1);
    QVERIFY(line.contains(QString::fromUtf8("นํ้า")));
    QCOMPARE(QApplication::clipboard()->text(),
        QStringLiteral("Page 3, Line 2\t%1\nPage 3, Line 2\t%1\nPage 3, Line 2\t%1\n").arg(line));
    // Each row marks its own spelling.
    const QString spellings[]
        = { QString::fromUtf8("น้ำ"), QString::fromUtf8("นํ้า"), QString::fromUtf8("น้ํา") };
    for (int row = 0; row < 3; ++row) {
        const QPoint span
            = list()->model()->index(row, 1).data(pimlai::FindResultsModel::kMatchRole).toPoint();
        QCOMPARE(line.mid(span.x(), span.y() - span.x()), spellings[row]);
    }
}

void FindAllTest::stopAndNothingFound()
{
    // 8 MiB of short pages, the word on every one of them.
    constexpr int kPages = 512 * 1024;
    QByteArray bytes;
    bytes.reserve(kPages * 16);
    for (int i = 0; i < kPages; ++i)
        bytes += "word of a page\n\f";
    open(bytes);
    // The search is held at its fourth block until it is told to stop, so the test sees it
    // running however fast the machine reads.
    std::atomic<int> blocks = 0;
    auto hold = [&blocks](const std::atomic<bool>& stop) {
        if (++blocks == 4) {
            while (!stop.load())
                std::this_thread::yield();
        }
    };
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
    typeText(findText(), QStringLiteral("page"));
    window_->findChild<QPushButton*>("FindAll")->click();
    QVERIFY(panel());
    worker()->setBeforeBlock(hold);
    // The first search may have passed its fourth block before the hook: start again.
    window_->findChild<QPushButton*>("FindAll")->click();
    QTRY_VERIFY(panel()->status().startsWith(QStringLiteral("Searching page ")));
    QVERIFY(worker()->running());
    auto* stop = panel()->findChild<QPushButton*>("FindResultsStop");
    QVERIFY(stop->isVisible());
    QTRY_COMPARE(blocks.load(), 4);
    QTRY_VERIFY(list()->model()->rowCount() > 0);
    stop->click();
    QVERIFY(!worker()->running());
    QCOMPARE(panel()->status(), QStringLiteral("Search stopped"));
    QVERIFY(!stop->isVisible());
    const int rows = list()->model()->rowCount();
    QVERIFY(rows > 0 && rows < kPages);
    QCOMPARE(panel()->windowTitle(),
        QStringLiteral("%1 matches on %1 pages").arg(QLocale(QLocale::English).toString(rows)));

    worker()->setBeforeBlock({});
    findText()->selectAll();
    typeText(findText(), QStringLiteral("nowhere"));
    QTest::keyClick(findText(), Qt::Key_Enter, Qt::AltModifier);
    QTRY_VERIFY(!worker()->running());
    QCOMPARE(list()->model()->rowCount(), 0);
    QCOMPARE(panel()->status(), QStringLiteral("Not found"));
}

void FindAllTest::reportChangedOnDisk()
{
    open(cp874Bytes(kReport));
    findAll(QStringLiteral("apple"));
    QCOMPARE(list()->model()->rowCount(), 4);
    // The report is written again with other text where the matches were.
    QFile file(dir_.filePath(QStringLiteral("report.out")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("pear one\r\nbanana pear and more\n\fthe rest apple\n");
    file.close();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Home);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    QTRY_VERIFY(panel()->status().startsWith(QStringLiteral("The report has changed on disk")));
    auto* again = panel()->findChild<QPushButton*>("FindResultsAgain");
    QVERIFY(again->isVisible());
    // No jump to the old place.
    QVERIFY(!view()->hasSelection());
    again->click();
    QTRY_VERIFY(!worker()->running());
    QCOMPARE(list()->model()->rowCount(), 1);
    QCOMPARE(cell(0, 0), QStringLiteral("Page 2, Line 1"));
    QVERIFY(!again->isVisible());
}

void FindAllTest::saveResults()
{
    open(cp874Bytes(kReport));
    findAll(QStringLiteral("apple"));
    const QString csv = dir_.filePath(QStringLiteral("results.csv"));
    dialogs_->saveAnswer = pimlai::SaveDialogResult { csv, pimlai::SaveFormat::Csv, {} };
    panel()->findChild<QPushButton*>("FindResultsSave")->click();
    QVERIFY(dialogs_->saveShown);
    QCOMPARE(dialogs_->saveShown->title, QStringLiteral("Save Results"));
    QTRY_VERIFY(!window_->findChild<pimlai::ResultsSaveJob*>("SaveResultsJob")->running());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
        QString::fromUtf8("\xEF\xBB\xBFPage,Line,Text\r\n1,1,apple one\r\n1,2,banana apple\r\n"
                          "2,2,  x apple two\r\n3,1,APPLE three\r\n"));
    QCOMPARE(panel()->status(), QStringLiteral("Saved 4 results to %1").arg(csv));
    QCOMPARE(window_->statusText(), panel()->status());
    QVERIFY(dialogs_->informations.isEmpty());
}

// Save Results never writes over the report on display: by its name, a symbolic link or a hard
// link, in any format, it is refused as Save As refuses it, and the report stays as it was.
void FindAllTest::saveResultsRefusesTheReport()
{
    const QByteArray bytes = cp874Bytes(kReport);
    open(bytes);
    findAll(QStringLiteral("apple"));
    const QString report = dir_.filePath(QStringLiteral("report.out"));
    const QString symbolic = dir_.filePath(QStringLiteral("symbolic.csv"));
    const QString hard = dir_.filePath(QStringLiteral("hard.txt"));
    QVERIFY(QFile::link(report, symbolic));
    QCOMPARE(::link(QFile::encodeName(report).constData(), QFile::encodeName(hard).constData()), 0);
    const auto files
        = [this] { return QDir(dir_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); };
    const QStringList before = files();
    const std::pair<QString, pimlai::SaveFormat> targets[]
        = { { report, pimlai::SaveFormat::Text }, { report, pimlai::SaveFormat::Xlsx },
              { symbolic, pimlai::SaveFormat::Csv }, { hard, pimlai::SaveFormat::Text } };
    for (const auto& [target, format] : targets) {
        dialogs_->informations.clear();
        dialogs_->saveAnswer = pimlai::SaveDialogResult { target, format, {} };
        panel()->findChild<QPushButton*>("FindResultsSave")->click();
        QCOMPARE(dialogs_->informations,
            QStringList {
                QStringLiteral("Cannot write to %1: it is the report itself.").arg(target) });
        QVERIFY(!window_->findChild<pimlai::ResultsSaveJob*>("SaveResultsJob")->running());
        QFile file(report);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }
    QCOMPARE(files(), before);
}

// Many results are saved in the background: the window is back at once, the panel says how far
// the saving is, and Stop Saving leaves nothing behind.
void FindAllTest::saveManyResultsInTheBackground()
{
    open(cp874Bytes(kReport));
    findAll(QStringLiteral("apple"));
    std::vector<pimlai::FoundRow> rows(200'000);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].page = static_cast<int>(i / 50) + 1;
        rows[i].line = static_cast<std::int64_t>(i % 50);
        rows[i].text = QStringLiteral("apple %1").arg(i);
    }
    panel()->model().clear();
    panel()->model().append(std::move(rows));
    auto* job = window_->findChild<pimlai::ResultsSaveJob*>("SaveResultsJob");
    QSignalSpy progress(job, &pimlai::ResultsSaveJob::rowsWritten);
    auto* save = panel()->findChild<QPushButton*>("FindResultsSave");

    const auto files
        = [this] { return QDir(dir_.path()).entryList(QDir::Files | QDir::System | QDir::Hidden); };
    const QString text = dir_.filePath(QStringLiteral("many.txt"));
    dialogs_->saveAnswer = pimlai::SaveDialogResult { text, pimlai::SaveFormat::Text, {} };
    save->click();
    // Back from the click before a row is written: the rows go out on their task.
    QVERIFY(job->running());
    QCOMPARE(save->text(), QStringLiteral("Stop Saving"));
    QVERIFY(panel()->status().startsWith(QStringLiteral("Saving 0 of 200,000 results to ")));
    QTRY_VERIFY_WITH_TIMEOUT(!job->running(), 60000);
    QVERIFY(progress.size() >= 2);
    QCOMPARE(progress.last().at(1).value<std::size_t>(), std::size_t(200'000));
    QCOMPARE(panel()->status(), QStringLiteral("Saved 200,000 results to %1").arg(text));
    QCOMPARE(save->text(), QStringLiteral("Save Results..."));
    QFile file(text);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 200'001);
    QCOMPARE(lines[199'999], QByteArray("Page 4,000, Line 50\tapple 199999"));

    // A FIFO nobody reads holds the saving at its start, until Stop Saving.
    const QString fifo = dir_.filePath(QStringLiteral("pipe.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QStringList before = files();
    dialogs_->saveAnswer = pimlai::SaveDialogResult { fifo, pimlai::SaveFormat::Csv, {} };
    save->click();
    QVERIFY(job->running());
    save->click();
    QVERIFY(!job->running());
    QCOMPARE(panel()->status(), QStringLiteral("Saving stopped; %1 was not written").arg(fifo));
    QVERIFY(dialogs_->informations.isEmpty());
    QCOMPARE(files(), before);
}

// F3 says which match is on display once the matches are counted, marks every match of the
// page lightly, and leaves nothing marked after "Not found".
void FindAllTest::countAndMarksOfTheBar()
{
    open(cp874Bytes(kReport));
    const auto message = [this] { return window_->findChild<QLabel*>("FindMessage")->text(); };
    const auto press = [this] {
        QTest::keyClick(findText(), Qt::Key_Return);
        QTRY_VERIFY(!window_->findRunning());
    };
    using Mark = pimlai::ReportView::Mark;
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
    typeText(findText(), QStringLiteral("apple"));
    press();
    QTRY_COMPARE(message(), QStringLiteral("match 1 of 4"));
    QCOMPARE(view()->marks(), (std::vector<Mark> { { 0, 0, 5 }, { 1, 7, 12 } }));
    press();
    QCOMPARE(message(), QStringLiteral("match 2 of 4"));
    QCOMPARE(view()->selectedText(), QStringLiteral("apple"));
    press();
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(message(), QStringLiteral("match 3 of 4"));
    QCOMPARE(view()->marks(), (std::vector<Mark> { { 1, 4, 9 } }));
    // The wrap message, in a narrow window, moves nothing.
    window_->resize(420, window_->height());
    QApplication::processEvents();
    const int barHeight = window_->findChild<QWidget*>("FindBar")->height();
    const QRect page = view()->geometry();
    press();
    press();
    QCOMPARE(message(), QStringLiteral("Reached the end of the report, continued from the top"));
    QApplication::processEvents();
    QCOMPARE(window_->findChild<QWidget*>("FindBar")->height(), barHeight);
    QCOMPARE(view()->geometry(), page);

    // Water on page 3, written three ways: all three marked, the first selected.
    findText()->selectAll();
    typeText(findText(), QString::fromUtf8("น้ำ"));
    press();
    QCOMPARE(currentPage(), QStringLiteral("3"));
    QTRY_COMPARE(message(), QStringLiteral("match 1 of 3"));
    QCOMPARE(view()->marks().size(), 3u);
    QCOMPARE(view()->selectedText(), QString::fromUtf8("น้ำ"));
    press();
    QCOMPARE(view()->selectedText(), QString::fromUtf8("นํ้า"));
    QCOMPARE(message(), QStringLiteral("match 2 of 3"));

    findText()->selectAll();
    typeText(findText(), QStringLiteral("cherry"));
    press();
    QCOMPARE(message(), QStringLiteral("Not found"));
    QVERIFY(view()->marks().empty());
    QVERIFY(!view()->hasSelection());
}

// With "Regular expression" ticked the text is a pattern over the lines as shown; a pattern that
// does not compile says why and searches nothing.
void FindAllTest::regularExpression()
{
    open(cp874Bytes(kReport));
    const auto message = [this] { return window_->findChild<QLabel*>("FindMessage")->text(); };
    auto* box = window_->findChild<QCheckBox*>("RegularExpression");
    QVERIFY(box);
    QCOMPARE(box->accessibleName(), QStringLiteral("Regular expression"));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
    box->setChecked(true);
    typeText(findText(), QStringLiteral("b[a-z]+ a"));
    QTest::keyClick(findText(), Qt::Key_Return);
    QTRY_VERIFY(!window_->findRunning());
    QCOMPARE(view()->selectedText(), QStringLiteral("banana a"));
    QTRY_COMPARE(message(), QStringLiteral("match 1 of 1"));

    findText()->selectAll();
    typeText(findText(), QStringLiteral("(ap"));
    QTest::keyClick(findText(), Qt::Key_Return);
    QTRY_VERIFY(!window_->findRunning());
    QCOMPARE(message(),
        QStringLiteral(
            "The regular expression is not valid: missing closing parenthesis at character 4"));
    QVERIFY(!view()->hasSelection());
    QVERIFY(view()->marks().empty());

    // Find All of a pattern: every "apple" whatever its case, each line once.
    findText()->selectAll();
    typeText(findText(), QStringLiteral("^[a-z]+ (one|three)"));
    QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(panel() && !worker()->running());
    QCOMPARE(list()->model()->rowCount(), 2);
    QCOMPARE(cell(1, 0), QStringLiteral("Page 3, Line 1"));
    QCOMPARE(list()->model()->index(1, 1).data(pimlai::FindResultsModel::kMatchRole).toPoint(),
        QPoint(0, 11));

    // A pattern that backtracks without end on a line stops Find All there, with the reason in
    // red in the panel and under the text typed; F3 says the same.
    findText()->selectAll();
    typeText(findText(), QStringLiteral("^(\\D*\\d*)*[z#]$"));
    QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!worker()->running());
    const QString costly = QStringLiteral("The regular expression is too costly: it reached "
                                          "PCRE2's match limit (5,000,000) at page:line 3:2");
    auto* status = panel()->findChild<QLabel*>("FindResultsStatus");
    QCOMPARE(status->text(), costly);
    QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(message(), costly);
    QCOMPARE(list()->model()->rowCount(), 0);
    window_->findChild<QLabel*>("FindMessage")->clear();
    QTest::keyClick(findText(), Qt::Key_Return);
    QTRY_VERIFY(!window_->findRunning());
    QCOMPARE(message(), costly);
    QCOMPARE(window_->findChild<QLabel*>("FindMessage")->palette().color(QPalette::WindowText),
        QColor(Qt::red));
}

// "Whole words" passes over matches inside longer words, Thai words told by the dictionary word
// breaker: น้ำ stands alone in ค่าน้ำ (charge + water) but not in น้ำมัน (oil).
void FindAllTest::wholeWords()
{
    open(cp874Bytes(QString::fromUtf8("pineapple apple\napples\n\fน้ำมัน ค่าน้ำ apple\n")));
    const auto message = [this] { return window_->findChild<QLabel*>("FindMessage")->text(); };
    auto* box = window_->findChild<QCheckBox*>("WholeWords");
    QVERIFY(box);
    QCOMPARE(box->accessibleName(), QStringLiteral("Whole words"));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
    box->setChecked(true);
    typeText(findText(), QStringLiteral("apple"));
    const auto press = [this] {
        QTest::keyClick(findText(), Qt::Key_Return);
        QTRY_VERIFY(!window_->findRunning());
    };
    press();
    QCOMPARE(view()->caret(), (pimlai::ReportView::Position { 0, 15 }));
    QTRY_COMPARE(message(), QStringLiteral("match 1 of 2"));
    QCOMPARE(view()->marks().size(), 1u);
    press();
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(message(), QStringLiteral("match 2 of 2"));

    QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(panel() && !worker()->running());
    QCOMPARE(list()->model()->rowCount(), 2);
    QCOMPARE(cell(0, 0), QStringLiteral("Page 1, Line 1"));
    QCOMPARE(cell(1, 0), QStringLiteral("Page 2, Line 1"));

    findText()->selectAll();
    typeText(findText(), QString::fromUtf8("น้ำ"));
    QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!worker()->running());
    QCOMPARE(list()->model()->rowCount(), 1);
    QCOMPARE(list()->model()->index(0, 1).data(pimlai::FindResultsModel::kMatchRole).toPoint(),
        QPoint(10, 13));
    // Without it, both.
    box->setChecked(false);
    QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!worker()->running());
    QCOMPARE(list()->model()->rowCount(), 2);

    // Thai words are the dictionary's: glue is a word of "clear glue tape", crow is not.
    open(cp874Bytes(QString::fromUtf8("เทปกาวใส\n")), QStringLiteral("tape.out"));
    box->setChecked(true);
    for (const auto& [text, rows] : { std::pair { "กาว", 1 }, std::pair { "กา", 0 } }) {
        findText()->selectAll();
        typeText(findText(), QString::fromUtf8(text));
        QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
        QTRY_VERIFY(!worker()->running());
        QCOMPARE(list()->model()->rowCount(), rows);
    }
}

// The results and the bar's count are of the report searched: another report opened clears
// them, and a new Find All leaves no count of the search before it in the bar.
void FindAllTest::resultsBelongToTheReport()
{
    open(cp874Bytes(kReport));
    const auto message = [this] { return window_->findChild<QLabel*>("FindMessage")->text(); };
    findAll(QStringLiteral("apple"));
    QTest::keyClick(findText(), Qt::Key_F3);
    QTRY_COMPARE(message(), QStringLiteral("match 1 of 4"));

    findText()->selectAll();
    typeText(findText(), QStringLiteral("banana"));
    QTest::keyClick(findText(), Qt::Key_Return, Qt::AltModifier);
    QTRY_VERIFY(!worker()->running());
    QCOMPARE(panel()->windowTitle(), QStringLiteral("1 match on 1 page"));
    QCOMPARE(message(), QString());

    open(cp874Bytes(QStringLiteral("another report\n")), QStringLiteral("other.out"));
    QCOMPARE(list()->model()->rowCount(), 0);
    QVERIFY(!panel()->isVisible());
    QCOMPARE(panel()->status(), QString());
    QCOMPARE(message(), QString());
    // Nothing of the old report is shown from a row clicked now or after a new search.
    findAll(QStringLiteral("report"));
    QVERIFY(panel()->isVisible());
    QCOMPARE(list()->model()->rowCount(), 1);
    QCOMPARE(cell(0, 1), QStringLiteral("another report"));
}

// Tab leaves the list for the next control; F3 and Shift+F3 select the row of the match they
// show.
void FindAllTest::keyboardInTheResults()
{
    open(cp874Bytes(kReport));
    findAll(QStringLiteral("apple"));
    const auto selectedRow = [this] {
        const QModelIndexList rows = list()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -1;
    };
    QCOMPARE(selectedRow(), -1);
    QTest::keyClick(findText(), Qt::Key_F3);
    QTRY_COMPARE(selectedRow(), 0);
    QTest::keyClick(findText(), Qt::Key_F3);
    QTRY_COMPARE(selectedRow(), 1);
    QTest::keyClick(findText(), Qt::Key_F3);
    QTRY_COMPARE(selectedRow(), 2);
    QTest::keyClick(findText(), Qt::Key_F3, Qt::ShiftModifier);
    QTRY_COMPARE(selectedRow(), 1);
    QCOMPARE(list()->currentIndex().row(), 1);
    // Another text: the list of "apple" is left as it is.
    findText()->selectAll();
    typeText(findText(), QStringLiteral("banana"));
    QTest::keyClick(findText(), Qt::Key_F3);
    QTRY_VERIFY(!window_->findRunning());
    QCOMPARE(view()->selectedText(), QStringLiteral("banana"));
    QCOMPARE(selectedRow(), 1);

    list()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), list());
    QTest::keyClick(list(), Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != list());
    QVERIFY(!list()->isAncestorOf(QApplication::focusWidget()));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != list());
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), view());
}

QTEST_MAIN(FindAllTest)
#include "find_all_test.moc"
