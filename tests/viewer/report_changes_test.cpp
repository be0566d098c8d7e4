#include "app/command_line.h"
#include "report_fixture.h"
#include "tests/support/fake_dialogs.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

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

} // namespace

class ReportChangesTest : public QObject {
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

private:
    QString field(const char* name) const
    {
        return window_->findChild<QLineEdit*>(QLatin1String(name))->text();
    }
    pimlai::ReportView& view() const { return window_->reportView(); }
    void open(const QString& path)
    {
        dialogs_->openAnswer = path;
        window_->Open1Click();
    }

    QTemporaryDir dir_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<pimlai::PrintSettings> settings_;
    std::unique_ptr<TfmMain> window_;
};

void ReportChangesTest::init()
{
    QVERIFY(dir_.isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    settings_ = std::make_unique<pimlai::PrintSettings>();
    window_ = std::make_unique<TfmMain>(*settings_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ReportChangesTest::cleanup()
{
    window_.reset();
    settings_.reset();
    dialogs_.reset();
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
    QCOMPARE(view().lineText(0), QStringLiteral("new page %1 line 1").arg(currentPage));
    QCOMPARE(view().lineCount(), 6);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QCOMPARE(window_->statusText(),
        newPages > 2 ? QStringLiteral("Display page 3") : QStringLiteral("End of file encounter"));
}

void ReportChangesTest::rewrittenReportRefreshesByItselfKeepingThePlace()
{
    const QString path = writeReport(dir_, "report.out", pages(3, 300, "old"));
    open(path);
    QTest::keyClick(window_.get(), Qt::Key_F10);
    view().scrollToLine(120);
    // The report grows: the page on display gets more lines and keeps its place.
    rewrite(path, pages(3, 400, "new"));
    QTRY_COMPARE(window_->statusText(), QStringLiteral("Report changed on disk: 3 pages"));
    QCOMPARE(field("CurrentPage"), "2");
    QCOMPARE(view().lineText(0), QStringLiteral("new page 2 line 1"));
    QTRY_COMPARE(view().lineCount(), 400);
    QCOMPARE(view().firstVisibleLine(), 120);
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
        QTRY_COMPARE(view().lineText(0), QStringLiteral("%1 page 1 line 1").arg(tag));
        QCOMPARE(field("MaxPage"), "4");
    }
}

void ReportChangesTest::reportThatDisappearsKeepsThePage()
{
    const QString path = writeReport(dir_, "report.out", pages(2, 3, "kept"));
    open(path);
    QVERIFY(QFile::remove(path));
    QTRY_COMPARE(window_->statusText(), QStringLiteral("Report file is gone: ") + path);
    QCOMPARE(view().text(),
        QStringLiteral("kept page 1 line 1\nkept page 1 line 2\nkept page 1 line 3"));
    QTest::keyClick(window_.get(), Qt::Key_F10);
    QCOMPARE(window_->statusText(), QStringLiteral("Read error"));
    QCOMPARE(dialogs_->informations, QStringList { "Error: InOutError!" });
    QCOMPARE(view().lineText(0), QStringLiteral("kept page 1 line 1"));
}

void ReportChangesTest::copyChecksTheReportFirst()
{
    const QString path = writeReport(dir_, "report.out", pages(1, 3, "old"));
    open(path);
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_End, Qt::ShiftModifier);
    rewrite(path, pages(2, 3, "changed"));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    // Nothing of the old page is copied; the new one is on screen for the user to copy.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(window_->statusText(), QStringLiteral("Report changed on disk: 2 pages"));
    QCOMPARE(view().lineText(0), QStringLiteral("changed page 1 line 1"));
    // The selection keeps its place: the same columns of the new line.
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("changed page 1 li"));
}

void ReportChangesTest::copyTooLargeIsRefusedAndSaid()
{
    const QString path = writeReport(dir_, "report.out", pages(1, 3, "big"));
    open(path);
    view().setCopyLimit(20);
    view().setFocus();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(window_->statusText(), QStringLiteral("Selection too large to copy: 1 MB"));
    // Within the limit it copies as ever.
    QTest::keyClick(&view(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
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
    QCOMPARE(view().lineCount(), 0);
}

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    ReportChangesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "report_changes_test.moc"
