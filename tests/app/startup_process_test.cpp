#include "tests/startup/windows_fixture.h"
#include "tests/support/temp_config.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

// Starts the built program the way a desktop would, with a report on its command line, and
// reads what its start check prints once the window is up.
class StartupProcessTest : public QObject {
    Q_OBJECT

private slots:
    void start_data();
    void start();
    void helpAndVersion_data();
    void helpAndVersion();
    void reportNamedInTis620();
    void thaiLocale();
    void windowsOpeningAtOnceKeepEveryRecentFile();
};

void StartupProcessTest::start_data()
{
    QTest::addColumn<bool>("windowsComplete");
    QTest::addColumn<bool>("reportExists");
    // The report's name as pieces on the command line, the first one in the report's folder.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<int>("patched");

    const QString window = QStringLiteral("window: PIMLAI - Thai Text Print Manager");
    const QString reportWindow
        = QStringLiteral("window: payroll-reverse.out - PIMLAI - Thai Text Print Manager");
    const QStringList whole { QStringLiteral("payroll-reverse.out") };
    QTest::newRow("report shown") << true << true << whole
                                  << QStringList { reportWindow, QStringLiteral("CurrentPage: 1"),
                                         QStringLiteral("MaxPage: 3") }
                                  << pimlai::kPrinterTablePatches;
    // Every message is given, in the order of the steps, and none of them stops the start.
    QTest::newRow("nothing there")
        << false << false << whole
        << QStringList { QStringLiteral("information: To display Thai correctly need \"Couria "
                                        "New Thai\" font installed."),
               QStringLiteral("information: Please install \"Generic / Text Only\" printer "
                              "before do text mode printing."),
               QStringLiteral(
                   "information: File name specified in command line parameter not found!"),
               window, QStringLiteral("CurrentPage: "), QStringLiteral("MaxPage: ") }
        << 0;
    // A piece that looks like an option, even one Qt knows, is still part of the name.
    QTest::newRow("option-like piece")
        << true << true
        << QStringList { QStringLiteral("payroll"), QStringLiteral("-reverse"),
               QStringLiteral(".out") }
        << QStringList { reportWindow, QStringLiteral("CurrentPage: 1"),
               QStringLiteral("MaxPage: 3") }
        << pimlai::kPrinterTablePatches;
}

void StartupProcessTest::start()
{
    QFETCH(bool, windowsComplete);
    QFETCH(bool, reportExists);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, output);
    QFETCH(int, patched);

    WindowsDirectory windows;
    // A table too short to patch fully stands in for a missing printer, and shows that a
    // short table is neither made longer nor patched in part.
    const qint64 tableSize = windowsComplete ? kFullTableSize : kLastOffset;
    if (windowsComplete)
        windows.addFont();
    windows.addTable(Table::Present, tableSize);
    QTemporaryDir reports;
    if (reportExists)
        QVERIFY(writeFile(reports.filePath(QStringLiteral("payroll-reverse.out")),
            "P1\r\nline\r\n\fP2\r\n\fP3\r\n"));
    pieces.first().prepend(reports.path() + QLatin1Char('/'));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SystemRoot"), windows.dir.path());
    // A settings file of its own: the user's might have turned the messages off.
    TempConfig config;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.dir.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PIMLAI_QUIT_AFTER_START"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PIMLAI_EXECUTABLE), pieces);
    QVERIFY2(program.waitForFinished(60000), "the program did not quit after its start");

    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts), output);
    QCOMPARE(readAll(windows.table()), patchedTable(tableSize, patched));
}

void StartupProcessTest::helpAndVersion_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("help") << "--help"
                          << "Usage: pimlai [REPORT]";
    QTest::newRow("version") << "--version"
                             << "pimlai " PIMLAI_VERSION;
}

void StartupProcessTest::helpAndVersion()
{
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    // No display at all: a program that tried to open a window would end with an error.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "SystemRoot" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PIMLAI_EXECUTABLE), { argument });
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split('\n');
    QCOMPARE(lines.first(), firstLine);
}

