#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built pimlai-print as users and scripts do, against small reports written here.
class PimlaiPrintTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void text_data();
    void text();
    void failures_data();
    void failures();
    void helpAndVersion();
    void fullStandardOutput();

private:
    struct Result {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QStringList& arguments, const QString& stdoutFile = {});
    QString path(const QString& name) const { return dir_.filePath(name); }
    QStringList withPaths(QStringList arguments) const;
    void writeFixture(const QString& name, const QByteArray& bytes);

    QTemporaryDir dir_;
};

void PimlaiPrintTest::writeFixture(const QString& name, const QByteArray& bytes)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

void PimlaiPrintTest::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Four pages without line ends: each page is one line ended by its form feed.
    writeFixture("pages.out", "one\ftwo\fthree\ffour");
    // Page 1: CR LF and LF line ends, a tab, an empty line before the form feed. Page 2: Thai
    // marks that each compensation width treats differently, and 0xFC, which has no character.
    // Page 3 ends the file without a line end.
    writeFixture("thai.out",
        "A\xD4"
        "B  C\r\n"
        "x\ty\r\n"
        "\f"
        "\xA1\xD4 \xA2\xE8  Z\n"
        "\xA1\xD4   Z\xFC\n"
        "\f"
        "last");
    // Ends in a form feed, so its last page is empty.
    writeFixture("trailing_ff.out", "one\n\f");
    writeFixture("empty.out", "");
    QVERIFY(QDir(dir_.path()).mkdir("folder.out"));
}

PimlaiPrintTest::Result PimlaiPrintTest::run(
    const QStringList& arguments, const QString& stdoutFile)
{
    QProcess process;
    process.setProgram(QStringLiteral(PIMLAI_PRINT));
    process.setArguments(arguments);
    if (!stdoutFile.isEmpty())
        process.setStandardOutputFile(stdoutFile);
    process.start();
    Result result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QStringList PimlaiPrintTest::withPaths(QStringList arguments) const
{
    for (QString& argument : arguments)
        argument.replace(QLatin1String("%DIR%"), dir_.path());
    return arguments;
}

void PimlaiPrintTest::text_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray all = "one\n\f\ntwo\n\f\nthree\n\f\nfour\n";
    QTest::newRow("all by default") << QStringList { "-t", "pages.out" } << all;
    QTest::newRow("all by name") << QStringList { "-t", "-p", "all", "pages.out" } << all;
    QTest::newRow("whole range") << QStringList { "-t", "-p", "1-4", "pages.out" } << all;
    QTest::newRow("one page, no form feed")
        << QStringList { "-t", "-p", "2", "pages.out" } << QByteArray("two\n");
    QTest::newRow("from to") << QStringList { "-t", "--pages=2-3", "pages.out" }
                             << QByteArray("two\n\f\nthree\n");
    QTest::newRow("last cut to the end")
        << QStringList { "-t", "-p", "3-99", "pages.out" } << QByteArray("three\n\f\nfour\n");
    QTest::newRow("last page") << QStringList { "-t", "-p", "4-4", "pages.out" }
                               << QByteArray("four\n");

    // A1 D4 = U+0E01 U+0E34, A2 E8 = U+0E02 U+0E48, FC = U+FFFD.
    const QByteArray ki = "\xE0\xB8\x81\xE0\xB8\xB4";
    const QByteArray khoMaiEk = "\xE0\xB8\x82\xE0\xB9\x88";
    const QByteArray noCharacter = "\xEF\xBF\xBD";
    QTest::newRow("whole report, two spaces") << QStringList { "-t", "thai.out" }
                                              << "A\xE0\xB8\xB4"
                                                 "B   C\nxy\n\n\f\n"
            + ki + " " + khoMaiEk + "    Z\n" + ki + "    Z" + noCharacter + "\n\n\f\n" + "last\n";
    QTest::newRow("width none") << QStringList { "-t", "-p", "2", "-c", "none",
        "thai.out" } << ki + " " + khoMaiEk + "  Z\n" + ki + "   Z" + noCharacter + "\n\n";
    QTest::newRow("width 1") << QStringList { "-t", "-p", "2", "-c", "1",
        "thai.out" } << ki + "  " + khoMaiEk + "   Z\n" + ki + "    Z" + noCharacter + "\n\n";
    QTest::newRow("width 2") << QStringList { "-t", "-p", "2", "-c", "2",
        "thai.out" } << ki + " " + khoMaiEk + "    Z\n" + ki + "    Z" + noCharacter + "\n\n";
    QTest::newRow("width 3") << QStringList { "-t", "-p", "2", "-c", "3", "thai.out" }
                             << ki + " " + khoMaiEk + "  Z\n" + ki + "    Z" + noCharacter + "\n\n";

    QTest::newRow("empty last page, alone")
        << QStringList { "-t", "-p", "2", "trailing_ff.out" } << QByteArray("\n");
    QTest::newRow("empty last page, with the one before")
        << QStringList { "-t", "trailing_ff.out" } << QByteArray("one\n\n\f\n\n");
    QTest::newRow("empty report") << QStringList { "-t", "empty.out" } << QByteArray("\n");
}

