#include "accelerator_check.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/write_report.h"
#include "viewer/main_window.h"

#include "platform/dialogs.h"
#include "platform/go_to_page_dialog.h"
#include "platform/translations.h"
#include "printing/print_settings.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// The window as a Thai user sees it: started with LANG=th_TH.UTF-8 (the test's environment, with
// no LC_ALL, LC_MESSAGES or LANGUAGE to override it) and the translations the program loads.
class ThaiInterfaceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void menusTitleAndStatus();
    void dialogCaptionAndQtButtons();
    void qtDialogsHaveNoEnglish_data();
    void qtDialogsHaveNoEnglish();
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

namespace {

// The Type column of a file dialog's list of files; empty for any other widget, and while a
// type is still being looked up.
QStringList fileTypes(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view || view->objectName() != QLatin1String("treeView"))
        return {};
    const int typeColumn = 2;
    QStringList types;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
        const QString type
            = view->model()->index(row, typeColumn, view->rootIndex()).data().toString();
        if (type.isEmpty())
            return {};
        types << type;
    }
    return types;
}

// The texts a user reads on a dialog as it stands: its title, and the labels, buttons, group
// and tab titles, column headings, the sidebar's places, the types of the files listed, the
// current choice of each list and the units of each number box that are visible. The pages of
// each tab are looked at in turn.
QStringList visibleTexts(QWidget* dialog)
{
    QStringList texts { dialog->windowTitle() };
    const auto readVisible = [&] {
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            if (!widget->isVisible() || widget->window() != dialog)
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                texts << label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                texts << button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                texts << group->title();
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                texts << combo->currentText();
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
                texts << spin->text().remove(QRegularExpression(QStringLiteral("[0-9.,]")));
            else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
                for (int i = 0; i < header->count(); ++i)
                    if (!header->isSectionHidden(i))
                        texts << header->model()->headerData(i, header->orientation()).toString();
            } else if (auto* view = qobject_cast<QAbstractItemView*>(widget);
                       view && view->objectName() == QLatin1String("sidebar")) {
                for (int row = 0; row < view->model()->rowCount(); ++row)
                    texts << view->model()->index(row, 0).data().toString();
            }
            texts << fileTypes(widget);
        }
    };
    const QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
    readVisible();
    for (QTabWidget* tab : tabs) {
        for (int i = 0; i < tab->count(); ++i) {
            texts << tab->tabText(i);
            tab->setCurrentIndex(i);
            readVisible();
        }
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// Opens a dialog the way the program does (through its dialogs) and reads it once it is up and
// its list of files, if it has one, is filled; cancels it afterwards. Returns the texts, or
// nothing when no dialog came.
QStringList textsOfDialogOpenedBy(const std::function<void()>& open)
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(20);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        auto* files = dialog->findChild<QWidget*>(QStringLiteral("treeView"));
        if (files && fileTypes(files).isEmpty() && ++ticks < 250)
            return;
        poll.stop();
        // The print dialog may open with its options folded away: they are shown too.
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && button->text().endsWith(QLatin1String(">>")))
                button->click();
        texts = visibleTexts(dialog);
        dialog->reject();
    });
    poll.start();
    open();
    return texts;
}

// Latin letters a Thai dialog may show: names that stay as they are (file and folder names,
// printers, file types, formats such as PDF and UTF-8, paper sizes such as A4) and the English
// letter of an accelerator, which Thai captions give in brackets.
QString withoutNames(QString text, const QStringList& names)
{
    for (const QString& name : names)
        text.remove(name);
    static const QRegularExpression kept(QStringLiteral(
        R"(\(&[A-Z]\)|\S*[/.*]\S*|\bPDF\b|\bUTF-8\b|\b[ABC][0-9]{1,2}\b|\([0-9]+x[0-9]+\))"));
    return text.remove(kept);
}

} // namespace

void ThaiInterfaceTest::qtDialogsHaveNoEnglish_data()
{
    using Open = std::function<void(QWidget*, QPrinter&, const QDir&)>;
    QTest::addColumn<Open>("open");
    QTest::addColumn<QString>("title");
    // The kinds of file the folder's list shows (see below).
    QTest::addColumn<QStringList>("types");
    QTest::newRow("File, Open") << Open([](QWidget* parent, QPrinter&, const QDir& folder) {
        pimlai::dialogs().getOpenFileName(parent,
            QCoreApplication::translate(
                "TfmMain", "Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*"),
            folder.path());
    }) << "เปิด" << QStringList { "โฟลเดอร์", "เอกสารข้อความ", "ไฟล์ OUT" };
    QTest::newRow("File, Save As") << Open([](QWidget* parent, QPrinter&, const QDir& folder) {
        pimlai::dialogs().saveReport(parent, { folder.filePath("payroll.out.txt"), 3 });
    }) << "บันทึกเป็น" << QStringList { "โฟลเดอร์", "เอกสารข้อความ" };
    QTest::newRow("File, Export to Spreadsheet") << Open(
        [](QWidget* parent, QPrinter&, const QDir& folder) {
            pimlai::SaveDialogRequest request(folder.filePath("payroll.xlsx"), 3);
            request.formats = { pimlai::SaveFormat::Xlsx, pimlai::SaveFormat::Csv };
            request.title
                = QCoreApplication::translate("pimlai::ExportDialog", "Export to Spreadsheet");
            pimlai::dialogs().saveReport(parent, request);
        }) << "ส่งออกเป็นสเปรดชีต" << QStringList { "โฟลเดอร์" };
    QTest::newRow("File, Print Setup") << Open([](QWidget* parent, QPrinter& printer, const QDir&) {
        pimlai::dialogs().printerSetup(parent, printer);
    }) << "ตั้งค่าหน้ากระดาษ" << QStringList();
    QTest::newRow("File, Print") << Open([](QWidget* parent, QPrinter& printer, const QDir&) {
        pimlai::dialogs().print(parent, printer, { 1, 3, 1, 3 });
    }) << "พิมพ์" << QStringList();
}

// Qt's own dialogs as the program opens them: Debian ships no Thai translation of Qt, so the
// program carries one. No English word may be left on them.
void ThaiInterfaceTest::qtDialogsHaveNoEnglish()
{
    QFETCH(std::function<void(QWidget*, QPrinter&, const QDir&)>, open);
    QFETCH(QString, title);
    QFETCH(QStringList, types);
    // A folder, two reports and a file of no known kind: the file list names each kind.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("archive"));
    writeReport(dir, "payroll.out", "\xbb\xd1\xbe\xb9\xd2 1\r\n\f");
    writeReport(dir, "ledger.txt", "Ledger\n");
    writeReport(dir, "damaged.out", QByteArray("\0\1\2\3\xff", 5));
    QWidget parent;
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    pimlai::PrintSettings settings;
    QPrinter& printer = settings.printer();
    printer.setDocName(QStringLiteral("payroll"));

    const QStringList texts = textsOfDialogOpenedBy([&] { open(&parent, printer, dir.path()); });
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.first(), title);
    for (const QString& type : types)
        QVERIFY2(texts.contains(type), qPrintable(type + " missing from:\n" + texts.join('\n')));
    QStringList names { QDir::home().dirName(), dir.path(), printer.outputFileName(), "OUT" };
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        names << info.printerName() << info.location() << info.makeAndModel();
    QStringList english;
    for (const QString& text : texts)
        if (withoutNames(text, names).contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            english << text;
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    // The dialog is not judged on too few texts: its own Thai words are there.
    QVERIFY2(texts.size() > 5, qPrintable(texts.join(QLatin1Char('\n'))));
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
