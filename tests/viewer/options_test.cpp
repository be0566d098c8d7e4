/*
 * Checks that the viewer's options survive saving, a new start and a reset, that bad or unusable
 * settings files leave the defaults, and that windows are placed on a screen. A restart is played
 * by building a second Window and calling applySavedOptions() on it; stateOf() copies the options
 * of a window and compareState() sets two copies side by side. All tests share the settings file
 * of config_, which init() removes before each one. FakeDialogs is not handed to any window: it
 * works by existing, so it must be created, and its answers set, before the command that asks.
 */
#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_config.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include "platform/application.h"
#include "platform/page_layout.h"
#include "platform/settings_file.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "viewer/options_store.h"
#include "viewer/window_placement.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPageLayout>
#include <QScreen>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace pimlai;

namespace {

// A window as the start-up leaves it before the saved options are read.
struct Window {
    // Must be declared before main, which is built on it and changes it: OrientationClick() on the
    // window shows up in these settings. Members are destroyed in reverse order, so the settings
    // also outlive the window.
    PrintSettings settings;
    TfmMain main { settings };

    // Finds an action by its object name. Callers use the result unchecked, so the name has to
    // exist in the window.
    QAction* action(const char* name) const
    {
        return main.findChild<QAction*>(QLatin1String(name));
    }
    // Read from the view widget itself, so it proves that the font was applied and not just
    // remembered.
    QFont viewFont() const { return main.findChild<pimlai::ReportView*>("RichEdit1")->font(); }
};

// Holds copies, so it can be compared after its Window is gone, as saveAndStartAgain() does. The
// window's geometry is not included and is checked separately.
struct State {
    CompensationWidth width;
    EncodingChoice encoding;
    QFont display;
    QFont print;
    bool landscape;
    QPageSize::PageSizeId paper;
    QMarginsF margins;
    bool fit;
};

// The values are listed in the order of the fields of State; a new field needs its value at the
// same place. Margins are taken in millimetres, the unit in which the tests set them.
State stateOf(Window& window)
{
    return { window.main.compensationWidth(), window.main.encodingChoice(), window.viewFont(),
        window.settings.printFont(), window.settings.isLandscape(),
        window.settings.printer().pageLayout().pageSize().id(),
        window.settings.printer().pageLayout().margins(QPageLayout::Millimeter),
        window.settings.fitToSheet() };
}

// Fonts are compared by family and size only, the two parts that are saved. A failing QCOMPARE
// returns from this helper alone: the test counts as failed, but its later checks still run.
void compareState(const State& actual, const State& expected)
{
    QCOMPARE(actual.width, expected.width);
    QCOMPARE(actual.encoding, expected.encoding);
    QCOMPARE(actual.display.family(), expected.display.family());
    QCOMPARE(actual.display.pointSizeF(), expected.display.pointSizeF());
    QCOMPARE(actual.print.family(), expected.print.family());
    QCOMPARE(actual.print.pointSizeF(), expected.print.pointSizeF());
    QCOMPARE(actual.landscape, expected.landscape);
    QCOMPARE(actual.paper, expected.paper);
    QCOMPARE(actual.margins, expected.margins);
    QCOMPARE(actual.fit, expected.fit);
}

} // namespace

class OptionsTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls this before each test and each data row. It removes a file or a link but not a
    // folder, so saveFails() clears its own.
    void init() { QFile::remove(config_.file()); }

    void noFileMeansDefaults();
    void saveAndStartAgain();
    void nonsense_data();
    void nonsense();
    void reset_data();
    void reset();
    void saveFails();
    void unusableFile_data();
    void unusableFile();
    void savingKeepsTheFile();
    void placedOnScreens_data();
    void placedOnScreens();
    void firstWindowGeometry_data();
    void firstWindowGeometry();
    void savedGeometryKeptOnScreen_data();
    void savedGeometryKeptOnScreen();

private:
    // Every option changed from its default, and saved.
    void changeAndSave(Window& window);

    // Lives as long as the test object, so what one test leaves in it would reach the next without
    // init().
    TempConfig config_;
};

