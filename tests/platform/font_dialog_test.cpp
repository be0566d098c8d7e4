#include "platform/dialogs.h"
#include "platform/font_dialog.h"
#include "platform/thai_fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace pimlai;

namespace {

QStringList listed(const QListWidget& list, bool choosable)
{
    // Headings and fonts share one list and differ in whether they can be selected: true gives the
    // fonts, false the headings, both in list order.
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->flags().testFlag(Qt::ItemIsSelectable) == choosable)
            names << list.item(i)->text();
    return names;
}

} // namespace

// The font dialog runs modelessly here (open(), not exec()) and is answered by real clicks.
class FontDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installThaiFontSubstitutes(); }
    void familiesThaiFirst();
    void opensOnFontInUse_data();
    void opensOnFontInUse();
    void choices_data();
    void choices();
    void cancel();
};

void FontDialogTest::familiesThaiFirst()
{
    const FontFamilies families = fontFamiliesThaiFirst();
    // Tlwg Typewriter does not say it is fixed-pitch; it is measured as such.
    QCOMPARE(families.thaiFixedPitch,
        QStringList({ QStringLiteral("Tlwg Typewriter"), QStringLiteral("Tlwg Typo") }));
    // A family from two foundries is one entry, without the foundries' names.
    // fontconfig's Monospace stands for a fixed-pitch family too.
    QCOMPARE(families.otherFixedPitch.join(", "), "DejaVu Sans Mono, Monospace, Nimbus Mono PS");
    QVERIFY(families.proportional.contains(QStringLiteral("DejaVu Sans")));
    QVERIFY(families.proportional.contains(QStringLiteral("DejaVu Serif")));
    // Sorting a copy and comparing it with the original shows that the list already came in order,
    // whatever proportional fonts are installed.
    QStringList sorted = families.proportional;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(families.proportional, sorted);
    // The order of this joined list matters: the dialog tests compare it with the rows of the list
    // widget, fixed-pitch families first.
    QCOMPARE(families.all(), families.fixedPitch() + families.proportional);
    for (const QString& family : families.all())
        QVERIFY2(!QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol),
            qPrintable(family));
    QVERIFY(!families.all().contains(QStringLiteral("Standard Symbols PS")));
}

void FontDialogTest::opensOnFontInUse_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    // Whether the proportional fonts are listed: only when one of them is in use.
    QTest::addColumn<bool>("allFonts");
    // The family reports are shown in is not installed here; what stands in for it is shown.
    QTest::newRow("stand-in") << QFont(kThaiFontFamily, 8) << QStringLiteral("Tlwg Typo") << 8
                              << false;
    QTest::newRow("proportional") << QFont(QStringLiteral("DejaVu Sans"), 14)
                                  << QStringLiteral("DejaVu Sans") << 14 << true;
}

void FontDialogTest::opensOnFontInUse()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(int, size);
    FontDialog dialog(fontInUse(font));
    const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Families"));
    // Stops the test here if the list or its current row is missing, before either is
    // dereferenced.
    QVERIFY(list && list->currentItem());
    QCOMPARE(list->currentItem()->text(), family);
    QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("Size"))->value(), size);
    const auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("Sample"));
    QCOMPARE(sample->text(), kThaiSampleText);
    // QFontInfo tells the family that is really drawn after font matching, where QFont would only
    // repeat the one asked for.
    QCOMPARE(QFontInfo(sample->font()).family(), family);
    // The headings sit above their fonts, the fixed-pitch Thai ones first.
    QFETCH(bool, allFonts);
    auto* showAll = dialog.findChild<QCheckBox*>(QStringLiteral("ShowAllFonts"));
    QVERIFY(showAll);
    QCOMPARE(showAll->isChecked(), allFonts);
    const FontFamilies families = fontFamiliesThaiFirst();
    // One heading each for the fixed-pitch Thai and the other fixed-pitch fonts, and a third for
    // the proportional ones while they are listed.
    QCOMPARE(listed(*list, false).size(), allFonts ? 3 : 2);
    // Without flags a heading can be neither selected nor reached, so the first font is in row 1.
    QCOMPARE(list->item(0)->flags(), Qt::NoItemFlags);
    QCOMPARE(listed(*list, true), allFonts ? families.all() : families.fixedPitch());
    QCOMPARE(list->item(1)->text(), QStringLiteral("Tlwg Typewriter"));

    // Show all fonts adds the proportional ones and takes them away again; the choice stays
    // (on top while its kind is not listed).
    showAll->click();
    QCOMPARE(listed(*list, true),
        allFonts ? QStringList { family } + families.fixedPitch() : families.all());
    // The second click must bring back the first list exactly, without leaving the chosen family
    // on top as a duplicate.
    showAll->click();
    QCOMPARE(listed(*list, true), allFonts ? families.all() : families.fixedPitch());
    QCOMPARE(list->currentItem()->text(), family);
}

