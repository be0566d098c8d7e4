/*
 * Runs the start sequence, FormCreate, with fakes in place of the main window, the registry and
 * the dialogs, and with a temporary folder as the Windows directory. A test arranges the folder
 * and the fakes, calls FormCreate, and then compares the recorded steps, the messages and the
 * bytes of the printer table. Further tests cover the registry that answers from the environment,
 * the building of Windows file paths, and messages the user has turned off. The configuration file
 * is removed before each run, since a choice kept there would silence messages in the next.
 */
#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_config.h"
#include "windows_fixture.h"

#include "platform/registry.h"
#include "platform/settings_file.h"
#include "report/io_error.h"
#include "startup/form_create.h"
#include "startup/printer_table.h"
#include "startup/startup_host.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace pimlai;

namespace {

// Stands in for the main window: keeps the order in which the steps reached it.
class FakeHost final : public StartupHost {
public:
    QStringList calls;
    // Kept apart from calls, so the expected list of steps is the same whether or not a start has
    // something to report.
    QStringList statusTexts;
    // When set, openCommandLineReport throws it, as a report that cannot be read would.
    std::optional<IoError> loadError;

    QWidget* messageParent() override { return nullptr; }
    void createPrintFont() override { calls << QStringLiteral("createPrintFont"); }
    void applySavedOptions() override { calls << QStringLiteral("applySavedOptions"); }
    void showStatus(const QString& text) override { statusTexts << text; }
    void openCommandLineReport(const QStringList& arguments) override
    {
        // Recorded before the throw, so a failing open still counts as a step that was reached.
        // The bar keeps the arguments apart within the one string.
        calls << QStringLiteral("openCommandLineReport ") + arguments.join(QLatin1Char('|'));
        if (loadError)
            throw *loadError;
    }
    void GetFontNames() override { calls << QStringLiteral("GetFontNames"); }
    void SelectionChange() override { calls << QStringLiteral("SelectionChange"); }
};

// Makes itself the current registry for as long as it lives, so it has to be created before
// FormCreate is called and outlive that call. Two at once would not nest: the end of either one
// clears the setting for both.
class FakeRegistry final : public Registry {
public:
    FakeRegistry() { setRegistry(this); }
    ~FakeRegistry() override { setRegistry(nullptr); }
    // A copy would clear the current registry when it is destroyed, while the original is still in
    // use.
    FakeRegistry(const FakeRegistry&) = delete;
    FakeRegistry& operator=(const FakeRegistry&) = delete;

    // Without a value the key does not open at all, which is how a test plays a machine with no
    // Windows directory.
    std::optional<QString> systemRoot;
    // False makes reading the value throw, as for a value of another type; the key itself still
    // opens.
    bool systemRootIsText = true;

    std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const QString& path) const override
    {
        // The path must match exactly here, case included. A null pointer stands for a key that
        // cannot be opened.
        if (!systemRoot || root != RegistryRoot::LocalMachine || path != kCurrentVersionKey)
            return nullptr;
        return std::make_unique<Key>(*systemRoot, systemRootIsText);
    }

private:
    class Key final : public RegistryKey {
    public:
        Key(QString value, bool isText)
            : value_(std::move(value))
            , isText_(isText)
        {
        }
        QString readString(const QString& name) const override
        {
            // Other names read as empty text, even when SystemRoot is set to fail.
            if (name != kSystemRootValue)
                return {};
            if (!isText_)
                throw RegistryError("Invalid data type for 'SystemRoot'");
            return value_;
        }

    private:
        QString value_;
        bool isText_;
    };
};

const QStringList kArguments = { QStringLiteral("pimlai"), QStringLiteral("report.out") };
// The order FormCreate must keep. Tests of a sequence that ends early compare with the first few
// entries.
const QStringList kAllSteps = { QStringLiteral("createPrintFont"),
    QStringLiteral("applySavedOptions"), QStringLiteral("openCommandLineReport pimlai|report.out"),
    QStringLiteral("GetFontNames"), QStringLiteral("SelectionChange") };

} // namespace

// Lets the type travel through a QVariant, which addColumn and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Table)
Q_DECLARE_METATYPE(std::optional<QString>)

class FormCreateTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // a choice kept by an earlier one.
    void init() { QFile::remove(config_.file()); }
    void sequence_data();
    void sequence();
    void patchIsTheSameAtEveryStart();
    void unhandledErrorEndsTheSequence_data();
    void unhandledErrorEndsTheSequence();
    void environmentRegistry_data();
    void environmentRegistry();
    void windowsFilePaths_data();
    void windowsFilePaths();
    void messagesTurnedOff_data();
    void messagesTurnedOff();