// Leaves the window with the width 3, UTF-8, two other fonts, landscape A5 with wide margins, fit
// to sheet and its own geometry. All of them differ from the defaults, so an option that is lost
// on the way shows up in compareState().
void OptionsTest::changeAndSave(Window& window)
{
    window.action("ThreeSpaces1")->trigger();
    window.action("EncodingUtf81")->trigger();
    FakeDialogs dialogs;
    // Both font commands take the same answer, so it is set anew before each of them.
    dialogs.fontAnswer = QFont(QStringLiteral("Tlwg Typewriter"), 12);
    window.action("DisplayFontSetting1")->trigger();
    dialogs.fontAnswer = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
    window.action("PrintFontSetting1")->trigger();
    // Toggles, so it gives landscape only from the portrait default. The same holds for the fit
    // action below; calling this function twice on one window would undo both.
    window.main.OrientationClick();
    QVERIFY(window.settings.printer().setPageSize(QPageSize(QPageSize::A5)));
    setSheetMargins(window.settings.printer(), 15);
    window.action("FitPageToSheet1")->trigger();
    window.main.setGeometry(100, 90, 640, 480);
    // Saving comes last, since it writes what is set at that moment.
    window.action("SaveOptions1")->trigger();
    QCOMPARE(window.main.statusText(), QStringLiteral("Options saved to ") + config_.file());
    QVERIFY(dialogs.informations.isEmpty());
}

// One window never reads options and the other reads them with no file present; both must end in
// the same state. Reading must also stay silent and not create the file.
void OptionsTest::noFileMeansDefaults()
{
    Window fresh;
    const State defaults = stateOf(fresh);
    Window window;
    window.main.applySavedOptions();
    compareState(stateOf(window), defaults);
    QCOMPARE(window.main.geometry(), pimlai::firstWindowGeometry());
    QCOMPARE(window.main.statusText(), QString());
    QVERIFY(!QFile::exists(config_.file()));
    // Pins the defaults themselves, as the comparison above would pass with any values that both
    // windows share.
    QCOMPARE(defaults.width, kCompensationDefault);
    QCOMPARE(defaults.encoding, EncodingChoice::Automatic);
    QCOMPARE(defaults.display.family(), kThaiFontFamily);
    QCOMPARE(defaults.display.pointSize(), 8);
    QCOMPARE(defaults.print.pointSizeF(), kDefaultPrintPointSize);
    QCOMPARE(defaults.landscape, false);
}

void OptionsTest::saveAndStartAgain()
{
    State saved;
    QRect geometry;
    {
        // The inner block destroys the first window before the second is built, as a real restart
        // would. The window is shown first, so the saved geometry is that of a window on screen.
        Window window;
        window.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.main));
        changeAndSave(window);
        saved = stateOf(window);
        geometry = window.main.geometry();
    }
    QCOMPARE(saved.width, 3);
    QCOMPARE(saved.encoding, EncodingChoice::Utf8);
    QCOMPARE(saved.display.family(), QStringLiteral("Tlwg Typewriter"));
    QCOMPARE(saved.landscape, true);
    QCOMPARE(saved.fit, true);
    QCOMPARE(saved.margins, QMarginsF(15, 15, 15, 15));

    // Reads the file without the program's own loader. This pins key names and text forms; a
    // change made to both writer and reader would pass a round trip yet lose the options people
    // have already saved.
    QSettings file(config_.file(), QSettings::IniFormat);
    file.beginGroup(kOptionsGroup);
    QCOMPARE(file.value(option_keys::kCompensationWidth).toInt(), 3);
    QCOMPARE(file.value(option_keys::kEncoding).toString(), QStringLiteral("utf-8"));
    QCOMPARE(file.value(option_keys::kDisplayFont).toString(), QStringLiteral("Tlwg Typewriter"));
    QCOMPARE(file.value(option_keys::kPrintFontSize).toDouble(), 9.0);
    QCOMPARE(file.value(option_keys::kOrientation).toString(), QStringLiteral("Landscape"));
    QCOMPARE(file.value(option_keys::kPaper).toString(), QStringLiteral("A5"));
    QCOMPARE(file.value(option_keys::kMargins).toString(), QStringLiteral("15 15 15 15"));
    QCOMPARE(file.value(option_keys::kFitToSheet).toBool(), true);

    Window window;
    // Options are applied before show(), as at start-up, and the geometry has to survive being
    // shown.
    window.main.applySavedOptions();
    compareState(stateOf(window), saved);
    // The toolbar image and the check mark must follow the loaded options, not just the settings
    // behind them.
    QCOMPARE(window.main.orientationImage(), ToolbarImage::Landscape);
    QVERIFY(window.action("FitPageToSheet1")->isChecked());
    QCOMPARE(window.main.statusText(), QString());
    window.main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.main));
    QCOMPARE(window.main.geometry(), geometry);
}

