#include "accelerator_check.h"
#include "report_fixture.h"
#include "tests/support/fake_dialogs.h"
#include "viewer/main_window.h"

#include "platform/go_to_page_dialog.h"
#include "platform/translations.h"
#include "printing/print_settings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The window as a Thai user sees it: started with LANG=th_TH.UTF-8 (the test's environment, with
// no LC_ALL, LC_MESSAGES or LANGUAGE to override it) and the translations the program loads.
class ThaiInterfaceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void menusTitleAndStatus();
    void dialogCaptionAndQtButtons();
    void eachLetterOnce();
};

void ThaiInterfaceTest::initTestCase()
{
    // Read from LANG alone: no Thai locale needs to be generated on the machine.
    QCOMPARE(QLocale().language(), QLocale::Thai);
    pimlai::installTranslations();
}

void ThaiInterfaceTest::menusTitleAndStatus()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeDialogs dialogs;
    pimlai::PrintSettings settings;
    TfmMain window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList menus;
    for (const QAction* action : window.menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus.mid(0, 3), QStringList({ "ไฟล์ (&F)", "มุมมอง (&V)", "ตัวเลือก (&O)" }));
    QCOMPARE(menus.last(), "วิธีใช้ (&H)");
    QCOMPARE(window.findChild<QAction*>("GoToPage1")->text(), "ไปที่หน้า (&G)...");

    QVERIFY(window.loadReport(writeReport(dir, "three.out", "P1\n\fP2\n\fP3\n")));
    QCOMPARE(window.windowTitle(), "three.out - PIMLAI - โปรแกรมจัดการพิมพ์ข้อความภาษาไทย");
    QTest::keyClick(&window, Qt::Key_F10);
    QCOMPARE(window.statusText(), "แสดงหน้า 2");
    QTest::keyClick(&window, Qt::Key_End, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_F10);
    QCOMPARE(window.statusText(), "ถึงท้ายไฟล์แล้ว");

    // The accelerators stay the English letters: Alt+F opens the File menu.
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    QCOMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget())->title(), "ไฟล์ (&F)");
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
}

void ThaiInterfaceTest::dialogCaptionAndQtButtons()
{
    pimlai::GoToPageDialog dialog(2, 9);
    QCOMPARE(dialog.windowTitle(), "ไปที่หน้า");
    // Qt's own button texts, which Debian ships no Thai for, come from our translations.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), "ตกลง");
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), "ยกเลิก");
}

// The Thai captions carry their letters in brackets: no letter twice in a menu or dialog there
// either.
void ThaiInterfaceTest::eachLetterOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FakeDialogs dialogs;
    pimlai::PrintSettings settings;
    TfmMain window(settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.loadReport(writeReport(dir, "three.out", "P1\n\fP2\n\fP3\n")));
    QCOMPARE(window.findChild<QAction*>("Find1")->text(), "ค้นหา (&I)...");
    const QStringList clashes = programAcceleratorClashes(window, dir.filePath("three.txt"));
    QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));
}

QTEST_MAIN(ThaiInterfaceTest)
#include "thai_interface_test.moc"
