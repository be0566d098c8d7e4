/*
 * Drives a ReportView widget on real files in a temporary directory and compares its lines,
 * selection, scroll bars, clipboard and accessible text with known results. Before a test runs,
 * init() builds an exposed view of fixed size and font; the test then writes a report with write()
 * and hands it to show(), which starts the view reading at a byte offset. Long pages are counted
 * in the background, so a test that needs the final line count first calls finishIndexing() or
 * waits on a signal. For whole pages the expected lines come from referencePage(), which goes
 * through the page reader and repair functions without touching the view.
 */
#include "tests/support/write_report.h"
#include "viewer/report_view.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "report/compensation.h"
#include "report/cp874.h"
#include "report/page_index.h"
#include "report/page_reader.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using pimlai::ReportView;

namespace {

// The page display as the window did it when it filled a text widget with the whole page: every
// line of the page read, repaired and decoded, an empty line ended by a form feed left out.
QStringList referencePage(const QString& path, int page, pimlai::CompensationWidth width)
{
    // Page numbers start at 1, and the offsets come from the same scan the tests use to place the
    // view, so both sides start at the same byte.
    const pimlai::PageIndex index = pimlai::scanPageBreaks(QFile::encodeName(path).toStdString());
    pimlai::ReportFile file(QFile::encodeName(path).toStdString());
    file.seek(page > 1 ? index.pageOffset(page) : 0);
    unsigned char lastByte = 0;
    QStringList lines;
    for (;;) {
        const std::string line = pimlai::ReadPageLine(file, lastByte);
        // Checked before the line is appended, so a form feed directly after a line end adds no
        // blank line. Text that a form feed ends is not empty: it is appended below and the loop
        // is left through pageEnded().
        if (lastByte == pimlai::kFormFeed && line.empty())
            break;
        lines << QString::fromStdU16String(pimlai::decodeCp874(pimlai::compensate(line, width)));
        if (pimlai::pageEnded(file, lastByte))
            break;
    }
    return lines;
}

// Takes the lines the view knows of at this moment. While the page is still being indexed that is
// a part of it, so finish or await the indexing first when the whole page is to be compared.
QStringList viewLines(const ReportView& view)
{
    QStringList lines;
    for (std::int64_t i = 0; i < view.lineCount(); ++i)
        lines << view.lineText(i);
    return lines;
}

// ก ิ ข, two spaces, a word: the mark makes the repair add a space.
const QByteArray kThaiLine = "\xA1\xD4\xA2  first word\r\n";

} // namespace

class ReportViewTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsWhatThePageDisplayShows_data();
    void showsWhatThePageDisplayShows();
    void keyboardSelectionAndCopy_data();
    void keyboardSelectionAndCopy();
    void mouseSelection();
    void scrollingKeysAndWheel();
    void controlWheelChangesFontSize();
    void longPageIsIndexedInTheBackground();
    void clearStopsIndexing();
    void lineWithoutEndScrollsSideways();
    void fileThatShrankShowsWhatIsLeft();
    void selectBytesScrollsTheRangeIntoSight();
    void copyRefusesASelectionTooLarge();
    void accessibleTextIsTheTextInSight();

private:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return writeReport(dir_, name, bytes);
    }
    // `start` is the byte offset at which the page begins, 0 for the first page of a file.
    void show(const QString& path, pimlai::ByteOffset start = 0,
        pimlai::CompensationWidth width = pimlai::kCompensationDefault)
    {
        view_->appendPage(QFile::encodeName(path).toStdString(), start, width);
    }

    // Lives as long as the test object, not one test: the files that a data function writes must
    // still be there when its rows run.
    QTemporaryDir dir_;
    std::unique_ptr<ReportView> view_;
};

