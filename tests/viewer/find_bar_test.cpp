#include "platform/native_name.h"
#include "tests/support/report_bytes.h"
#include "tests/support/window_fixture.h"
#include "viewer/find_worker.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Page 1 holds "apple" twice, page 2 once, page 3 only in capitals; Thai words with marks stand
// after gaps, so that the columns on screen differ from those of the bytes.
const QString kReport = QString::fromUtf8("apple one\r\nbanana apple\n\f"
                                          "second page\n  x apple two\n\f"
                                          "APPLE three\n"
                                          "ที่   ค่า   มีน้ำ end\n");

} // namespace

// The find bar: its keys, where a search starts and goes on to, what it says, and a search of a
// large report on its worker thread.
class FindBarTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openAndClose();
    void nextPreviousAndWrap();
    void notFoundKeepsThePage();
    void reportNamedInCodePage874();
    void matchCase_data();
    void matchCase();
    void thaiOnScreenColumns_data();
    void thaiOnScreenColumns();
    void textOutsideCodePage();
    void reportGoneIsAReadError();
    void longSearchStops_data();
    void longSearchStops();

private:
    QLineEdit* findText() const { return window_->findChild<QLineEdit*>("FindText"); }
    QWidget* findBar() const { return window_->findChild<QWidget*>("FindBar"); }
    QString message() const { return window_->findChild<QLabel*>("FindMessage")->text(); }
    // Opens the find bar with Ctrl+F from the page and types the text.
    void typeSearch(const QString& text)
    {
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(findBar()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), findText());
        typeText(findText(), text);
    }
    // Presses the key in the find box and waits for the search it starts to end.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(findText(), static_cast<Qt::Key>(key), modifiers);
        QTRY_VERIFY(!window_->findRunning());
    }
};

void FindBarTest::init()
{
    startWindow();
}

void FindBarTest::cleanup()
{
    stopWindow();
}

void FindBarTest::openAndClose()
{
    QVERIFY(!findBar()->isVisible());
    QVERIFY(action("Find1")->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F));
    open(cp874Bytes(kReport));
    typeSearch(QStringLiteral("apple"));
    QCOMPARE(findText()->text(), QStringLiteral("apple"));
    // Ctrl+F again selects the text, to be typed over.
    QTest::keyClick(findText(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(findText(), QStringLiteral("two"));
    QCOMPARE(findText()->text(), QStringLiteral("two"));
    QTest::keyClick(findText(), Qt::Key_Escape);
    QVERIFY(!findBar()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), view());
    // F3 from the page finds the bar's text and opens the bar again.
    QTest::keyClick(view(), Qt::Key_F3);
    QTRY_VERIFY(!window_->findRunning());
    QVERIFY(findBar()->isVisible());
    QCOMPARE(view()->selectedText(), QStringLiteral("two"));
    QCOMPARE(currentPage(), QStringLiteral("2"));
    // Esc on the page closes the bar as well.
    QCOMPARE(QApplication::focusWidget(), view());
    QTest::keyClick(view(), Qt::Key_Escape);
    QVERIFY(!findBar()->isVisible());
}

void FindBarTest::nextPreviousAndWrap()
{
    open(cp874Bytes(kReport));
    typeSearch(QStringLiteral("apple"));
    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* page;
        pimlai::ReportView::Position anchor;
        bool wrapped;
    };
    const Step steps[] = {
        { Qt::Key_Return, {}, "1", { 0, 0 }, false },
        { Qt::Key_Enter, {}, "1", { 1, 7 }, false },
        { Qt::Key_F3, {}, "2", { 1, 4 }, false },
        { Qt::Key_Return, {}, "3", { 0, 0 }, false },
        { Qt::Key_Return, {}, "1", { 0, 0 }, true },
        { Qt::Key_Return, Qt::ShiftModifier, "3", { 0, 0 }, true },
        { Qt::Key_F3, Qt::ShiftModifier, "2", { 1, 4 }, false },
        { Qt::Key_Return, Qt::ShiftModifier, "1", { 1, 7 }, false },
    };
    int n = 0;
    for (const Step& step : steps) {
        press(step.key, step.modifiers);
        const QByteArray where = "step " + QByteArray::number(n++);
        QVERIFY2(currentPage() == QLatin1String(step.page), where);
        QVERIFY2(window_->statusText() == QStringLiteral("Display page ") + step.page, where);
        QVERIFY2(view()->anchor() == step.anchor, where);
        QVERIFY2(view()->selectedText().compare(QStringLiteral("apple"), Qt::CaseInsensitive) == 0,
            where);
        QVERIFY2(message().startsWith(QStringLiteral("Reached")) == step.wrapped,
            qPrintable(where + ": " + message()));
    }
}

