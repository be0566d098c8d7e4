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

#include <QAction>
#include <QLabel>
#include <QPageLayout>
#include <QTest>

#include <memory>

using namespace pimlai;

namespace {

// A window as the start-up leaves it before the saved options are read.
struct Window {
    PrintSettings settings;
    TfmMain main { settings };

    QAction* action(const char* name) const
    {
        return main.findChild<QAction*>(QLatin1String(name));
    }
    QFont viewFont() const { return main.findChild<pimlai::ReportView*>("RichEdit1")->font(); }
};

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

State stateOf(Window& window)
{
    return { window.main.compensationWidth(), window.main.encodingChoice(), window.viewFont(),
        window.settings.printFont(), window.settings.isLandscape(),
        window.settings.printer().pageLayout().pageSize().id(),
        window.settings.printer().pageLayout().margins(QPageLayout::Millimeter),
        window.settings.fitToSheet() };
}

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
    void init() { QFile::remove(config_.file()); }

    void noFileMeansDefaults();
    void saveAndStartAgain();
    void nonsense_data();
    void nonsense();
    void reset_data();
    void reset();
    void saveFails();

private:
    // Every option changed from its default, and saved.
    void changeAndSave(Window& window);

    TempConfig config_;
};

void OptionsTest::changeAndSave(Window& window)
{
    window.action("ThreeSpaces1")->trigger();
    window.action("EncodingUtf81")->trigger();
    FakeDialogs dialogs;
    dialogs.fontAnswer = QFont(QStringLiteral("Tlwg Typewriter"), 12);
    window.action("DisplayFontSetting1")->trigger();
    dialogs.fontAnswer = QFont(QStringLiteral("DejaVu Sans Mono"), 9);
    window.action("PrintFontSetting1")->trigger();
    window.main.OrientationClick();
    QVERIFY(window.settings.printer().setPageSize(QPageSize(QPageSize::A5)));
    setSheetMargins(window.settings.printer(), 15);
    window.action("FitPageToSheet1")->trigger();
    window.main.setGeometry(100, 90, 800, 600);
    window.action("SaveOptions1")->trigger();
    QCOMPARE(window.main.statusText(), QStringLiteral("Options saved to ") + config_.file());
    QVERIFY(dialogs.informations.isEmpty());
}