private:
    TempConfig config_;
};

// Each row names the state of the machine, the messages expected in order, and the patches
// expected in the table. A patched count of 0 means that the contents must be unchanged.
void FormCreateTest::sequence_data()
{
    QTest::addColumn<bool>("registryOpens");
    QTest::addColumn<bool>("fontPresent");
    QTest::addColumn<Table>("table");
    QTest::addColumn<qint64>("tableSize");
    QTest::addColumn<QStringList>("messages");
    // How many patches the table holds afterwards.
    QTest::addColumn<int>("patched");

    const QStringList none;
    const QStringList printer { kPrinterTableText };
    QTest::newRow("all present") << true << true << Table::Present << kFullTableSize << none
                                 << kPrinterTablePatches;
    QTest::newRow("font missing") << true << false << Table::Present << kFullTableSize
                                  << QStringList { kThaiFontMissingText } << kPrinterTablePatches;
    QTest::newRow("table missing")
        << true << true << Table::Missing << qint64 { 0 } << printer << 0;
    // The font message comes before the table message; the lists are compared in order.
    QTest::newRow("font and table missing")
        << true << false << Table::Missing << qint64 { 0 }
        << QStringList { kThaiFontMissingText, kPrinterTableText } << 0;
    QTest::newRow("table read-only")
        << true << true << Table::ReadOnly << kFullTableSize << printer << 0;
    QTest::newRow("table is a folder")
        << true << true << Table::Directory << qint64 { 0 } << printer << 0;
    // Offsets count from 0, so this is the smallest table that contains the last offset. The next
    // row is one byte shorter and must be left alone.
    QTest::newRow("table ends at its last offset")
        << true << true << Table::Present << kLastOffset + 1 << none << kPrinterTablePatches;
    // A table too short for the whole patch is not patched in part.
    QTest::newRow("table ends just before its last offset")
        << true << true << Table::Present << kLastOffset << printer << 0;
    // Patch places before the end are within reach here, yet none may be written.
    QTest::newRow("table ends halfway")
        << true << true << Table::Present
        << qint64 { kPrinterTableFirstOffset + kPrinterTableStride * 40 } << printer << 0;
    // The last byte lies just before the first offset, so not even one patch would fit.
    QTest::newRow("table ends before its first offset")
        << true << true << Table::Present << qint64 { kPrinterTableFirstOffset } << printer << 0;
    QTest::newRow("empty table") << true << true << Table::Present << qint64 { 0 } << printer << 0;
    // The table belongs to the operating system; a link there is not followed and nothing is
    // written, whatever it points to.
    QTest::newRow("table is a link")
        << true << true << Table::Link << kFullTableSize << printer << 0;
    QTest::newRow("table is a hard link")
        << true << true << Table::HardLink << kFullTableSize << printer << 0;
    // No Windows directory: the font check is skipped without a word and no table is touched,
    // not even the one that happens to stand in the folder.
    QTest::newRow("no Windows directory")
        << false << false << Table::Present << kFullTableSize << printer << 0;
}