void FindBarTest::notFoundKeepsThePage()
{
    open(cp874Bytes(kReport));
    action("Next1")->trigger();
    typeSearch(QStringLiteral("cherry"));
    press(Qt::Key_Return);
    QCOMPARE(message(), QStringLiteral("Not found"));
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QVERIFY(!view()->hasSelection());
    // An empty box looks for nothing.
    findText()->clear();
    press(Qt::Key_Return);
    QCOMPARE(message(), QString());
    QCOMPARE(currentPage(), QStringLiteral("2"));
}

// A report whose name is not UTF-8 (a Thai name from an old system) opens from the command line
// as bytes; the search reads the same file.
void FindBarTest::reportNamedInCodePage874()
{
    const QByteArray name = QFile::encodeName(dir_.path()) + "/\xA1\xD2\xC3.out";
    {
        std::ofstream file(name.toStdString(), std::ios::binary);
        const QByteArray bytes = cp874Bytes(kReport);
        file.write(bytes.data(), bytes.size());
        QVERIFY(file.good());
    }
    QVERIFY(window_->loadReport(pimlai::nameFromNative(name.toStdString())));
    typeSearch(QStringLiteral("banana"));
    press(Qt::Key_Return);
    QCOMPARE(view()->selectedText(), QStringLiteral("banana"));
    // The count reads the same file.
    QTRY_COMPARE(message(), QStringLiteral("match 1 of 1"));
}

void FindBarTest::matchCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("selected");
    // The search starts at the top of page 2.
    QTest::newRow("capitals, case ignored") << "APPLE" << false << "2"
                                            << "apple";
    QTest::newRow("capitals, case matched") << "APPLE" << true << "3"
                                            << "APPLE";
    QTest::newRow("small, case matched") << "apple" << true << "2"
                                         << "apple";
    QTest::newRow("mixed, case matched") << "Apple" << true << "2"
                                         << "";
}

void FindBarTest::matchCase()
{
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(QString, page);
    QFETCH(QString, selected);
    open(cp874Bytes(kReport));
    action("Next1")->trigger();
    typeSearch(text);
    auto* box = window_->findChild<QCheckBox*>("MatchCase");
    if (matchCase)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCOMPARE(box->isChecked(), matchCase);
    press(Qt::Key_Return);
    QCOMPARE(currentPage(), page);
    QCOMPARE(view()->selectedText(), selected);
    if (selected.isEmpty())
        QCOMPARE(message(), QStringLiteral("Not found"));
    else
        QTRY_VERIFY(message().startsWith(QStringLiteral("match ")));
}

void FindBarTest::thaiOnScreenColumns_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("column");
    // "ที่" carries two marks and "ค่า" one; each gap of three spaces adds, before its last
    // space, the marks met since the gap before, once the width's spaces have been seen.
    for (const char* word : { "มีน้ำ", "ค่า" }) {
        const QString text = QString::fromUtf8(word);
        const bool last = text.size() == 5;
        QTest::addRow("none, %s", word) << "None1" << text << qint64(last ? 12 : 6);
        QTest::addRow("one space, %s", word) << "OneSpace1" << text << qint64(last ? 15 : 8);
        QTest::addRow("two spaces, %s", word) << "TwoSpaces1" << text << qint64(last ? 15 : 8);
        QTest::addRow("three spaces, %s", word) << "ThreeSpaces1" << text << qint64(last ? 15 : 8);
    }
}