void OptionsTest::nonsense_data()
{
    QTest::addColumn<QByteArray>("file");
    // The keys named on the status line; every other value saved is used.
    QTest::addColumn<QStringList>("rejected");
    QTest::addColumn<CompensationWidth>("width");
    QTest::addColumn<QString>("displayFamily");
    QTest::addColumn<qreal>("printSize");

    const QString thai = kThaiFontFamily;
    // One bad key does not spoil the others: 7 falls back to the default 2, while the print size 9
    // from the same file is used.
    QTest::newRow("width of 7") << QByteArray("[Options]\nCompensationWidth=7\nPrintFontSize=9\n"
                                              "PrintFont=Tlwg Typo\n")
                                << QStringList { QStringLiteral("CompensationWidth") } << 2 << thai
                                << qreal(9);
    // Zero lies between the valid -1 and 1 but is no width.
    QTest::newRow("width of zero") << QByteArray("[Options]\nCompensationWidth=0\n")
                                   << QStringList { QStringLiteral("CompensationWidth") } << 2
                                   << thai << kDefaultPrintPointSize;
    // -1 is the saved form of no compensation and is accepted, so nothing is named.
    QTest::newRow("no width") << QByteArray("[Options]\nCompensationWidth=-1\n") << QStringList {}
                              << kCompensationNone << thai << kDefaultPrintPointSize;
    // A bad size also leaves the view on its default family, even though a face is given.
    QTest::newRow("size of -3") << QByteArray(
        "[Options]\nCompensationWidth=1\nDisplayFont=Tlwg Typo\nDisplayFontSize=-3\n")
                                << QStringList { QStringLiteral("DisplayFontSize") } << 1 << thai
                                << kDefaultPrintPointSize;
    QTest::newRow("size is text") << QByteArray(
        "[Options]\nPrintFont=Tlwg Typo\nPrintFontSize=large\n")
                                  << QStringList { QStringLiteral("PrintFontSize") } << 2 << thai
                                  << kDefaultPrintPointSize;
    // The missing face is named, not the size: a size alone is no font.
    QTest::newRow("size without a face")
        << QByteArray("[Options]\nDisplayFontSize=12\n")
        << QStringList { QStringLiteral("DisplayFont") } << 2 << thai << kDefaultPrintPointSize;
    QTest::newRow("printer gone") << QByteArray("[Options]\nPrinter=Gone since Tuesday\n")
                                  << QStringList { QStringLiteral("Printer") } << 2 << thai
                                  << kDefaultPrintPointSize;
    // The keys are expected in the order the window reports them, which differs from their order
    // in the file: Paper stands first there, but Orientation is named first.
    QTest::newRow("unknown paper, orientation and place")
        << QByteArray("[Options]\nPaper=Napkin\nOrientation=Sideways\nWindowGeometry=here\n"
                      "DisplayFont=Tlwg Typo\nDisplayFontSize=11\n")
        << QStringList { QStringLiteral("Orientation"), QStringLiteral("Paper"),
               QStringLiteral("WindowGeometry") }
        << 2 << QStringLiteral("Tlwg Typo") << kDefaultPrintPointSize;
    // A single word among the four numbers rejects all the margins.
    QTest::newRow("margins and fit")
        << QByteArray("[Options]\nMargins=10 10 ten 10\nFitToSheet=maybe\nCompensationWidth=3\n")
        << QStringList { QStringLiteral("Margins"), QStringLiteral("FitToSheet") } << 3 << thai
        << kDefaultPrintPointSize;
    QTest::newRow("unknown encoding")
        << QByteArray("[Options]\nEncoding=latin-1\nCompensationWidth=3\n")
        << QStringList { QStringLiteral("Encoding") } << 3 << thai << kDefaultPrintPointSize;
    // Capitals are accepted, although the program itself writes encoding names in lower case.
    QTest::newRow("encoding in capitals") << QByteArray("[Options]\nEncoding=CP874\n")
                                          << QStringList {} << 2 << thai << kDefaultPrintPointSize;
    // A6 is 105 by 148 mm, so margins of 90 on opposite sides need 180 and leave no room either
    // way.
    QTest::newRow("margins wider than the paper")
        << QByteArray("[Options]\nPaper=A6\nMargins=90 90 90 90\n")
        << QStringList { QStringLiteral("Margins") } << 2 << thai << kDefaultPrintPointSize;
    // The length is given because the bytes contain zeros, at which a plain C string would end. No
    // key can be read, so none is named.
    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe[[[\n=\n\0\0\x0c garbage ]]\n=x", 27)
                             << QStringList {} << 2 << thai << kDefaultPrintPointSize;
    // Values read before the damage are kept: the width is 3, not the default 2.
    QTest::newRow("garbage after good values")
        << QByteArray("[Options]\nCompensationWidth=3\n\xff\xfe[[[\n=\n\x0c]]\n=x")
        << QStringList {} << 3 << thai << kDefaultPrintPointSize;
}

void OptionsTest::nonsense()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rejected);
    QFETCH(CompensationWidth, width);
    QFETCH(QString, displayFamily);
    QFETCH(qreal, printSize);
    // The file must be in place before applySavedOptions() reads it.
    QVERIFY(config_.write(file));
    FakeDialogs dialogs;
    Window window;

    window.main.applySavedOptions();

    const QString status = window.main.statusText();
    // With nothing rejected the status line stays empty; otherwise it names the keys in one
    // sentence. No dialog may appear in either case, so a damaged file does not hold up the start.
    if (rejected.isEmpty())
        QCOMPARE(status, QString());
    else
        QCOMPARE(status,
            QStringLiteral("Saved options left at their defaults: ")
                + rejected.join(QStringLiteral(", ")));
    QCOMPARE(window.main.compensationWidth(), width);
    QCOMPARE(window.viewFont().family(), displayFamily);
    QCOMPARE(window.settings.printFont().pointSizeF(), printSize);
    QCOMPARE(window.settings.isLandscape(), false);
    QVERIFY(dialogs.informations.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

void OptionsTest::reset_data()
{
    QTest::addColumn<bool>("yes");
    // Another part of the program keeps its own group in the same file.
    QTest::addColumn<bool>("otherGroup");
    QTest::newRow("no") << false << false;
    QTest::newRow("yes") << true << false;
    QTest::newRow("yes, other settings kept") << true << true;
}

// Answering no must change nothing, neither the window nor the file. Answering yes restores the
// window at once and removes the program's option and start message keys.
void OptionsTest::reset()
{
    QFETCH(bool, yes);
    QFETCH(bool, otherGroup);
    Window fresh;
    const State defaults = stateOf(fresh);
    Window window;
    changeAndSave(window);
    const State changed = stateOf(window);
    // Adds a start message key, which a reset has to remove, and in one row a foreign key, which
    // it has to keep.
    QVERIFY(updateProgramSettings([&](QSettings& file) {
        file.setValue(kStartMessagesGroup + QStringLiteral("/PrinterTableHidden"), true);
        if (otherGroup)
            file.setValue(QStringLiteral("RecentFiles"), QStringList { QStringLiteral("/a.out") });
        return true;
    }));
    // Created after changeAndSave(), whose own FakeDialogs is gone by then, so the one question
    // counted below comes from the reset.
    FakeDialogs dialogs;
    dialogs.questionAnswer = yes;

    window.action("ResetOptions1")->trigger();

    QCOMPARE(dialogs.questions.size(), 1);
    // The file goes only when the reset leaves it without keys. It stays after a no, and after a
    // yes when RecentFiles is still in it.
    QCOMPARE(QFile::exists(config_.file()), !yes || otherGroup);
    compareState(stateOf(window), yes ? defaults : changed);
    if (!yes)
        return;
    QCOMPARE(window.main.geometry(), pimlai::firstWindowGeometry());
    QCOMPARE(window.main.orientationImage(), ToolbarImage::Portrait);
    QVERIFY(!window.action("FitPageToSheet1")->isChecked());
    QCOMPARE(window.main.statusText(), QStringLiteral("Options set back to the defaults"));
    QSettings file(config_.file(), QSettings::IniFormat);
    // With no file QSettings simply has no keys, so the empty list fits the row in which the file
    // was removed.
    QCOMPARE(file.allKeys(),
        otherGroup ? QStringList { QStringLiteral("RecentFiles") } : QStringList {});
    // A start after the reset starts from the defaults.
    Window next;
    next.main.applySavedOptions();
    compareState(stateOf(next), defaults);
}

void OptionsTest::saveFails()
{
    // A folder where the file belongs cannot be written over.
    QVERIFY(QDir().mkpath(config_.file()));
    FakeDialogs dialogs;
    Window window;
    window.action("SaveOptions1")->trigger();
    // A failed save is told in a dialog and not just on the status line, because the user asked
    // for it.
    QCOMPARE(dialogs.informations,
        QStringList { QStringLiteral("Options could not be saved to ") + config_.file() });
    // Done here because the QFile::remove() in init() does not remove folders.
    QVERIFY(QDir().rmdir(config_.file()));
}

void OptionsTest::unusableFile_data()
{
    QTest::addColumn<QString>("kind");
    // What the status line says of the file; empty when it is read.
    QTest::addColumn<QString>("problem");
    QTest::addColumn<CompensationWidth>("width");
    const QString notRegular
        = QStringLiteral("The settings file %1 is not a regular file; its settings are not used.");
    // A FIFO would block the start for ever; a device (or a link to one) would be replaced by a
    // regular file on saving.
    QTest::newRow("FIFO") << "fifo" << notRegular << kCompensationDefault;
    QTest::newRow("device") << "device" << notRegular << kCompensationDefault;
    QTest::newRow("link to a device") << "device link" << notRegular << kCompensationDefault;
    // The limit itself is still allowed: exactly 1 MiB is read and gives the width 3, and one byte
    // more is refused whole.
    QTest::newRow("1 MiB") << "1 MiB" << QString() << 3;
    QTest::newRow("larger than 1 MiB")
        << "1 MiB + 1"
        << QStringLiteral("The settings file %1 is larger than 1 MiB; its settings are not used.")
        << kCompensationDefault;
}

// Builds the settings file named by kind, then checks both directions: what reading makes of it,
// and that saving leaves a refused file alone.
void OptionsTest::unusableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QFETCH(CompensationWidth, width);
    const QByteArray file = QFile::encodeName(config_.file());
    // The calls below do not create parent folders.
    QVERIFY(QDir().mkpath(QFileInfo(config_.file()).absolutePath()));
    const QByteArray node = QFile::encodeName(config_.dir.filePath(QStringLiteral("null")));
    QByteArray bytes;
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(file.constData(), 0600), 0);
    } else if (kind.startsWith("device")) {
        // A device of the test's own with the numbers of /dev/null, so nothing of the system's
        // is at stake.
        ::unlink(node.constData());
        if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("this user may not make a device node");
        // The rename makes the settings file itself the device; the symlink leaves the device
        // where it is and puts a link to it in place.
        QVERIFY(kind == "device" ? ::rename(node.constData(), file.constData()) == 0
                                 : ::symlink(node.constData(), file.constData()) == 0);
    } else {
        bytes = "[Options]\nCompensationWidth=3\n";
        // Fills up with INI comment lines of at most 80 bytes, so the width stays the only
        // setting. For 1 MiB, 30 bytes are there already; 13106 full lines follow, and the last
        // has 66 bytes: 65 semicolons and the line end. Each round adds at least the line end, so
        // the loop finishes.
        const qsizetype size = kLargestSettingsFile + (kind.endsWith("+ 1") ? 1 : 0);
        while (bytes.size() < size)
            bytes += QByteArray(std::min<qsizetype>(size - bytes.size(), 80) - 1, ';') + '\n';
        QCOMPARE(bytes.size(), size);
        QVERIFY(config_.write(bytes));
    }
    FakeDialogs dialogs;
    Window window;

    window.main.applySavedOptions();

    // arg() is left out for an empty text, which has no %1 to fill.
    QCOMPARE(window.main.statusText(), problem.isEmpty() ? problem : problem.arg(config_.file()));
    QCOMPARE(window.main.compensationWidth(), width);
    // A file refused on reading must be refused on saving too, or saving the defaults would
    // destroy it.
    window.action("SaveOptions1")->trigger();
    struct stat st { };
    // lstat() looks at the link itself; stat() would follow it and could not tell whether the link
    // was replaced.
    QCOMPARE(::lstat(file.constData(), &st), 0);
    if (!problem.isEmpty()) {
        // Left as it was: not replaced, not written into.
        QCOMPARE(dialogs.informations,
            QStringList { QStringLiteral("Options could not be saved to ") + config_.file() });
        QCOMPARE(st.st_mode & S_IFMT,
            kind == "fifo"              ? S_IFIFO
                : kind == "device"      ? S_IFCHR
                : kind == "device link" ? S_IFLNK
                                        : S_IFREG);
        // Now the link is followed: the device behind it must still be a character device.
        if (kind == "device link")
            QCOMPARE(::stat(node.constData(), &st) == 0 && S_ISCHR(st.st_mode), true);
        // Only the size rows fill bytes, so this compares the content of the file that was too
        // large.
        if (!bytes.isEmpty()) {
            QFile kept(config_.file());
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), bytes);
        }
    } else {
        QVERIFY(dialogs.informations.isEmpty());
        QVERIFY(S_ISREG(st.st_mode));
    }
    QFile::remove(config_.file());
    ::unlink(node.constData());
}