// Qt Test calls this before each test function and again for each data row. Size and font are
// fixed because the tests count on them: the zoom test starts from 8 points, and the mouse and
// accessibility tests need three lines to fit in the viewport.
void ReportViewTest::init()
{
    QVERIFY(dir_.isValid());
    view_ = std::make_unique<ReportView>(nullptr, QStringLiteral("RichEdit1"));
    view_->setTextFont(QFont(pimlai::kThaiFontFamily, 8));
    view_->resize(500, 300);
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

void ReportViewTest::cleanup()
{
    // The next row gets a new view, so no selection, scroll position or running index pass carries
    // over.
    view_.reset();
}

void ReportViewTest::showsWhatThePageDisplayShows_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("width");
    QStringList reports { QStringLiteral(PIMLAI_SAMPLE_REPORT) };
    for (const QFileInfo& seed : QDir(QStringLiteral(PIMLAI_FUZZ_SEEDS)).entryInfoList(QDir::Files))
        reports << seed.filePath();
    // Puts the awkward cases in one file: form feeds back to back, a line feed before a carriage
    // return, Thai marks beside spaces, a tab, a control byte, and blank lines before a form feed.
    reports << write(
        "edges.out", "P1 first\r\nP1 last\n\f\f\n\r\f\xA1\xD4 \xA2\xE8  A\tB\x01\r\n\n\n\fend\n");
    // A form feed as the very last byte, with nothing after the page break.
    reports << write("trailing.out", "only\r\n\f");
    // Hundreds of lines, some longer than the screen and some longer than what the view reads to
    // find a line's start again, over two pages.
    QByteArray many;
    for (int i = 0; i < 600; ++i) {
        if (i % 150 == 7)
            many += QByteArray(70000 + i, 'w');
        else if (i % 4 == 0 || (i > 300 && i < 400))
            many += QByteArray(1500, static_cast<char>('a' + i % 26)) + "\xA1\xD4 \xA2";
        else
            many += "line " + QByteArray::number(i);
        many += i == 299 ? "\r\n\f" : "\r\n";
    }
    reports << write("many.out", many);
    for (const QString& report : reports) {
        for (const int width : { -1, 1, 2, 3 }) {
            QTest::addRow("%s width %d", qPrintable(QFileInfo(report).fileName()), width)
                << report << width;
        }
    }
}

// Shows each page of the report in turn in one view and compares it line by line with the
// reference, before and after a paint.
void ReportViewTest::showsWhatThePageDisplayShows()
{
    QFETCH(QString, report);
    QFETCH(int, width);
    const pimlai::PageIndex index = pimlai::scanPageBreaks(QFile::encodeName(report).toStdString());
    for (int page = 1; page <= index.PageCount(); ++page) {
        view_->clear();
        show(report, index.pageOffset(page), width);
        // Without this the line count could still be a partial one and the lists would differ in
        // length.
        view_->finishIndexing();
        QCOMPARE(viewLines(*view_), referencePage(report, page, width));
        // Drawing reads the same lines again, now through the lines in sight.
        view_->grab();
        QCOMPARE(viewLines(*view_), referencePage(report, page, width));
    }
}

void ReportViewTest::keyboardSelectionAndCopy_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");
    QTest::addColumn<QString>("selected");
    // The file has two spaces after the Thai letters; three are expected here because of the one
    // the repair adds.
    const QString first = QString::fromUtf8("กิข   first word");
    QTest::newRow("shift end") << QList<QKeyCombination> { Qt::SHIFT | Qt::Key_End } << first;
    // The first Right goes from column 0 to 2, over the letter and its mark. The two shifted steps
    // then take one character each, the next letter and a space.
    QTest::newRow("shift arrows") << QList<QKeyCombination> { Qt::Key_Right,
        Qt::SHIFT | Qt::Key_Right,
        Qt::SHIFT
            | Qt::Key_Right } // One step from the start passes the letter and its mark together.
                                  << QString::fromUtf8("ข ");
    // The caret lands at the start of the next line, so the line end is part of the selection. It
    // reads as a single \n although the file has \r\n.
    QTest::newRow("shift down") << QList<QKeyCombination> { Qt::SHIFT | Qt::Key_Down }
                                << first + QStringLiteral("\n");
    QTest::newRow("select all") << QList<QKeyCombination> { Qt::CTRL | Qt::Key_A }
                                << first + QStringLiteral("\nsecond line\nthird");
    QTest::newRow("ctrl end from start")
        << QList<QKeyCombination> { Qt::SHIFT | Qt::CTRL | Qt::Key_End }
        << first + QStringLiteral("\nsecond line\nthird");
}