void FormCreateTest::sequence()
{
    QFETCH(bool, registryOpens);
    QFETCH(bool, fontPresent);
    QFETCH(Table, table);
    QFETCH(qint64, tableSize);
    QFETCH(QStringList, messages);
    QFETCH(int, patched);

    WindowsDirectory windows;
    QVERIFY(windows.dir.isValid());
    if (fontPresent)
        windows.addFont();
    windows.addTable(table, tableSize);
    // Permissions do not bind every user, so the test tries them out first. Opening for reading
    // and writing does not truncate, and the table keeps its contents for the comparison below.
    if (table == Table::ReadOnly) {
        QFile probe(windows.table());
        if (probe.open(QIODevice::ReadWrite))
            QSKIP("This user may write to read-only files (root), so there is nothing to test.");
    }
    FakeRegistry registry;
    // Otherwise systemRoot stays unset and openKey returns null.
    if (registryOpens)
        registry.systemRoot = windows.dir.path();
    FakeDialogs dialogs;
    FakeHost host;

    FormCreate(host, kArguments);

    QCOMPARE(dialogs.optOutInformations, messages);
    // The status line repeats each text shown in a box, in the same order.
    QCOMPARE(host.statusTexts, messages);
    // A table that is missing or cannot be patched is neither an error nor a plain information
    // box. It goes through the box the user can turn off.
    QVERIFY(dialogs.informations.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
    // Trouble with the font or the table does not stop the start: the report is still opened and
    // the later steps run.
    QCOMPARE(host.calls, kAllSteps);
    switch (table) {
    case Table::Present:
    case Table::ReadOnly:
        QCOMPARE(readAll(windows.table()), patchedTable(tableSize, patched));
        break;
    case Table::Missing:
        QVERIFY(!QFile::exists(windows.table()));
        break;
    case Table::Directory:
        QVERIFY(QFileInfo(windows.table()).isDir());
        break;
    // Both checks are needed. Replacing the link by a patched file would leave its target
    // unchanged, and writing through it would leave the link in place.
    case Table::Link:
        QVERIFY(QFileInfo(windows.table()).isSymLink());
        QCOMPARE(readAll(windows.linkedTable()), patchedTable(tableSize, 0));
        break;
    // Both names share the same bytes, so a write through the table's own name would show up under
    // the other one.
    case Table::HardLink:
        QCOMPARE(readAll(windows.linkedTable()), patchedTable(tableSize, 0));
        break;
    }
}

// The second start meets a table that is already patched. It must accept it and leave the same
// bytes, not take it for a damaged one or patch it further.
void FormCreateTest::patchIsTheSameAtEveryStart()
{
    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    FakeRegistry registry;
    registry.systemRoot = windows.dir.path();
    FakeDialogs dialogs;
    FakeHost host;

    FormCreate(host, kArguments);
    const QByteArray afterFirst = readAll(windows.table());
    FormCreate(host, kArguments);

    QCOMPARE(afterFirst, patchedTable(kFullTableSize, kPrinterTablePatches));
    QCOMPARE(readAll(windows.table()), afterFirst);
    QVERIFY(dialogs.informations.isEmpty());
}

void FormCreateTest::unhandledErrorEndsTheSequence_data()
{
    QTest::addColumn<bool>("systemRootIsText");
    QTest::addColumn<bool>("reportFails");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("patched");
    QTest::addColumn<int>("stepsRun");

    // The registry is read after the two option steps and before the table and the report, so
    // nothing is patched and the report is never opened.
    QTest::newRow("SystemRoot is not text")
        << false << false << QStringLiteral("Invalid data type for 'SystemRoot'") << 0 << 2;
    // The table is patched before the report is opened, so the patches stay. The failing open is
    // the third step, and GetFontNames and SelectionChange no longer run.
    QTest::newRow("report cannot be read")
        << true << true << QStringLiteral("\"report.out\": Input/output error")
        << kPrinterTablePatches << 3;
}

void FormCreateTest::unhandledErrorEndsTheSequence()
{
    QFETCH(bool, systemRootIsText);
    QFETCH(bool, reportFails);
    QFETCH(QString, error);
    QFETCH(int, patched);
    QFETCH(int, stepsRun);

    WindowsDirectory windows;
    windows.addFont();
    windows.addTable(Table::Present, kFullTableSize);
    FakeRegistry registry;
    registry.systemRoot = windows.dir.path();
    registry.systemRootIsText = systemRootIsText;
    FakeDialogs dialogs;
    FakeHost host;
    if (reportFails)
        host.loadError = IoError("report.out", "Input/output error");

    // The error does not leave FormCreate: it returns normally after showing the text once as an
    // error.
    FormCreate(host, kArguments);

    QCOMPARE(dialogs.errors, QStringList { error });
    QVERIFY(dialogs.informations.isEmpty());
    QCOMPARE(host.calls, kAllSteps.first(stepsRun));
    QCOMPARE(readAll(windows.table()), patchedTable(kFullTableSize, patched));
}

void FormCreateTest::environmentRegistry_data()
{
    QTest::addColumn<std::optional<QString>>("variable");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("opens");

    const QString windows = QStringLiteral("/home/user/.wine/drive_c/windows");
    QTest::newRow("variable set") << std::optional { windows } << kCurrentVersionKey << true;
    // Set but empty is not the same as unset: the key opens and its value is empty text.
    QTest::newRow("variable set but empty")
        << std::optional { QString() } << kCurrentVersionKey << true;
    // Key paths are matched without regard to case or to a leading backslash, unlike in
    // FakeRegistry.
    QTest::newRow("key in other case, no leading backslash")
        << std::optional { windows }
        << QStringLiteral("software\\microsoft\\windows\\currentversion") << true;
    QTest::newRow("variable unset") << std::optional<QString> {} << kCurrentVersionKey << false;
    QTest::newRow("another key") << std::optional { windows }
                                 << QStringLiteral("\\Software\\Microsoft\\Windows") << false;
}

void FormCreateTest::environmentRegistry()
{
    QFETCH(std::optional<QString>, variable);
    QFETCH(QString, key);
    QFETCH(bool, opens);

    const QByteArray saved = qgetenv("SystemRoot");
    // qgetenv returns an empty array both for an empty variable and for an unset one, so whether
    // it was set has to be kept separately.
    const bool wasSet = qEnvironmentVariableIsSet("SystemRoot");
    if (variable)
        qputenv("SystemRoot", variable->toLocal8Bit());
    else
        qunsetenv("SystemRoot");

    const auto opened = EnvironmentRegistry().openKey(RegistryRoot::LocalMachine, key);
    const bool didOpen = opened != nullptr;
    // The name is in lower case on purpose: value names ignore case as well.
    const QString value = opened ? opened->readString(QStringLiteral("systemroot")) : QString();
    const QString other
        = opened ? opened->readString(QStringLiteral("ProgramFilesDir")) : QString();

    // The variable is put back before anything is compared, because a failing QCOMPARE returns at
    // once and would leave the changed value to later tests.
    if (wasSet)
        qputenv("SystemRoot", saved);
    else
        qunsetenv("SystemRoot");
    QCOMPARE(didOpen, opens);
    if (opens) {
        // The variable may be dereferenced here, since the rows that expect the key to open all
        // set it.
        QCOMPARE(value, *variable);
        QVERIFY(other.isEmpty());
    }
}

void FormCreateTest::windowsFilePaths_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("native");

    QTest::newRow("font") << QStringLiteral("/w/windows") << QStringLiteral("\\Fonts\\courth.ttf")
                          << QStringLiteral("/w/windows/Fonts/courth.ttf");
    // A slash already at the end of the directory is not doubled.
    QTest::newRow("trailing slash") << QStringLiteral("/w/windows/") << QStringLiteral("\\tty.dat")
                                    << QStringLiteral("/w/windows/tty.dat");
    // An empty directory leaves a path from the root instead of a relative one.
    QTest::newRow("no directory") << QString() << QStringLiteral("\\tty.dat")
                                  << QStringLiteral("/tty.dat");
}