// Needs root. A save that wrote a new file and renamed it over the old name would lose the link,
// the owner and the attribute at once; each is checked on its own.
void OptionsTest::savingKeepsTheFile()
{
    // The file is a link to one of another user's, readable by nobody else, with an extended
    // attribute: saving writes through the link and the file keeps all of that.
    if (::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    QVERIFY(QDir().mkpath(QFileInfo(config_.file()).absolutePath()));
    const QByteArray real = QFile::encodeName(config_.dir.filePath(QStringLiteral("real.conf")));
    const int fd = ::open(real.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, "[Other]\nKept=1\n", 15), 15);
    QCOMPARE(::fchown(fd, 1000, 1000), 0);
    // Not every file system takes user attributes. Where this one does not, the attribute check
    // below is skipped and the rest still counts.
    const bool attribute = ::fsetxattr(fd, "user.origin", "admin", 5, 0) == 0;
    ::close(fd);
    QVERIFY(QFile::link(QFile::decodeName(real), config_.file()));
    FakeDialogs dialogs;
    Window window;

    window.action("SaveOptions1")->trigger();

    QVERIFY(dialogs.informations.isEmpty());
    QVERIFY(QFileInfo(config_.file()).isSymLink());
    // stat() on the real path gives the mode and owner of the target, not of the link.
    struct stat st { };
    QCOMPARE(::stat(real.constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    QCOMPARE(st.st_uid, 1000u);
    QCOMPARE(st.st_gid, 1000u);
    if (attribute) {
        char value[8] {};
        // getxattr() returns the length of the value, 5 for admin.
        QCOMPARE(::getxattr(real.constData(), "user.origin", value, sizeof value), 5);
    }
    QSettings saved(QFile::decodeName(real), QSettings::IniFormat);
    // The key of another group has to survive next to the newly written options, in the real file
    // and not in a copy beside it.
    QCOMPARE(saved.value(QStringLiteral("Other/Kept")).toInt(), 1);
    QVERIFY(saved.contains(QStringLiteral("Options/CompensationWidth")));
    // Removes the link only.
    QFile::remove(config_.file());
}

void OptionsTest::placedOnScreens_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("placed");

    // Two screens side by side, the second one smaller.
    QTest::newRow("fits") << QRect(100, 90, 400, 300) << QRect(100, 90, 400, 300);
    // Cut down to the size of the first screen, 1920 by 1080.
    QTest::newRow("larger than any screen") << QRect(0, 0, 29762, 29873) << QRect(0, 0, 1920, 1080);
    // Only 120 of its 1500 columns lie on the first screen, so the second is chosen. The width is
    // cut to 1280, and the top moves up from 500 to 300 so that 300 + 700 ends at the lower edge,
    // 1000.
    QTest::newRow("mostly on the second screen")
        << QRect(1800, 500, 1500, 700) << QRect(1920, 300, 1280, 700);
    // The second screen ends at 1920 + 1280 = 3200, so a width of 400 puts the left edge at 2800.
    // The size is kept.
    QTest::newRow("across the right edge")
        << QRect(3000, 100, 400, 300) << QRect(2800, 100, 400, 300);
    // With no overlap anywhere the first screen is used and the size is kept.
    QTest::newRow("off every screen") << QRect(-5000, -4000, 400, 300) << QRect(0, 0, 400, 300);
}

void OptionsTest::placedOnScreens()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, placed);
    QCOMPARE(
        pimlai::placedOnScreens(frame, { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1000) }),
        placed);
}