void FindBarTest::thaiOnScreenColumns()
{
    QFETCH(QString, width);
    QFETCH(QString, text);
    QFETCH(qint64, column);
    open(cp874Bytes(kReport));
    action(width.toLatin1().constData())->trigger();
    typeSearch(text);
    press(Qt::Key_Return);
    // The Thai line is on page 3, two pages on.
    QCOMPARE(currentPage(), QStringLiteral("3"));
    QCOMPARE(window_->statusText(), QStringLiteral("Display page 3"));
    QCOMPARE(view()->anchor(), (pimlai::ReportView::Position { 1, column }));
    QCOMPARE(view()->selectedText(), text);
    // Marks are matched as typed: the word without its marks is another word.
    findText()->setText(
        QString(text).remove(QRegularExpression(QStringLiteral("[\u0E48-\u0E4B]"))));
    press(Qt::Key_Return);
    QCOMPARE(message(), QStringLiteral("Not found"));
}

void FindBarTest::textOutsideCodePage()
{
    open(cp874Bytes(kReport));
    typeSearch(QString::fromUtf8("apple \xE4\xB8\xAD"));
    press(Qt::Key_Return);
    QVERIFY2(message().contains(QStringLiteral("U+4E2D")), qPrintable(message()));
    QVERIFY(message().contains(QStringLiteral("cannot be found")));
    QCOMPARE(currentPage(), QStringLiteral("1"));
    QVERIFY(!view()->hasSelection());
}

void FindBarTest::reportGoneIsAReadError()
{
    open(cp874Bytes(kReport));
    QVERIFY(QFile::remove(dir_.filePath(QStringLiteral("report.out"))));
    typeSearch(QStringLiteral("apple"));
    press(Qt::Key_Return);
    QCOMPARE(message(), QStringLiteral("Read error"));
    QCOMPARE(currentPage(), QStringLiteral("1"));
    QVERIFY(!view()->hasSelection());
}

void FindBarTest::longSearchStops_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("barShown");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers() << "1" << false;
    QTest::newRow("page turn") << int(Qt::Key_F10) << Qt::KeyboardModifiers() << "2" << true;
    QTest::newRow("Close") << int(Qt::Key_W) << Qt::KeyboardModifiers(Qt::ControlModifier) << "0"
                           << true;
}

void FindBarTest::longSearchStops()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, page);
    QFETCH(bool, barShown);
    // 8 MiB of 16-byte pages, the word on none of them; nothing follows the last form feed.
    constexpr int kPages = 512 * 1024;
    QByteArray bytes;
    bytes.reserve(kPages * 16);
    for (int i = 0; i < kPages; ++i)
        bytes += "line of a page\n\f";
    open(bytes);
    QCOMPARE(window_->findChild<QLineEdit*>("MaxPage")->text(), QString::number(kPages));

    // The search is held at its fourth block until it is told to stop, so the test sees it
    // running however fast the machine reads.
    auto* worker = window_->findChild<pimlai::FindWorker*>("FindWorker");
    QVERIFY(worker);
    std::atomic<int> blocks { 0 };
    std::atomic<bool> sawStop { false };
    worker->setBeforeBlock([&](const std::atomic<bool>& stop) {
        if (++blocks < 4)
            return;
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
    });
    typeSearch(QStringLiteral("nowhere"));
    QTest::keyClick(findText(), Qt::Key_Return);
    QTRY_VERIFY(blocks >= 4);
    const QRegularExpression progress(
        QStringLiteral("^Searching page (\\d{1,3}(,\\d{3})+) of 524,288$"));
    QTRY_VERIFY2(progress.match(message()).hasMatch(), qPrintable(message()));
    QVERIFY(window_->findRunning());
    // The window answers while the search runs.
    QTest::keyClick(findText(), Qt::Key_X);
    QCOMPARE(findText()->text(), QStringLiteral("nowherex"));

    QTest::keyClick(findText(), static_cast<Qt::Key>(key), modifiers);
    QVERIFY(!window_->findRunning());
    QVERIFY(sawStop);
    QCOMPARE(message(), QStringLiteral("Search stopped"));
    QCOMPARE(currentPage(), page);
    QCOMPARE(findBar()->isVisible(), barShown);
    // Nothing of the stopped search arrives later.
    QCoreApplication::processEvents();
    QCOMPARE(message(), QStringLiteral("Search stopped"));
    QVERIFY(!view()->hasSelection());
    worker->setBeforeBlock({});
}

QTEST_MAIN(FindBarTest)
#include "find_bar_test.moc"
