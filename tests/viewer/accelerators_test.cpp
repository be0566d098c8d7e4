/*
 * Tests the helpers that find accelerator letters in captions and report letters used twice, then
 * turns them on the real window and its dialogs. The small cases come first, because an empty
 * clash list from the whole program means something only if the helpers do find clashes.
 */
#include "accelerator_check.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_config.h"
#include "tests/support/write_report.h"

#include "printing/print_settings.h"

#include <QTemporaryDir>
#include <QTest>

// Alt and a letter reach one item only: no letter is given twice in a menu or a dialog.
class AcceleratorsTest : public QObject {
    Q_OBJECT

private slots:
    void letterFindsTheCaption_data();
    void letterFindsTheCaption();
    void clashesAreFound();
    void eachLetterOnce();
};

void AcceleratorsTest::letterFindsTheCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("letter");
    QTest::newRow("first") << "&Open..."
                           << "O";
    QTest::newRow("inside, lower case") << "F&ind..."
                                        << "I";
    QTest::newRow("Thai caption") << "ค้นหา (&I)..."
                                  << "I";
    // A doubled ampersand shows a plain one and marks no letter, so the search must step over both
    // characters.
    QTest::newRow("an ampersand shown") << "Print && Save"
                                        << "";
    QTest::newRow("shown, then a letter") << "A && &B"
                                          << "B";
    QTest::newRow("none") << "Find Next"
                          << "";
}

void AcceleratorsTest::letterFindsTheCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, letter);
    const QChar found = acceleratorOf(caption);
    QCOMPARE(found.isNull() ? QString() : QString(found), letter);
}

void AcceleratorsTest::clashesAreFound()
{
    QCOMPARE(acceleratorClashes("View", { "&First Page", "&Find...", "&Last Page" }),
        QStringList { "View: F in &First Page / &Find..." });
    QCOMPARE(
        acceleratorClashes("View", { "&First Page", "F&ind...", "&Last Page" }), QStringList());
}

void AcceleratorsTest::eachLetterOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TempConfig config;
    // The helper expects pimlai::dialogs() to be a FakeDialogs; if not, it adds an entry to the
    // list and the test fails.
    FakeDialogs dialogs;
    pimlai::PrintSettings settings;
    TfmMain window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // With a report open, as every item is then in use.
    QVERIFY(window.loadReport(writeReport(dir, "three.out", "P1\n\fP2\n\fP3\n")));
    // The list also gets an entry if Export to Spreadsheet does not open its three dialogs in the
    // expected order, so an empty list proves they were checked.
    const QStringList clashes = programAcceleratorClashes(window, dir.filePath("three.txt"));
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
}

QTEST_MAIN(AcceleratorsTest)
#include "accelerators_test.moc"