// The first window takes four fifths of the screen and is centred. For 1366 by 768 that is 1093 by
// 614, and the left edge is (1366 - 1093) / 2, rounded down to 136.
void OptionsTest::firstWindowGeometry_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("placed");
    QTest::newRow("1366 by 768") << QRect(0, 0, 1366, 768) << QRect(136, 77, 1093, 614);
    // The offset of the usable area counts: 28 + (740 - 592) / 2 = 102.
    QTest::newRow("1366 by 768 below a panel")
        << QRect(0, 28, 1366, 740) << QRect(136, 102, 1093, 592);
    QTest::newRow("1920 by 1080") << QRect(0, 0, 1920, 1080) << QRect(192, 108, 1536, 864);
    // Four fifths of 800 would be 640, so the width is raised to 696 and centred at 52. The height
    // of 480 is four fifths as usual.
    QTest::newRow("800 by 600: never smaller than the toolbar needs")
        << QRect(0, 0, 800, 600) << QRect(52, 60, 696, 480);
    // The minimum does not fit here, so the window fills the screen: 640 by 400, where four fifths
    // would give a height of 320.
    QTest::newRow("smaller screen: all of it") << QRect(0, 0, 640, 400) << QRect(0, 0, 640, 400);
}

void OptionsTest::firstWindowGeometry()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, placed);
    QCOMPARE(pimlai::firstWindowGeometry(screen), placed);
}

