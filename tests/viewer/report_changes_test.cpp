#include "app/command_line.h"
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"
#include "viewer/main_window.h"
#include "viewer/page_rescan.h"
#include "viewer/report_view.h"
#include "viewer/report_watch.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

QByteArray pages(int count, int linesPerPage, const QByteArray& tag)
{
    QByteArray bytes;
    for (int page = 1; page <= count; ++page) {
        for (int line = 1; line <= linesPerPage; ++line)
            bytes += tag + " page " + QByteArray::number(page) + " line " + QByteArray::number(line)
                + "\r\n";
        if (page < count)
            bytes += "\f";
    }
    return bytes;
}

// Replaces the file's contents in place, as a program that rewrites its report does.
void rewrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot rewrite %s", qPrintable(path));
}

// Replaces the file by another written beside it, as careful writers do: a scan that has the old
// one open goes on reading the old bytes.
void replaceByRename(const QTemporaryDir& dir, const QString& path, const QByteArray& bytes)
{
    const QString part = writeReport(dir, "report.part", bytes);
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        qFatal("cannot rename over %s", qPrintable(path));
}

// Only a guard against a test that would hang: no outcome depends on it.
constexpr auto kGuard = std::chrono::seconds(20);

// Holds every scan of the report's pages at its first block until released or stopped, so that
// a test acts while a scan is under way. A scan run on the event thread would hold the test
// itself, up to the guard, and be seen as done before the test could act.
class HeldScan {
public:
    explicit HeldScan(pimlai::PageRescan& rescan)
        : rescan_(&rescan)
    {
        rescan.setBeforeBlock([this](const std::atomic<bool>& stop) { hold(stop); });
    }
    ~HeldScan()
    {
        if (rescan_) {
            rescan_->stop();
            rescan_->setBeforeBlock({});
        }
    }
    HeldScan(const HeldScan&) = delete;
    HeldScan& operator=(const HeldScan&) = delete;

    // Waits until a scan has reached its first block.
    bool waitUntilHeld()
    {
        return entered_.tryAcquire(1, static_cast<int>(std::chrono::milliseconds(kGuard).count()));
    }
    void release()
    {
        const std::lock_guard lock(mutex_);
        released_ = true;
        wake_.notify_all();
    }
    // True once a held scan has ended because it was told to stop.
    bool stopped() const { return stopped_; }
    bool ranOnEventThread() const { return onEventThread_; }

private:
    void hold(const std::atomic<bool>& stop)
    {
        if (QThread::currentThread() == qApp->thread())
            onEventThread_ = true;
        std::unique_lock lock(mutex_);
        if (released_)
            return;
        entered_.release();
        const auto giveUp = std::chrono::steady_clock::now() + kGuard;
        // The stop flag is raised without a word to this lock: look at it now and then.
        while (!released_ && !stop.load() && std::chrono::steady_clock::now() < giveUp)
            wake_.wait_for(lock, std::chrono::milliseconds(5));
        if (!released_ && stop.load())
            stopped_ = true;
    }

    QPointer<pimlai::PageRescan> rescan_;
    QSemaphore entered_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::atomic<bool> stopped_ { false };
    std::atomic<bool> onEventThread_ { false };
};

} // namespace

class ReportChangesTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageTurnAfterRewriteShowsTheSamePageOfTheNewReport_data();
    void pageTurnAfterRewriteShowsTheSamePageOfTheNewReport();
    void rewrittenReportRefreshesByItselfKeepingThePlace();
    void reportReplacedByRenameIsFollowed();
    void reportThatDisappearsKeepsThePage();
    void copyChecksTheReportFirst();
    void copyTooLargeIsRefusedAndSaid();
    void onlyRegularFilesOpen_data();
    void onlyRegularFilesOpen();
    void automaticRefreshScansOffTheEventThread();
    void changeDuringAScan_data();
    void changeDuringAScan();
    void scanUnderWayEndsWithTheReport_data();
    void scanUnderWayEndsWithTheReport();