void FormCreateTest::windowsFilePaths()
{
    QFETCH(QString, directory);
    QFETCH(QString, path);
    QFETCH(QString, native);
    QCOMPARE(windowsFilePath(directory, path), native);
}

void FormCreateTest::messagesTurnedOff_data()
{
    // Which boxes the user ticks "Do not show this again" in on the first start.
    QTest::addColumn<bool>("tick");
    QTest::newRow("ticked") << true;
    QTest::newRow("not ticked") << false;
}

void FormCreateTest::messagesTurnedOff()
{
    QFETCH(bool, tick);
    // Neither the font nor the table is added, so both messages are due at each start.
    WindowsDirectory windows;
    FakeRegistry registry;
    registry.systemRoot = windows.dir.path();
    const QStringList both { kThaiFontMissingText, kPrinterTableText };

    // A new machine: both boxes show.
    {
        // The fakes of the first start end with this block, and the second start gets lists that
        // hold nothing but its own messages.
        FakeDialogs dialogs;
        dialogs.optOutAnswer = tick;
        FakeHost host;
        FormCreate(host, kArguments);
        QCOMPARE(dialogs.optOutInformations, both);
        QCOMPARE(host.statusTexts, both);
    }
    // The next start keeps the choice; the status line says it all the same.
    FakeDialogs dialogs;
    FakeHost host;
    FormCreate(host, kArguments);
    QCOMPARE(dialogs.optOutInformations, tick ? QStringList() : both);
    QCOMPARE(host.statusTexts, both);
    // If nothing was ticked, the start must not even create the configuration file. This relies on
    // init() having removed it.
    QCOMPARE(QFile::exists(config_.file()), tick);
    if (tick) {
        // Reads the file directly, to show that the choice was written under the expected group
        // and keys and not merely remembered by the running program.
        QSettings kept(config_.file(), QSettings::IniFormat);
        kept.beginGroup(kStartMessagesGroup);
        QCOMPARE(kept.value(kThaiFontMissingKey).toBool(), true);
        QCOMPARE(kept.value(kPrinterTableKey).toBool(), true);
    }
}

// The class is defined in this source file, so its moc output has to be included here, after the
// definition, for the slots to be found and linked.
QTEST_MAIN(FormCreateTest)
#include "form_create_test.moc"