void OptionsTest::savedGeometryKeptOnScreen_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::newRow("fits") << QRect(100, 90, 400, 300);
    QTest::newRow("huge") << QRect(0, 0, 29762, 29873);
    QTest::newRow("far away") << QRect(50000, 40000, 400, 300);
}

// Goes the whole way through the file, on the real screen of the test run, where placedOnScreens()
// uses made-up ones.
void OptionsTest::savedGeometryKeptOnScreen()
{
    QFETCH(QRect, saved);
    FakeDialogs dialogs;
    {
        Window window;
        window.main.setGeometry(saved);
        window.action("SaveOptions1")->trigger();
    }
    Window window;
    window.main.applySavedOptions();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The frame is checked, not just the content, so that the title bar stays within reach. The
    // message gives the geometry on failure.
    QVERIFY2(screen.contains(window.main.frameGeometry()),
        qPrintable(QStringLiteral("%1 %2 %3 %4")
                       .arg(window.main.x())
                       .arg(window.main.y())
                       .arg(window.main.width())
                       .arg(window.main.height())));
    // Asked of the actual screen and not of the row, since its size depends on where the test
    // runs. A geometry that fits must come back unchanged.
    if (screen.contains(saved))
        QCOMPARE(window.main.geometry(), saved);
    // Moving or shrinking the window is not reported as a rejected option.
    QCOMPARE(window.main.statusText(), QString());
}

// The application comes first, as widgets and fonts need it, then the font substitutes, and only
// then the test object.
int main(int argc, char** argv)
{
    PimlaiApplication app(argc, argv);
    installThaiFontSubstitutes();
    OptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "options_test.moc"