private:
    // The handler itself, not the action's signal, so an error it lets escape reaches runGuarded.
    void open(const QString& path)
    {
        dialogs_->openAnswer = path;
        window_->Open1Click();
    }

    pimlai::PageRescan& rescan() const { return *window_->findChild<pimlai::PageRescan*>(); }
    // What the watch says by itself once a change on disk has settled.
    void watchSeesAChange()
    {
        emit window_->findChild<pimlai::ReportWatch*>()->changed(
            pimlai::ReportWatch::State::Changed);
    }
    // Every page count the window shows from now on.
    void recordPageCounts()
    {
        pageCounts_.clear();
        connect(window_->findChild<QLineEdit*>(QStringLiteral("MaxPage")), &QLineEdit::textChanged,
            this, [this](const QString& text) { pageCounts_ << text; });
    }
    // Lets the window handle its events until it shows `count` pages.
    void waitForPageCount(const QString& count)
    {
        auto* maxPage = window_->findChild<QLineEdit*>(QStringLiteral("MaxPage"));
        if (maxPage->text() == count)
            return;
        QEventLoop loop;
        connect(maxPage, &QLineEdit::textChanged, &loop, [&](const QString& text) {
            if (text == count)
                loop.quit();
        });
        QTimer::singleShot(kGuard, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QStringList pageCounts_;
};

void ReportChangesTest::init()
{
    startWindow(Shown::Exposed);
}

void ReportChangesTest::cleanup()
{
    stopWindow();
}

void ReportChangesTest::pageTurnAfterRewriteShowsTheSamePageOfTheNewReport_data()
{
    QTest::addColumn<int>("newPages");
    QTest::addColumn<QString>("currentPage");
    QTest::newRow("page still there") << 5 << "2";
    QTest::newRow("fewer pages: the last") << 1 << "1";
}

void ReportChangesTest::pageTurnAfterRewriteShowsTheSamePageOfTheNewReport()
{
    QFETCH(int, newPages);
    QFETCH(QString, currentPage);
    const QString path = writeReport(dir_, "report.out", pages(3, 4, "old"));
    open(path);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QCOMPARE(field("CurrentPage"), "2");
    rewrite(path, pages(newPages, 6, "new"));
    // Before the watch has had its turn: the page turn itself notices.
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QCOMPARE(
        window_->statusText(), QStringLiteral("Report changed on disk: %1 pages").arg(newPages));
    QCOMPARE(field("MaxPage"), QString::number(newPages));
    QCOMPARE(field("CurrentPage"), currentPage);
    QCOMPARE(view()->lineText(0), QStringLiteral("new page %1 line 1").arg(currentPage));
    QCOMPARE(view()->lineCount(), 6);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QCOMPARE(window_->statusText(),
        newPages > 2 ? QStringLiteral("Display page 3") : QStringLiteral("End of file encounter"));
}

void ReportChangesTest::rewrittenReportRefreshesByItselfKeepingThePlace()
{
    const QString path = writeReport(dir_, "report.out", pages(3, 300, "old"));
    open(path);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    view()->scrollToLine(120);
    // The report grows: the page on display gets more lines and keeps its place.
    rewrite(path, pages(3, 400, "new"));
    QTRY_COMPARE(window_->statusText(), QStringLiteral("Report changed on disk: 3 pages"));
    QCOMPARE(field("CurrentPage"), "2");
    QCOMPARE(view()->lineText(0), QStringLiteral("new page 2 line 1"));
    QTRY_COMPARE(view()->lineCount(), 400);
    QCOMPARE(view()->firstVisibleLine(), 120);
}

void ReportChangesTest::reportReplacedByRenameIsFollowed()
{
    const QString path = writeReport(dir_, "report.out", pages(2, 3, "first"));
    open(path);
    for (const QByteArray tag : { "second", "third" }) {
        // Written beside it and renamed over it, as careful writers do; twice, since the file
        // that was watched is gone after the first time.
        const QString part = writeReport(dir_, "report.part", pages(4, 3, tag));
        QVERIFY(::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData())
            == 0);
        QTRY_COMPARE(view()->lineText(0), QStringLiteral("%1 page 1 line 1").arg(tag));
        QCOMPARE(field("MaxPage"), "4");
    }
}

