/*
 * Drives the font size box, its arrows, the font name box and the display font dialog with
 * simulated keys, clicks and wheel turns, then checks the font that the report view holds. Control
 * runs both ways: input in the controls must reach the view, and a font set on the view must show
 * in the controls. The tests share the fixture's window, the view inside it and dialogs_, which
 * holds the error texts and stands in for the font dialog's answer. The expected values rest on a
 * view that starts at 8 points in the family named by kThaiFontFamily.
 */
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

// QtTest runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, and init() and cleanup() run around each row, so a row can't inherit
// a font or an error from the one before.
class FontControlsTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void arrows_data();
    void arrows();
    void typedSize_data();
    void typedSize();
    void controlsFollowView_data();
    void controlsFollowView();
    void displayFontDialog_data();
    void displayFontDialog();
    void fontList();
    void fontName();
    void controlWheelSizeShowsInTheBox();

private:
    QLineEdit* sizeBox() const { return window_->findChild<QLineEdit*>("FontSize"); }
    QComboBox* nameBox() const { return window_->findChild<QComboBox*>("FontName"); }
    // Replaces the box's content by click, Ctrl+A and key strokes instead of setText(), so the
    // window sees each intermediate text. No Return follows; the size has to take effect from the
    // typing alone.
    void typeSize(const QString& text)
    {
        QTest::mouseClick(sizeBox(), Qt::LeftButton);
        QTest::keyClick(sizeBox(), Qt::Key_A, Qt::ControlModifier);
        // keyClicks() with an empty string sends no key and would leave the old size selected in
        // the box, so Backspace empties it.
        if (text.isEmpty())
            QTest::keyClick(sizeBox(), Qt::Key_Backspace);
        else
            QTest::keyClicks(sizeBox(), text);
    }
};

void FontControlsTest::init()
{
    startWindow();
    // A failed check inside a helper returns only from that helper, so init() has to look for the
    // failure itself before it uses the window.
    if (QTest::currentTestFailed())
        return;
    window_->loadReport(writeReport(dir_, "two.out", "line one\nline two"));
}

void FontControlsTest::cleanup()
{
    stopWindow();
}

// The arrows step by one between 8 and 100. A typed size may lie outside that range.
void FontControlsTest::arrows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("size");

    QTest::newRow("up from 8") << "8"
                               << "up"
                               << "9";
    QTest::newRow("down at 8") << "8"
                               << "down"
                               << "8";
    QTest::newRow("down from 50") << "50"
                                  << "down"
                                  << "49";
    QTest::newRow("up at 100") << "100"
                               << "up"
                               << "100";
    QTest::newRow("up from typed 150") << "150"
                                       << "up"
                                       << "150";
    // From 150 a step down lands on the upper limit, 100, and not on 149; the row above shows that
    // a step up leaves 150 alone.
    QTest::newRow("down from typed 150") << "150"
                                         << "down"
                                         << "100";
    QTest::newRow("key up") << "20"
                            << "Key_Up"
                            << "21";
    QTest::newRow("key down at 8") << "8"
                                   << "Key_Down"
                                   << "8";
}

void FontControlsTest::arrows()
{
    QFETCH(QString, start);
    QFETCH(QString, arrow);
    typeSize(start);
    // The column holds either a key for the size box or the object name of one of the arrow
    // buttons.
    if (arrow.startsWith("Key_"))
        QTest::keyClick(sizeBox(), arrow == "Key_Up" ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::mouseClick(window_->findChild<QWidget*>("UpDown1")->findChild<QToolButton*>(arrow),
            Qt::LeftButton);
    QTEST(sizeBox()->text(), "size");
    QFETCH(QString, size);
    QCOMPARE(view()->font().pointSize(), size.toInt());
    QVERIFY(dialogs_->errors.isEmpty());
}

void FontControlsTest::typedSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("error");

    QTest::newRow("in range") << "12" << 12 << "";
    QTest::newRow("above range") << "150" << 150 << "";
    QTest::newRow("below range") << "5" << 5 << "";
    QTest::newRow("letters") << "abc" << 8 << "'abc' is not a valid integer value";
    QTest::newRow("number then letter") << "12x" << 12 << "'12x' is not a valid integer value";
    QTest::newRow("emptied") << "" << 8 << "'' is not a valid integer value";
}

void FontControlsTest::typedSize()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    typeSize(typed);
    QTEST(view()->font().pointSize(), "pointSize");
    QCOMPARE(view()->font().family(), pimlai::kThaiFontFamily);
    // An empty text means that no error may be raised at any point: on the way to 150 the box also
    // holds 1 and 15, and neither may complain.
    if (error.isEmpty())
        QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join('\n')));
    else
        QCOMPARE(dialogs_->errors.last(), error);
    // The box keeps what was typed; the window is still usable.
    QCOMPARE(sizeBox()->text(), typed);
}

void FontControlsTest::controlsFollowView_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("caret moves") << "caret";
    QTest::newRow("selection") << "selection";
    QTest::newRow("window resized") << "resize";
}

