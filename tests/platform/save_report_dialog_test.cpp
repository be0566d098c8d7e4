/*
 * Fills in the save dialog the way a user would and checks the answer it returns: file name,
 * format and pages. Each data row gives the input and the expected answer, and one test function
 * plays it in a fixed order: file type, name, pages, then Return. Widgets are found by their
 * object names, which must stay in step with the dialog.
 */
#include "platform/save_report_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace pimlai;

// The Save As dialog, opened without blocking and answered by real clicks and keys.
class SaveReportDialogTest : public QObject {
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
};

void SaveReportDialogTest::answers_data()
{
    QTest::addColumn<QString>(
        "typed"); // the file name typed over the proposed one; none when empty
    QTest::addColumn<int>("filter"); // the file type chosen: 0 text, 1 PDF
    QTest::addColumn<QString>("pages"); // the pages radio button clicked, or a page range typed
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    // The enum values travel as ints, since the columns are declared as int.
    const int all = int(PrintRangeChoice::AllPages);
    QTest::newRow("as proposed") << QString() << 0 << QString() << "report.txt"
                                 << int(SaveFormat::Text) << all << 1 << 1;
    QTest::newRow("PDF gets its extension")
        << "copy" << 1 << QString() << "copy.pdf" << int(SaveFormat::Pdf) << all << 1 << 1;
    QTest::newRow("text gets its extension")
        << "copy" << 0 << QString() << "copy.txt" << int(SaveFormat::Text) << all << 1 << 1;
    QTest::newRow("page on display")
        << QString() << 0 << "PageOnDisplay"
        << "report.txt" << int(SaveFormat::Text) << int(PrintRangeChoice::Selection) << 1 << 1;
    // No name is typed here, so the proposed report.txt itself has to become report.pdf when the
    // type changes.
    QTest::newRow("pages typed") << QString() << 1 << "2-3"
                                 << "report.pdf" << int(SaveFormat::Pdf)
                                 << int(PrintRangeChoice::PageRange) << 2 << 3;
}

void SaveReportDialogTest::answers()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, pages);
    QFETCH(QString, fileName);
    QFETCH(int, format);
    QFETCH(int, choice);
    QFETCH(int, from);
    QFETCH(int, to);
    QTemporaryDir dir;
    // The 4 is the last page on offer, which the ToPage box must show at first. The directory is
    // new and empty, so none of the names is taken.
    SaveReportDialog dialog({ dir.filePath(QStringLiteral("report.txt")), 4 });
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QCOMPARE(types->count(), 2);
    // With two types, one arrow key is enough to reach the other. This comes before the typing, so
    // a typed name replaces whatever the change of type left in the field.
    if (filter != types->currentIndex()) {
        types->setFocus();
        QTest::keyClick(types, filter > types->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!typed.isEmpty()) {
        // The keys replace the selected text; without this they would be added to the proposed
        // name.
        name->selectAll();
        QTest::keyClicks(name, typed);
    }
    // The text is not parsed: it picks this branch, which types 2 and 3 itself.
    if (pages == QLatin1String("2-3")) {
        auto* fromBox = dialog.findChild<QSpinBox*>(QStringLiteral("FromPage"));
        auto* toBox = dialog.findChild<QSpinBox*>(QStringLiteral("ToPage"));
        QCOMPARE(toBox->value(), 4);
        fromBox->selectAll();
        QTest::keyClicks(fromBox, "2");
        // Without the selection the 3 would join the 4 already there.
        toBox->selectAll();
        QTest::keyClicks(toBox, "3");
    } else if (!pages.isEmpty()) {
        // Any other text that is not empty is the object name of the radio button to click.
        QTest::mouseClick(dialog.findChild<QRadioButton*>(pages), Qt::LeftButton);
    }
    QTest::keyClick(name, Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const SaveDialogResult answer = dialog.answer();
    // The answer holds a full path: "copy" typed alone still lands in the directory of the
    // proposed file.
    QCOMPARE(answer.fileName, dir.filePath(fileName));
    QCOMPARE(int(answer.format), format);
    QCOMPARE(int(answer.pages.choice), choice);
    // The other choices do not use the page numbers, so the 1 and 1 in their rows are not
    // compared.
    if (choice == int(PrintRangeChoice::PageRange)) {
        QCOMPARE(answer.pages.fromPage, from);
        QCOMPARE(answer.pages.toPage, to);
    }
}

QTEST_MAIN(SaveReportDialogTest)
#include "save_report_dialog_test.moc"