void ReportChangesTest::reportThatDisappearsKeepsThePage()
{
    const QString path = writeReport(dir_, "report.out", pages(2, 3, "kept"));
    open(path);
    QVERIFY(QFile::remove(path));
    QTRY_COMPARE(window_->statusText(), QStringLiteral("Report file is gone: ") + path);
    QCOMPARE(view()->text(),
        QStringLiteral("kept page 1 line 1\nkept page 1 line 2\nkept page 1 line 3"));
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QCOMPARE(window_->statusText(), QStringLiteral("Read error"));
    QCOMPARE(dialogs_->informations, QStringList { "Error: InOutError!" });
    QCOMPARE(view()->lineText(0), QStringLiteral("kept page 1 line 1"));
}

void ReportChangesTest::copyChecksTheReportFirst()
{
    const QString path = writeReport(dir_, "report.out", pages(1, 3, "old"));
    open(path);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_End, Qt::ShiftModifier);
    rewrite(path, pages(2, 3, "changed"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    // Nothing of the old page is copied; the new one is on screen for the user to copy.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(window_->statusText(), QStringLiteral("Report changed on disk: 2 pages"));
    QCOMPARE(view()->lineText(0), QStringLiteral("changed page 1 line 1"));
    // The selection keeps its place: the same columns of the new line.
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("changed page 1 li"));
}

void ReportChangesTest::copyTooLargeIsRefusedAndSaid()
{
    const QString path = writeReport(dir_, "report.out", pages(1, 3, "big"));
    open(path);
    view()->setCopyLimit(20);
    view()->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(window_->statusText(), QStringLiteral("Selection too large to copy: 1 MB"));
    // Within the limit it copies as ever.
    QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("big page 1 line 1"));
}

void ReportChangesTest::onlyRegularFilesOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("commandLine");
    QTest::newRow("named pipe, Open") << "fifo" << false;
    QTest::newRow("named pipe, command line") << "fifo" << true;
    QTest::newRow("device, Open") << "device" << false;
    QTest::newRow("device, command line") << "device" << true;
}

void ReportChangesTest::onlyRegularFilesOpen()
{
    QFETCH(QString, kind);
    QFETCH(bool, commandLine);
    QString path = QStringLiteral("/dev/zero");
    if (kind == "fifo") {
        path = dir_.filePath(QStringLiteral("pipe%1.out").arg(commandLine));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    }
    // Neither blocks in the open nor reads forever: each returns with the reason.
    if (commandLine)
        pimlai::runGuarded([&] { pimlai::openCommandLineReport(*window_, { "pimlai", path }); });
    else
        pimlai::runGuarded([&] { open(path); });
    QCOMPARE(dialogs_->informations, QStringList { "InOutError!" });
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY2(dialogs_->errors.first().contains(path + QStringLiteral("\": not a regular file")),
        qPrintable(dialogs_->errors.first()));
    QCOMPARE(view()->lineCount(), 0);
}

void ReportChangesTest::automaticRefreshScansOffTheEventThread()
{
    const QString path = writeReport(dir_, "report.out", pages(3, 4, "old"));
    open(path);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    HeldScan held(rescan());
    replaceByRename(dir_, path, pages(5, 6, "new"));
    watchSeesAChange();
    QVERIFY(held.waitUntilHeld());
    // Back in the event loop with the scan under way: the old page stays, and the window
    // answers the keyboard meanwhile.
    QCOMPARE(field("MaxPage"), "3");
    QCOMPARE(window_->statusText(), QStringLiteral("Display page 2"));
    QCOMPARE(view()->lineText(0), QStringLiteral("old page 2 line 1"));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view()->selectedText(), QStringLiteral("old page 2 line 1\n"));
    held.release();
    waitForPageCount("5");
    QVERIFY(!held.ranOnEventThread());
    QCOMPARE(window_->statusText(), QStringLiteral("Report changed on disk: 5 pages"));
    QCOMPARE(field("CurrentPage"), "2");
    QCOMPARE(view()->lineText(0), QStringLiteral("new page 2 line 1"));
    QCOMPARE(view()->lineCount(), 6);
}