// A Thai name as a legacy system writes it, in TIS-620 bytes, opens: the bytes reach open() as
// given. The shell passes them, since QProcess would recode its arguments.
void StartupProcessTest::reportNamedInTis620()
{
    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    QTemporaryDir reports;
    const QByteArray name = "\xc3\xd2\xc2\xa7\xd2\xb9.out";
    const QByteArray path = QFile::encodeName(reports.path()) + '/' + name;
    FILE* file = std::fopen(path.constData(), "wb");
    QVERIFY(file);
    std::fputs("P1\r\n\fP2\r\n", file);
    std::fclose(file);

    QByteArray octal;
    for (const char c : name)
        octal += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SystemRoot"), windows.dir.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PIMLAI_QUIT_AFTER_START"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("exec \"$0\" \"$1/$(printf '%1')\"").arg(QString::fromLatin1(octal)),
            QStringLiteral(PIMLAI_EXECUTABLE), reports.path() });
    QVERIFY2(program.waitForFinished(60000), "the program did not quit after its start");
    QCOMPARE(program.exitCode(), 0);
    const QString printed = QString::fromUtf8(program.readAllStandardOutput());
    QCOMPARE(printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        (QStringList { QStringLiteral("window: รายงาน.out - PIMLAI - Thai Text Print Manager"),
            QStringLiteral("CurrentPage: 1"), QStringLiteral("MaxPage: 2") }));
}

// With LANG=th_TH.UTF-8 the program loads its Thai texts: the start-up message and the window
// title are Thai, and so is --help, answered with no display.
void StartupProcessTest::thaiLocale()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANGUAGE", "SystemRoot", "DISPLAY" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("th_TH.UTF-8"));
    TempConfig config;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.dir.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PIMLAI_QUIT_AFTER_START"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PIMLAI_EXECUTABLE), QStringList());
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
        QStringList({ "information: โปรดติดตั้งเครื่องพิมพ์ \"Generic / Text Only\" ก่อนพิมพ์ในโหมดข้อความ",
            "window: PIMLAI - โปรแกรมจัดการพิมพ์ข้อความภาษาไทย", "CurrentPage: ", "MaxPage: " }));

    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PIMLAI_EXECUTABLE), { QStringLiteral("--help") });
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).section('\n', 0, 0),
        "วิธีใช้: pimlai [REPORT]");
}

// Eight windows opening reports at the same moment, as a user does who selects eight reports in
// a file manager: each report must be in Recent Files afterwards.
void StartupProcessTest::windowsOpeningAtOnceKeepEveryRecentFile()
{
    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    QTemporaryDir reports;
    TempConfig config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SystemRoot"), windows.dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.dir.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("PIMLAI_QUIT_AFTER_START"), QStringLiteral("1"));

    constexpr int kWindows = 8;
    QStringList opened;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < kWindows; ++i) {
        opened << reports.filePath(QStringLiteral("report-%1.out").arg(i));
        QVERIFY(writeFile(opened.last(), "P1\r\n\fP2\r\n"));
        programs.push_back(std::make_unique<QProcess>());
        programs.back()->setProcessEnvironment(environment);
    }
    for (std::size_t i = 0; i < programs.size(); ++i)
        programs[i]->start(QStringLiteral(PIMLAI_EXECUTABLE), { opened.at(qsizetype(i)) });
    for (const auto& program : programs) {
        QVERIFY2(program->waitForFinished(60000), "a window did not quit after its start");
        QCOMPARE(program->exitCode(), 0);
    }

    // The names are kept as bytes.
    const QVariant value = QSettings(config.file(), QSettings::IniFormat).value("RecentFiles");
    QStringList remembered;
    for (const QVariant& entry : value.toList())
        remembered << QFile::decodeName(entry.toByteArray());
    remembered.sort();
    QCOMPARE(remembered, opened);
}

QTEST_MAIN(StartupProcessTest)
#include "startup_process_test.moc"