void PimlaiPrintTest::text()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    arguments.last() = path(arguments.last());
    const Result result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, expected);
}

void PimlaiPrintTest::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no report") << QStringList { "-t" } << 2 << "No report given.";
    QTest::newRow("unknown option")
        << QStringList { "--colour", "%DIR%/pages.out" } << 2 << "Unknown option 'colour'.";
    QTest::newRow("range zero") << QStringList { "-t", "-p", "0", "%DIR%/pages.out" } << 2
                                << "Bad page range \"0\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("range backwards") << QStringList { "-t", "-p", "5-2",
        "%DIR%/pages.out" } << 2 << "Bad page range \"5-2\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("range word") << QStringList { "-t", "-p", "abc", "%DIR%/pages.out" } << 2
                                << "Bad page range \"abc\": give all, N or F-L with 1 <= F <= L.";
    QTest::newRow("bad width") << QStringList { "-t", "-c", "5", "%DIR%/pages.out" } << 2
                               << "Bad compensation width \"5\": give none, 1, 2 or 3.";
    // Usage is checked before the report is touched.
    QTest::newRow("usage before a missing report") << QStringList { "-t", "-c", "5",
        "%DIR%/missing.out" } << 2 << "Bad compensation width \"5\": give none, 1, 2 or 3.";

    QTest::newRow("missing report") << QStringList { "-t", "%DIR%/missing.out" } << 1
                                    << "Cannot read \"%DIR%/missing.out\": No such file or "
                                       "directory.";
    QTest::newRow("report is a folder") << QStringList { "-t", "%DIR%/folder.out" } << 1
                                        << "Cannot read \"%DIR%/folder.out\": Is a directory.";
    QTest::newRow("range past the end")
        << QStringList { "-t", "-p", "5-9", "%DIR%/pages.out" } << 1
        << "Nothing to print: \"%DIR%/pages.out\" has 4 page(s) and the range starts at page 5.";
}

void PimlaiPrintTest::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result result = run(withPaths(arguments));
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, QByteArray());
    const QList<QByteArray> lines = result.err.split('\n');
    QCOMPARE(QString::fromLocal8Bit(lines.first()),
        QStringLiteral("pimlai-print: ") + withPaths({ message }).first());
    if (exitCode == 2) {
        QVERIFY(lines.size() > 2);
        QCOMPARE(lines.at(1), QByteArray("Usage: pimlai-print [options] REPORT"));
    } else {
        QCOMPARE(lines.size(), 2); // one line and its line end
    }
}

void PimlaiPrintTest::helpAndVersion()
{
    const Result help = run({ "--help" });
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: pimlai-print [options] REPORT\n"));
    QVERIFY(help.out.contains("--compensation <WIDTH>"));
    QCOMPARE(help.err, QByteArray());

    const Result version = run({ "--version" });
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("pimlai-print " PIMLAI_VERSION "\n"));
}

void PimlaiPrintTest::fullStandardOutput()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    const Result result = run({ "-t", path("pages.out") }, QStringLiteral("/dev/full"));
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err,
        QByteArray("pimlai-print: Cannot write to standard output: No space left on device.\n"));
}

QTEST_GUILESS_MAIN(PimlaiPrintTest)
#include "pimlai_print_test.moc"