void ReportViewTest::keyboardSelectionAndCopy()
{
    QFETCH(QList<QKeyCombination>, keys);
    QFETCH(QString, selected);
    show(write("three.out", kThaiLine + "second line\nthird"));
    view_->setFocus();
    // Connected before the keys are sent, so that the signals they cause are counted.
    QSignalSpy selection(view_.get(), &ReportView::selectionChanged);
    for (const QKeyCombination key : keys)
        QTest::keyClick(view_.get(), key.key(), key.keyboardModifiers());
    QCOMPARE(view_->selectedText(), selected);
    QVERIFY(!selection.isEmpty());
    // Empties what an earlier row may have left, so the text found afterwards must come from this
    // copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), selected);
    // Without shift the caret moves and the selection goes.
    QTest::keyClick(view_.get(), Qt::Key_Home);
    QVERIFY(!view_->hasSelection());
}

void ReportViewTest::mouseSelection()
{
    show(write("three.out", kThaiLine + "second line\nthird"));
    QWidget* port = view_->viewport();
    const int h = view_->lineHeight();
    // Gives a point one pixel inside the left edge of a character, at half the height of its line.
    // The height is worked out from the line number alone, so it holds only while the view is
    // scrolled to the top.
    const auto point = [&](int line, int column) {
        const QRect r = view_->characterRect({ line, column });
        return QPoint(r.left() + 1, ReportView::kMargin + line * h + h / 2);
    };
    // Double-click a word.
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, point(1, 9));
    // Column 9 is the n of "line", which fills columns 7 to 10: the click falls inside the word
    // and selects all of it.
    QCOMPARE(view_->selectedText(), QStringLiteral("line"));
    // Click, then shift+click further on.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, point(1, 0));
    QVERIFY(!view_->hasSelection());
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, point(2, 3));
    // The end column is exclusive: a click at column 3 takes columns 0 to 2, "thi".
    QCOMPARE(view_->selectedText(), QStringLiteral("second line\nthi"));
    // Drag from the start of the first line into the second.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, point(0, 0));
    // Sent by hand so that the event carries the left button as held down, which is what makes the
    // move a drag. The button that caused the event is none, as for any move.
    QMouseEvent move(QEvent::MouseMove, point(1, 6), port->mapToGlobal(point(1, 6)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, point(1, 6));
    QCOMPARE(view_->selectedText(), QString::fromUtf8("กิข   first word\nsecond"));
}

