#include "tests/support/window_fixture.h"
#include "viewer/main_window.h"

#include "platform/native_name.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace pimlai;

namespace {

const QString kTitle = QStringLiteral("PIMLAI - Thai Text Print Manager");

} // namespace

// File names the window shows: names with control characters and names that are not UTF-8.
class FileNamesTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleAndStatusLine_data();
    void titleAndStatusLine();
    void recentFileNamedInTis620();

private:
    // The name given as bytes in the test's folder, as the command line would hand it over.
    QString named(const QByteArray& name) const
    {
        return nameFromNative(
            QFile::encodeName(dir_.path()).toStdString() + '/' + name.toStdString());
    }
    // Written by its bytes: Qt's file names are UTF-8.
    QString writeNamed(const QByteArray& name, const QByteArray& bytes) const
    {
        const QString path = named(name);
        const int fd = ::open(nativeName(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0
            || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size())
            qFatal("cannot write the test report");
        ::close(fd);
        return path;
    }
};

void FileNamesTest::init()
{
    startWindow(Shown::Hidden);
}

void FileNamesTest::cleanup()
{
    stopWindow();
}

void FileNamesTest::titleAndStatusLine_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << QByteArray("plain.out") << QStringLiteral("plain.out");
    QTest::newRow("terminal escapes") << QByteArray("a\x1b]0;PWNED\a\x1b[2J\nb.out")
                                      << QStringLiteral("a\\e]0;PWNED\\x07\\e[2J\\nb.out");
    QTest::newRow("TIS-620") << QByteArray("\xc3\xd2\xc2\xa7\xd2\xb9.out")
                             << QStringLiteral("\u0e23\u0e32\u0e22\u0e07\u0e32\u0e19.out");
}

void FileNamesTest::titleAndStatusLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    const QString report = writeNamed(name, "one\ftwo\n");
    QVERIFY(window_->loadReport(report));
    QCOMPARE(window_->windowTitle(), shown + " - " + kTitle);

    // Saved under a name made of the report's, the status line names the new file.
    dialogs_->saveAnswer = SaveDialogResult { named(name + ".txt"), SaveFormat::Text, {} };
    action("Save1")->trigger();
    QCOMPARE(dialogs_->informations, QStringList());
    QCOMPARE(window_->statusText(), "Saved pages 1 to 2 in " + dir_.path() + '/' + shown + ".txt");
}

// Kept by its bytes and shown as the title shows it; chosen from the menu, it opens.
void FileNamesTest::recentFileNamedInTis620()
{
    const QString report = writeNamed("\xc3\xd2\xc2\xa7\xd2\xb9.out", "one\ftwo\n");
    QVERIFY(window_->loadReport(report));
    QFile written(config_.file());
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // Escaped, so the file stays text, and nothing was lost to U+FFFD.
    QVERIFY2(text.contains("\\xc3\\xd2\\xc2\\xa7\\xd2\\xb9.out"), text.constData());
    QVERIFY(!text.contains("\xef\xbf\xbd"));

    window_ = std::make_unique<TfmMain>(*settings_);
    const QList<QAction*> entries
        = window_->findChild<QMenu*>(QStringLiteral("RecentFiles1"))->actions();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first()->text(),
        "&1 " + dir_.path() + QStringLiteral("/\u0e23\u0e32\u0e22\u0e07\u0e32\u0e19.out"));
    entries.first()->trigger();
    QCOMPARE(dialogs_->informations, QStringList());
    QCOMPARE(window_->reportFileName(), report);
    QCOMPARE(window_->windowTitle(),
        QStringLiteral("\u0e23\u0e32\u0e22\u0e07\u0e32\u0e19.out - ") + kTitle);
}

QTEST_MAIN(FileNamesTest)
#include "file_names_test.moc"