void OptionsTest::noFileMeansDefaults()
{
    Window fresh;
    const State defaults = stateOf(fresh);
    Window window;
    window.main.applySavedOptions();
    compareState(stateOf(window), defaults);
    QCOMPARE(window.main.geometry(), kDefaultWindowGeometry);
    QCOMPARE(window.main.statusText(), QString());
    QVERIFY(!QFile::exists(config_.file()));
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
    window.main.applySavedOptions();
    compareState(stateOf(window), saved);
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
    QTest::newRow("width of 7") << QByteArray("[Options]\nCompensationWidth=7\nPrintFontSize=9\n"
                                              "PrintFont=Tlwg Typo\n")
                                << QStringList { QStringLiteral("CompensationWidth") } << 2 << thai
                                << qreal(9);
    QTest::newRow("width of zero") << QByteArray("[Options]\nCompensationWidth=0\n")
                                   << QStringList { QStringLiteral("CompensationWidth") } << 2
                                   << thai << kDefaultPrintPointSize;
    QTest::newRow("no width") << QByteArray("[Options]\nCompensationWidth=-1\n") << QStringList {}
                              << kCompensationNone << thai << kDefaultPrintPointSize;
    QTest::newRow("size of -3") << QByteArray(
        "[Options]\nCompensationWidth=1\nDisplayFont=Tlwg Typo\nDisplayFontSize=-3\n")
                                << QStringList { QStringLiteral("DisplayFontSize") } << 1 << thai
                                << kDefaultPrintPointSize;
    QTest::newRow("size is text") << QByteArray(
        "[Options]\nPrintFont=Tlwg Typo\nPrintFontSize=large\n")
                                  << QStringList { QStringLiteral("PrintFontSize") } << 2 << thai
                                  << kDefaultPrintPointSize;
    QTest::newRow("size without a face")
        << QByteArray("[Options]\nDisplayFontSize=12\n")
        << QStringList { QStringLiteral("DisplayFont") } << 2 << thai << kDefaultPrintPointSize;
    QTest::newRow("printer gone") << QByteArray("[Options]\nPrinter=Gone since Tuesday\n")
                                  << QStringList { QStringLiteral("Printer") } << 2 << thai
                                  << kDefaultPrintPointSize;
    QTest::newRow("unknown paper, orientation and place")
        << QByteArray("[Options]\nPaper=Napkin\nOrientation=Sideways\nWindowGeometry=here\n"
                      "DisplayFont=Tlwg Typo\nDisplayFontSize=11\n")
        << QStringList { QStringLiteral("Orientation"), QStringLiteral("Paper"),
               QStringLiteral("WindowGeometry") }
        << 2 << QStringLiteral("Tlwg Typo") << kDefaultPrintPointSize;
    QTest::newRow("margins and fit")
        << QByteArray("[Options]\nMargins=10 10 ten 10\nFitToSheet=maybe\nCompensationWidth=3\n")
        << QStringList { QStringLiteral("Margins"), QStringLiteral("FitToSheet") } << 3 << thai
        << kDefaultPrintPointSize;
    QTest::newRow("unknown encoding")
        << QByteArray("[Options]\nEncoding=latin-1\nCompensationWidth=3\n")
        << QStringList { QStringLiteral("Encoding") } << 3 << thai << kDefaultPrintPointSize;
    QTest::newRow("encoding in capitals") << QByteArray("[Options]\nEncoding=CP874\n")
                                          << QStringList {} << 2 << thai << kDefaultPrintPointSize;
    QTest::newRow("margins wider than the paper")
        << QByteArray("[Options]\nPaper=A6\nMargins=90 90 90 90\n")
        << QStringList { QStringLiteral("Margins") } << 2 << thai << kDefaultPrintPointSize;
    QTest::newRow("garbage") << QByteArray("\x01\xff\xfe[[[\n=\n\0\0\x0c garbage ]]\n=x", 27)
                             << QStringList {} << 2 << thai << kDefaultPrintPointSize;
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
    QVERIFY(config_.write(file));
    FakeDialogs dialogs;
    Window window;

    window.main.applySavedOptions();

    const QString status = window.main.statusText();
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

void OptionsTest::reset()
{
    QFETCH(bool, yes);
    QFETCH(bool, otherGroup);
    Window fresh;
    const State defaults = stateOf(fresh);
    Window window;
    changeAndSave(window);
    const State changed = stateOf(window);
    {
        QSettings file = programSettings();
        file.setValue(kStartMessagesGroup + QStringLiteral("/PrinterTableHidden"), true);
        if (otherGroup)
            file.setValue(QStringLiteral("RecentFiles"), QStringList { QStringLiteral("/a.out") });
    }
    FakeDialogs dialogs;
    dialogs.questionAnswer = yes;

    window.action("ResetOptions1")->trigger();

    QCOMPARE(dialogs.questions.size(), 1);
    QCOMPARE(QFile::exists(config_.file()), !yes || otherGroup);
    compareState(stateOf(window), yes ? defaults : changed);
    if (!yes)
        return;
    QCOMPARE(window.main.geometry(), kDefaultWindowGeometry);
    QCOMPARE(window.main.orientationImage(), ToolbarImage::Portrait);
    QVERIFY(!window.action("FitPageToSheet1")->isChecked());
    QCOMPARE(window.main.statusText(), QStringLiteral("Options set back to the defaults"));
    QSettings file(config_.file(), QSettings::IniFormat);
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
    QCOMPARE(dialogs.informations,
        QStringList { QStringLiteral("Options could not be saved to ") + config_.file() });
    QVERIFY(QDir().rmdir(config_.file()));
}

int main(int argc, char** argv)
{
    PimlaiApplication app(argc, argv);
    installThaiFontSubstitutes();
    OptionsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "options_test.moc"
