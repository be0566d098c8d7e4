/*
 * Asks Qt's accessibility layer for the name and description of the main window's controls and
 * compares them with a table. Each row gives a control's object name, or "up" or "down" for the
 * two halves of the font size arrows, which are reached through their parent. The window comes
 * from WindowFixture, started before and stopped after each row, so no row sees what another did
 * to it. Combo boxes take their own path, since their name is found through their label.
 */
#include "tests/support/window_fixture.h"
#include "viewer/up_down.h"

#include <QAccessible>
#include <QTest>
#include <QToolButton>

// What a screen reader is told about each control: its accessible interface's name.
class AccessibilityTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() by name around every data row, not once for the whole
    // table. cleanup() also runs after a row has failed, so the window is stopped then too.
    void init();
    void cleanup();
    void namesOfControls_data();
    void namesOfControls();
};

void AccessibilityTest::init()
{
    startWindow(Shown::Exposed);
}

void AccessibilityTest::cleanup()
{
    stopWindow();
}

void AccessibilityTest::namesOfControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // Qt falls back to the tool tip where there is no long hint.
    QTest::addColumn<QString>("description");
    QTest::newRow("OpenButton") << "OpenButton"
                                << "Open"
                                << "Open a file";
    QTest::newRow("PrintButton") << "PrintButton"
                                 << "Print"
                                 << "Print";
    QTest::newRow("Orientation") << "Orientation"
                                 << "Print Orientation"
                                 << "Print Orientation: Portrait/Lanscape";
    QTest::newRow("FontName") << "FontName"
                              << "Font Name"
                              << "Select font name";
    QTest::newRow("FontSize") << "FontSize"
                              << "Font Size"
                              << "Select font size";
    QTest::newRow("PrevButton") << "PrevButton"
                                << "Previous Page"
                                << "Previous Page";
    QTest::newRow("CurrentPage") << "CurrentPage"
                                 << "Current Page"
                                 << "Current Page";
    QTest::newRow("MaxPage") << "MaxPage"
                             << "Maximum Page"
                             << "Maximum Page";
    QTest::newRow("NextButton") << "NextButton"
                                << "Next Page"
                                << "Next Page";
    // "up" and "down" are keywords of this table, not object names; namesOfControls() turns them
    // into the buttons of UpDown1.
    QTest::newRow("up arrow") << "up"
                              << "Font size up"
                              << "";
    QTest::newRow("down arrow") << "down"
                                << "Font size down"
                                << "";
    QTest::newRow("RichEdit1") << "RichEdit1"
                               << "Report page"
                               << "";
    QTest::newRow("FindText") << "FindText"
                              << "Find"
                              << "";
    QTest::newRow("FindNext") << "FindNext"
                              << "Next"
                              << "";
    QTest::newRow("FindPrevious") << "FindPrevious"
                                  << "Previous"
                                  << "";
    QTest::newRow("MatchCase") << "MatchCase"
                               << "Match case"
                               << "";
    QTest::newRow("toolbar") << "ToolBar1"
                             << "Toolbar"
                             << "";
    // This object name is set by Qt itself, on the button a toolbar shows when its controls do not
    // fit.
    QTest::newRow("toolbar overflow") << "qt_toolbar_ext_button"
                                      << "More toolbar controls"
                                      << "";
}

void AccessibilityTest::namesOfControls()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QObject* object = nullptr;
    auto* arrows = window_->findChild<pimlai::UpDown*>(QStringLiteral("UpDown1"));
    // Checked for every row, as the arrows are used as a pointer below; without UpDown1 even the
    // rows for other controls fail.
    QVERIFY(arrows);
    if (control == QLatin1String("up"))
        object = arrows->upButton();
    else if (control == QLatin1String("down"))
        object = arrows->downButton();
    else
        object = window_->findChild<QWidget*>(control);
    // Prints the control's name on failure, so a renamed or removed widget is told apart from a
    // wrong accessible name.
    QVERIFY2(object, qPrintable(control));
    // Qt keeps and owns the interface, so it is not deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    QVERIFY(accessible);
    if (accessible->role() == QAccessible::ComboBox) {
        // Qt on Linux names a combo box by its text; what it is for is said by its label.
        QStringList labels;
        // Each relation pairs an interface with the kind of link; asking for Label yields the
        // widgets that label this one.
        for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        // Comparing whole lists demands exactly one label: a combo box with none, or with two,
        // fails even if one of the texts is right.
        QCOMPARE(labels, QStringList { name });
    } else {
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    // Applies to combo boxes as well. An empty string in the table demands that there is no
    // description, so adding a tool tip to such a control means changing its row.
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