void FontControlsTest::controlsFollowView()
{
    QFETCH(QString, trigger);
    // The font is set behind the controls' back. The next check proves the box still shows the old
    // size, so a later 14 can only come from the trigger.
    view()->setFont(QFont("Tlwg Typewriter", 14));
    QVERIFY(sizeBox()->text() != "14");
    if (trigger == "resize") {
        window_->resize(window_->width() + 40, window_->height());
        QTRY_COMPARE(sizeBox()->text(), "14");
    } else {
        view()->setFocus();
        QTest::keyClick(
            view(), Qt::Key_End, trigger == "selection" ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(view()->hasSelection(), trigger == "selection");
    }
    QCOMPARE(sizeBox()->text(), "14");
    QCOMPARE(nameBox()->currentText(), "Tlwg Typewriter");
    // Refreshing the controls must not write back to the view and alter its font.
    QCOMPARE(view()->font(), QFont("Tlwg Typewriter", 14));
}

void FontControlsTest::displayFontDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("select");
    // OK pressed on the font the dialog opened on.
    QTest::addColumn<bool>("untouched");
    QTest::newRow("accepted with selection") << true << true << false;
    QTest::newRow("accepted at caret") << true << false << false;
    QTest::newRow("accepted as it opened") << true << false << true;
    QTest::newRow("cancelled") << false << true << false;
}

void FontControlsTest::displayFontDialog()
{
    QFETCH(bool, accept);
    QFETCH(bool, select);
    QFETCH(bool, untouched);
    view()->setFocus();
    if (select)
        QTest::keyClick(view(), Qt::Key_End, Qt::ShiftModifier);
    const QFont before = view()->font();
    // "Couria New Thai" is not installed here; the dialog opens on the font that stands in.
    const QFont inUse("Tlwg Typo", 8);
    QFont chosen("Tlwg Typewriter", 16);
    chosen.setItalic(true);
    if (untouched)
        chosen = inUse;
    // Without an answer the dialog counts as cancelled.
    if (accept)
        dialogs_->fontAnswer = chosen;
    // Focus starts away from the view, so the last check shows that the dialog hands it back.
    sizeBox()->setFocus();

    // Options > Display Font Setting..., by keyboard.
    QTest::keyClick(window_.get(), Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
    QTRY_VERIFY(dialogs_->fontShown.has_value());

    QCOMPARE(before.family(), pimlai::kThaiFontFamily);
    QCOMPARE(*dialogs_->fontShown, inUse);
    const bool changed = accept && !untouched;
    QCOMPARE(view()->font(), changed ? chosen : before);
    QCOMPARE(sizeBox()->text(), changed ? "16" : "8");
    QTRY_VERIFY(view()->hasFocus());
}

void FontControlsTest::fontList()
{
    // This text matches no font, so the check after filling shows that the list leaves the edit
    // text alone.
    nameBox()->setEditText("FontName");
    window_->GetFontNames();
    QStringList names;
    for (int i = 0; i < nameBox()->count(); ++i)
        names << nameBox()->itemText(i);
    // Only fonts that keep the columns: the fixed-pitch Thai ones first, then the other
    // fixed-pitch ones, each once; no proportional or symbol font.
    QCOMPARE(names.join(", "),
        "Tlwg Typewriter, Tlwg Typo, DejaVu Sans Mono, Monospace, Nimbus Mono PS");
    QCOMPARE(nameBox()->currentText(), "FontName");
    QCOMPARE(view()->font().family(), pimlai::kThaiFontFamily);
    // The report's family is not installed: the box's hint says which font draws the page.
    window_->SelectionChange();
    QCOMPARE(nameBox()->toolTip(),
        "Font Name: the page is drawn in Tlwg Typo, which stands in for Couria New Thai");
    QTest::keyClick(nameBox()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(nameBox()->lineEdit(), "DejaVu Sans Mono");
    nameBox()->setCurrentIndex(2);
    window_->FontNameChange();
    QCOMPARE(nameBox()->toolTip(), "Font Name");
}

void FontControlsTest::fontName()
{
    window_->GetFontNames();
    QLineEdit* edit = nameBox()->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "Tlwg Typewriter");
    // A typed name picks no entry from the list, and no entry means no face name.
    QCOMPARE(view()->font().family(), QString());
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(view()->font().family(), "Tlwg Typewriter");
    QCOMPARE(view()->font().pointSize(), 8);

    // The expected family is read from the entry that Down picked, so this check doesn't depend on
    // the list's order.
    QTest::keyClick(nameBox(), Qt::Key_Down);
    QCOMPARE(view()->font().family(), nameBox()->itemText(nameBox()->currentIndex()));
}

void FontControlsTest::controlWheelSizeShowsInTheBox()
{
    QCOMPARE(sizeBox()->text(), "8");
    const QPoint at(40, 20);
    QWidget* port = view()->viewport();
    // An angle of 120 is one notch of an ordinary wheel, and with Ctrl held it takes the size from
    // 8 to 9. The viewport gets the event, as it does in a Qt scroll area.
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    QCOMPARE(view()->font().pointSize(), 9);
    QCOMPARE(sizeBox()->text(), "9");
    QCOMPARE(nameBox()->currentText(), pimlai::kThaiFontFamily);
}

// Written out in place of QTEST_MAIN because the tests need the program's own application class
// and the font substitutes. The application object comes first, since Qt's font handling depends
// on it.
int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    FontControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "font_controls_test.moc"