void ReportChangesTest::changeDuringAScan_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("told");
    QTest::addColumn<QString>("pageCount");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<bool>("stopped");
    // The newer change wins, whether the watch tells of it while the scan runs or not before
    // the scan ends; the older report's 5 pages are never shown.
    QTest::newRow("newer, told during the scan") << true << true << "7"
                                                 << "third" << true;
    QTest::newRow("newer, found when the scan ends") << true << false << "7"
                                                     << "third" << false;
    // Another event for the folder or the same write does not start the scan over.
    QTest::newRow("no newer change") << false << true << "5"
                                     << "second" << false;
}

void ReportChangesTest::changeDuringAScan()
{
    QFETCH(bool, newer);
    QFETCH(bool, told);
    QFETCH(QString, pageCount);
    QFETCH(QString, firstLine);
    QFETCH(bool, stopped);
    const QString path = writeReport(dir_, "report.out", pages(3, 4, "first"));
    open(path);
    recordPageCounts();
    HeldScan held(rescan());
    replaceByRename(dir_, path, pages(5, 4, "second"));
    watchSeesAChange();
    QVERIFY(held.waitUntilHeld());
    // The held scan has the second report open and would find its 5 pages.
    if (newer)
        replaceByRename(dir_, path, pages(7, 4, "third"));
    if (told)
        watchSeesAChange();
    QCOMPARE(held.stopped(), stopped);
    held.release();
    waitForPageCount(pageCount);
    QCOMPARE(pageCounts_, QStringList { pageCount });
    QCOMPARE(
        window_->statusText(), QStringLiteral("Report changed on disk: %1 pages").arg(pageCount));
    QCOMPARE(view()->lineText(0), firstLine + QStringLiteral(" page 1 line 1"));
}

void ReportChangesTest::scanUnderWayEndsWithTheReport_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("pageCounts");
    QTest::addColumn<QString>("status");
    QTest::newRow("Close") << "close" << QStringList {} << "Display page 1";
    QTest::newRow("another report opened") << "open" << QStringList { "2" } << "Display page 1";
    // A page turn reads the report now: it scans it itself, once.
    QTest::newRow("page turn") << "turn" << QStringList { "5" }
                               << "Report changed on disk: 5 pages";
    QTest::newRow("window closed") << "destroy" << QStringList {} << QString();
}

void ReportChangesTest::scanUnderWayEndsWithTheReport()
{
    QFETCH(QString, action);
    QFETCH(QStringList, pageCounts);
    QFETCH(QString, status);
    const QString path = writeReport(dir_, "report.out", pages(3, 4, "old"));
    const QString other = writeReport(dir_, "other.out", pages(2, 4, "other"));
    open(path);
    recordPageCounts();
    HeldScan held(rescan());
    rewrite(path, pages(5, 4, "new"));
    watchSeesAChange();
    QVERIFY(held.waitUntilHeld());
    if (action == "close")
        window_->Close1Click();
    else if (action == "open")
        open(other);
    else if (action == "turn")
        QTest::keyClick(window_.get(), Qt::Key_F10);
    else
        window_.reset();
    // The scan was told to stop and its thread waited for before the command returned.
    QVERIFY(held.stopped());
    if (!window_)
        return;
    QVERIFY(!rescan().running());
    // Nothing of the stopped scan is still queued to be applied.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(pageCounts_, pageCounts);
    QCOMPARE(window_->statusText(), status);
}

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    ReportChangesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "report_changes_test.moc"