void FontDialogTest::choices_data()
{
    QTest::addColumn<QFont>("initial");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("sizeSteps");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QFont>("expected");

    // The size box holds whole numbers and cannot show 6.5, so an untouched size must come back
    // from the initial font and not from the box.
    QFont halfPoint(QStringLiteral("Tlwg Typo"));
    halfPoint.setPointSizeF(6.5);
    QTest::newRow("OK alone keeps a missing family")
        << QFont(kThaiFontFamily, 8) << QString() << 0 << false << QFont(kThaiFontFamily, 8);
    QTest::newRow("OK alone keeps half points")
        << halfPoint << QString() << 0 << false << halfPoint;
    QTest::newRow("another family")
        << QFont(QStringLiteral("Tlwg Typo"), 8) << QStringLiteral("DejaVu Sans Mono") << 0 << false
        << QFont(QStringLiteral("DejaVu Sans Mono"), 8);
    // Two steps up from 8 points give 10, with the family unchanged.
    QTest::newRow("larger") << QFont(QStringLiteral("Tlwg Typo"), 8) << QString() << 2 << false
                            << QFont(QStringLiteral("Tlwg Typo"), 10);
    QFont bold(QStringLiteral("Tlwg Typo"), 8);
    bold.setBold(true);
    QTest::newRow("bold") << QFont(QStringLiteral("Tlwg Typo"), 8) << QString() << 0 << true
                          << bold;
}

void FontDialogTest::choices()
{
    QFETCH(QFont, initial);
    QFETCH(QString, pick);
    QFETCH(int, sizeSteps);
    QFETCH(bool, bold);
    QFETCH(QFont, expected);
    // The dialog is shown and exposed before any input, so that its layout is done and the click
    // positions below are real ones.
    FontDialog dialog(initial);
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Families"));
    if (!pick.isEmpty()) {
        // value(0) gives a null pointer when nothing matches, which the next check turns into a
        // failure.
        QListWidgetItem* item = list->findItems(pick, Qt::MatchExactly).value(0);
        QVERIFY(item);
        // An item outside the visible part has a rectangle outside the viewport, where a click
        // would miss it. The click goes to the viewport because that is the widget of a list that
        // receives the mouse.
        list->scrollToItem(item);
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    auto* size = dialog.findChild<QSpinBox*>(QStringLiteral("Size"));
    for (int i = 0; i < sizeSteps; ++i)
        QTest::keyClick(size, Qt::Key_Up);
    if (bold)
        QTest::mouseClick(dialog.findChild<QCheckBox*>(QStringLiteral("Bold")), Qt::LeftButton);
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The whole font is compared, so a choice of one property must leave the others as they were.
    QCOMPARE(dialog.selectedFont(), expected);
}

void FontDialogTest::cancel()
{
    FontDialog dialog(QFont(QStringLiteral("Tlwg Typo"), 8));
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The size is changed first, so that Escape meets a dialog with a choice already made.
    QTest::keyClick(dialog.findChild<QSpinBox*>(QStringLiteral("Size")), Qt::Key_Up);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

QTEST_MAIN(FontDialogTest)
#include "font_dialog_test.moc"