void ReportViewTest::scrollingKeysAndWheel()
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";
    show(write("tall.out", bytes));
    QScrollBar* bar = view_->verticalScrollBar();
    const int page = bar->pageStep();
    QVERIFY(page > 1);
    QCOMPARE(bar->maximum(), 1000 - page);
    view_->setFocus();
    QTest::keyClick(view_.get(), Qt::Key_PageDown);
    QCOMPARE(bar->value(), page);
    QCOMPARE(view_->caret().line, page);
    QTest::keyClick(view_.get(), Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(view_.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(view_->caret(), (ReportView::Position { 999, 8 }));
    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(view_->caret(), ReportView::Position {});

    const QPoint at(50, 50);
    // An angle of -120 is one notch towards the user, which scrolls down. How many lines a notch
    // moves is left open, so the check below asks just for some movement.
    QWheelEvent wheel(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    QVERIFY(bar->value() > 0);
}

void ReportViewTest::controlWheelChangesFontSize()
{
    show(write("one.out", "one line"));
    QSignalSpy zoomed(view_.get(), &ReportView::fontZoomed);
    const QPoint at(50, 20);
    // 240 is two notches away from the user, a point each: from 8 to 10. Both arrive in one event,
    // hence a single fontZoomed.
    QWheelEvent wheel(at, view_->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240),
        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_->viewport(), &wheel);
    QCOMPARE(view_->font().pointSize(), 10);
    QCOMPARE(zoomed.size(), 1);
    QCOMPARE(view_->verticalScrollBar()->value(), 0);
}

void ReportViewTest::longPageIsIndexedInTheBackground()
{
    QByteArray bytes;
    for (int i = 0; i < 400000; ++i)
        bytes += QByteArray::number(i).rightJustified(7, '0') + "  \xA1\xD4\xA2  x\r\n";
    const QString path = write("long.out", bytes + "\fpage two");
    // Both spies must be connected before show(), since the first progress is already expected
    // when it returns.
    QSignalSpy finished(view_.get(), &ReportView::indexFinished);
    QSignalSpy progress(view_.get(), &ReportView::indexProgress);
    show(path);
    // The first screen is there before the pass over the page ends.
    QVERIFY(view_->indexing());
    QVERIFY(view_->lineCount() > 0 && view_->lineCount() < 400000);
    QCOMPARE(view_->lineText(0), QString::fromUtf8("0000000  กิข   x"));
    QVERIFY(!progress.isEmpty());
    QVERIFY(finished.wait(20000));
    QVERIFY(!view_->indexing());
    // The text after the form feed belongs to page two and is not counted, nor does the form feed
    // add a blank line after the last line end.
    QCOMPARE(view_->lineCount(), 400000);
    QCOMPARE(
        view_->verticalScrollBar()->maximum(), 400000 - view_->verticalScrollBar()->pageStep());
    QCOMPARE(view_->lineText(399999), QString::fromUtf8("0399999  กิข   x"));
    const QStringList reference = referencePage(path, 1, pimlai::kCompensationDefault);
    QCOMPARE(viewLines(*view_), reference);
}

void ReportViewTest::clearStopsIndexing()
{
    QByteArray bytes;
    for (int i = 0; i < 400000; ++i)
        bytes += "a line of the page\n";
    show(write("long.out", bytes));
    QVERIFY(view_->indexing());
    view_->clear();
    QVERIFY(!view_->indexing());
    // Batches already on their way are dropped: the view stays empty.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(view_->lineCount(), 0);
    // A new page must hold its own line alone, with nothing from the stopped pass mixed in.
    show(write("short.out", "fresh"));
    QCoreApplication::processEvents();
    QCOMPARE(view_->text(), QStringLiteral("fresh"));
}

void ReportViewTest::lineWithoutEndScrollsSideways()
{
    // Twelve megabytes with no line end at all, Thai marks among the letters.
    QByteArray line;
    // Sixteen bytes, so the loop below ends at exactly 12 MB with a whole piece.
    const QByteArray piece = "\xA1\xD4\xA2  0123456789 ";
    while (line.size() < 12 * 1024 * 1024)
        line += piece;
    const QString path = write("wide.out", line);
    show(path);
    QVERIFY(view_->lineCount() == 1);
    view_->grab();
    QCOMPARE(view_->lineText(0).left(8), QString::fromUtf8("กิข   01"));
    view_->finishIndexing();
    QCOMPARE(view_->lineCount(), 1);
    QScrollBar* bar = view_->horizontalScrollBar();
    // As wide as the whole line once it has been seen.
    view_->grab();
    QTRY_VERIFY(bar->maximum() > line.size());
    // The whole line repaired in one go, as the reference for the parts the view shows. The width
    // 2 must repair the text as the default used by show() does, or the comparisons below fail.
    const QString whole
        = QString::fromStdU16String(pimlai::decodeCp874(pimlai::compensate(line.toStdString(), 2)));
    QAccessibleTextInterface* inSight
        = QAccessible::queryAccessibleInterface(view_.get())->textInterface();
    QVERIFY(inSight);
    // A far jump returns before the line has been passed over to there: nothing of it is drawn
    // yet. The pass runs off the GUI thread, and then the line is drawn from where it is seen.
    bar->setValue(bar->maximum() / 2);
    view_->grab();
    QCOMPARE(inSight->characterCount(), 0);
    QTRY_VERIFY(inSight->characterCount() > 100);
    const QString shown = inSight->text(0, inSight->characterCount());
    // Offset 0 of the text in sight is the first character drawn, so placing the cursor there
    // makes the caret tell which column of the line that is.
    inSight->setCursorPosition(0);
    const std::int64_t column = view_->caret().column;
    QVERIFY(column > whole.size() / 3);
    // Starting in the middle of the line must give the same characters as repairing it from its
    // start, including the spaces added before that point.
    QCOMPARE(shown, whole.mid(column, shown.size()));
    // End on a line not yet passed over moves the caret once its end is known.
    view_->clear();
    // Loaded again so that the line's end is unknown once more.
    show(path);
    view_->finishIndexing();
    view_->grab();
    view_->setFocus();
    QTest::keyClick(view_.get(), Qt::Key_End);
    // No event has been handled since the key, so the caret is still where it was.
    QCOMPARE(view_->caret().column, 0);
    QTRY_COMPARE(view_->caret().column, whole.size());
    // The line ends in digits and a space, so each step passes one character; over a letter with a
    // mark it would pass two.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view_.get(), Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(view_->selectedText(), whole.right(5));
    QVERIFY(bar->value() > bar->maximum() / 2);
    bar->setValue(bar->maximum());
    view_->grab();
}

void ReportViewTest::fileThatShrankShowsWhatIsLeft()
{
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";
    const QString path = write("shrinks.out", bytes);
    show(path);
    QCOMPARE(view_->lineCount(), 200);
    QFile::resize(path, bytes.indexOf("line 150") + 6);
    QCOMPARE(view_->lineText(0), QStringLiteral("line 0"));
    QCOMPARE(view_->lineText(149), QStringLiteral("line 149"));
    QCOMPARE(view_->lineText(150), QStringLiteral("line 1"));
    // Lines that now lie past the end of the file read as empty rather than failing, and the line
    // count stays.
    QCOMPARE(view_->lineText(151), QString());
    QCOMPARE(view_->lineText(199), QString());
    // Painting starts ten lines before the cut, so that drawing too meets the shortened file.
    view_->scrollToLine(140);
    view_->grab();
}

void ReportViewTest::copyRefusesASelectionTooLarge()
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes += "line " + QByteArray::number(i).rightJustified(4, '0') + "\r\n";
    show(write("copy.out", bytes));
    view_->setCopyLimit(200);
    QSignalSpy refused(view_.get(), &ReportView::copyRefused);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    view_->setFocus();
    QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(refused.size(), 1);
    // The signal carries the size in bytes of the file, line ends included: 1000 lines of 11
    // bytes, 11000 against a limit of 200.
    QCOMPARE(refused.front().front().value<std::int64_t>(), bytes.size());
    // Within the limit: copied as before.
    QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    // Three lines are 33 bytes in the file, within the limit, and come out as 30 characters since
    // each \r\n is copied as \n.
    QCOMPARE(
        QApplication::clipboard()->text(), QStringLiteral("line 0000\nline 0001\nline 0002\n"));
    QCOMPARE(refused.size(), 1);
}

void ReportViewTest::selectBytesScrollsTheRangeIntoSight()
{
    QByteArray bytes;
    for (int i = 0; i < 500; ++i)
        bytes += QByteArray(300, ' ') + "match " + QByteArray::number(i) + "\n";
    show(write("find.out", bytes));
    // Takes a line and a half-open byte range in it: "match 400" is 9 bytes long and begins after
    // the 300 spaces, so 300 to 309. The spaces put it far to the right, so the view has to scroll
    // sideways as well as down.
    view_->selectBytes(400, 300, 309);
    QCOMPARE(view_->selectedText(), QStringLiteral("match 400"));
    const std::int64_t first = view_->firstVisibleLine();
    QVERIFY(first <= 400 && 400 < first + view_->verticalScrollBar()->pageStep());
    const QRect r = view_->characterRect(view_->caret());
    QVERIFY2(view_->viewport()->rect().contains(r.center()), "the match is in sight");
}

void ReportViewTest::accessibleTextIsTheTextInSight()
{
    show(write("three.out", kThaiLine + "second line\nthird"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view_.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Report page"));
    QVERIFY(accessible->state().readOnly);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    const QString all = QString::fromUtf8("กิข   first word\nsecond line\nthird");
    // Holds because all three lines fit in the viewport; on a taller page the interface would give
    // just the part in sight.
    QCOMPARE(text->characterCount(), all.size());
    QCOMPARE(text->text(0, text->characterCount()), all);
    view_->selectBytes(1, 0, 6);
    QCOMPARE(text->selectionCount(), 1);
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("second"));
    QCOMPARE(text->cursorPosition(), end);
    text->setCursorPosition(static_cast<int>(all.lastIndexOf(QLatin1Char('\n'))) + 1);
    QCOMPARE(view_->caret(), (ReportView::Position { 2, 0 }));

    // With a screen reader already listening, the view's own properties are announced while it
    // is being built; it must still get its text interface.
    QAccessible::setActive(true);
    ReportView another(nullptr, QStringLiteral("RichEdit1"));
    QVERIFY(QAccessible::queryAccessibleInterface(&another)->textInterface());
    // The setting is global to the process, so it is put back after use.
    QAccessible::setActive(false);
}

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    // Done before the tests run, because init() asks for the Thai font family for each view.
    pimlai::installThaiFontSubstitutes();
    ReportViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "report_view_test.moc"
