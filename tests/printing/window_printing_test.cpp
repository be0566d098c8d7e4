#include "tests/support/pdf_tools.h"
#include "tests/support/window_fixture.h"

#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "printing/sheet_plan.h"
#include "report/page_index.h"
#include "report/report_file.h"
#include "viewer/main_window.h"
#include "viewer/print_preview.h"
#include "viewer/report_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

using namespace pimlai;

namespace {

// Four pages, each naming itself. On page 3 a Thai field of two columns and one mark is followed
// by a two-space gap, so X stands in column 4, or in column 5 below Z once compensated. It ends
// as business systems end their reports, in a form feed and a line end, which make no page.
const QByteArray kFourPages = QByteArray("PAGE1\r\nA\r\n\f") + "PAGE2\r\n\f"
    + "PAGE3\r\n\xA1\xD4\xA2  X\r\nABCD Z\r\n\f" + "PAGE4\r\n\f\r\n";

QStringList pageMarkers(const QString& pdf)
{
    QStringList markers;
    for (const QString& line : pdfLines(pdf))
        if (line.startsWith(QLatin1String("PAGE")))
            markers << line;
    return markers;
}

} // namespace

// What the main window's print commands put on paper (a PDF file here), driven through its toolbar
// and menu actions with every dialog answered by the test.
class WindowPrintingTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(pdf());
        startWindow(Shown::Exposed, [this](PrintSettings& settings) {
            settings.printer().setOutputFormat(QPrinter::PdfFormat);
            settings.printer().setOutputFileName(pdf());
        });
    }

    void cleanup() { stopWindow(); }

    void print_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pagesTurned"); // F10 presses before printing
        QTest::addColumn<QStringList>("printed");

        const int all = int(PrintRangeChoice::AllPages);
        const int selection = int(PrintRangeChoice::Selection);
        const int range = int(PrintRangeChoice::PageRange);
        QTest::newRow("all pages")
            << all << 0 << 0 << 0 << QStringList { "PAGE1", "PAGE2", "PAGE3", "PAGE4" };
        QTest::newRow("selection: the page on display")
            << selection << 0 << 0 << 2 << QStringList { "PAGE3" };
        QTest::newRow("from-to") << range << 2 << 3 << 0 << QStringList { "PAGE2", "PAGE3" };
        QTest::newRow("to beyond the page count")
            << range << 3 << 99 << 0 << QStringList { "PAGE3", "PAGE4" };
    }

    void print()
    {
        QFETCH(int, choice);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pagesTurned);
        QFETCH(QStringList, printed);
        open();
        for (int i = 0; i < pagesTurned; ++i)
            QTest::keyClick(window_.get(), Qt::Key_F10);
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice(choice), from, to };

        QTest::mouseClick(button("PrintButton"), Qt::LeftButton);

        QCOMPARE(dialogs_->errors, QStringList());
        QCOMPARE(pdfInfo(pdf()).pages, printed.size());
        QCOMPARE(pageMarkers(pdf()), printed);
    }

    // The compensation chosen in the menu when printing starts is the one on paper.
    void compensationInForce_data()
    {
        QTest::addColumn<QString>("widthAction");
        QTest::addColumn<bool>("shifted");
        QTest::newRow("two spaces") << "TwoSpaces1" << true;
        QTest::newRow("none") << "None1" << false;
    }

    void compensationInForce()
    {
        QFETCH(QString, widthAction);
        QFETCH(bool, shifted);
        open();
        action(widthAction)->trigger();
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::PageRange, 3, 3 };
        action("Print1")->trigger();
        const QList<PdfWord> words = pdfWords(pdf());
        const double x = wordX(words, QStringLiteral("X"));
        const double z = wordX(words, QStringLiteral("Z"));
        QVERIFY(x > 0 && z > 0);
        QVERIFY2(shifted ? qAbs(x - z) < 0.5 : x < z - 0.5,
            qPrintable(QStringLiteral("X at %1, Z at %2").arg(x).arg(z)));
    }

    // A printer that cannot start reaches the default error report naming it; nothing is
    // written and the window goes on.
    void printerErrorIsReported()
    {
        open();
        const QString missing = dir_.filePath(QStringLiteral("no folder/out.pdf"));
        settings_->printer().setOutputFileName(missing);
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
        action("Print1")->trigger();
        QCOMPARE(dialogs_->errors.size(), 1);
        QVERIFY2(dialogs_->errors.first().contains(QDir::toNativeSeparators(missing)),
            qPrintable(dialogs_->errors.first()));
        QCOMPARE(
            QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "four.out" });
    }

    // A report rewritten since it was loaded is scanned again before printing, so the job prints
    // the pages the file holds now rather than other pages at the old offsets. (A change while
    // the job runs stops it; the print job's own tests show that.)
    void changedReportIsScannedAgain()
    {
        open();
        QFile report(dir_.filePath(QStringLiteral("four.out")));
        QVERIFY(report.open(QIODevice::Append));
        // After the form feed that ends it.
        report.write("PAGE5\r\n");
        report.close();
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
        action("Print1")->trigger();
        QCOMPARE(dialogs_->errors.size(), 0);
        QCOMPARE(window_->findChild<QLineEdit*>(QStringLiteral("MaxPage"))->text(), "5");
        QCOMPARE(pdfInfo(pdf()).pages, 5);
        QVERIFY(pdfLines(pdf()).contains(QStringLiteral("PAGE5")));
    }

    // A failed write of the PDF (a full device here) reaches the default error report too.
    void failedWriteIsReported()
    {
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full here");
        open();
        settings_->printer().setOutputFileName(QStringLiteral("/dev/full"));
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
        action("Print1")->trigger();
        QCOMPARE(dialogs_->errors,
            QStringList { "Cannot write to the file \"/dev/full\": No space left on device" });
    }

    // The orientation chosen on the toolbar is the one on paper.
    void orientationOnPaper_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("portrait") << 0;
        QTest::newRow("landscape") << 1;
        QTest::newRow("back to portrait") << 2;
    }

    void orientationOnPaper()
    {
        QFETCH(int, clicks);
        open();
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(button("Orientation"), Qt::LeftButton);
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::PageRange, 1, 1 };
        action("Print1")->trigger();
        const PdfInfo info = pdfInfo(pdf());
        QCOMPARE(info.pages, 1);
        QCOMPARE(info.pageSize.width() > info.pageSize.height(), clicks % 2 == 1);
    }

    // The job prints in the print font: the stand-in of "Couria New Thai" 6 pt until another
    // face is chosen, and a bold choice in its regular style and chosen size.
    void printFontOnPaper_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("embedded");
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("points");
        QTest::newRow("never chosen") << false << "TlwgTypo"
                                      << "Couria New Thai" << 6.0;
        QTest::newRow("bold Tlwg Typewriter chosen") << true << "TlwgTypewriter"
                                                     << "Tlwg Typewriter" << 9.0;
    }

    void printFontOnPaper()
    {
        QFETCH(bool, choose);
        QFETCH(QString, embedded);
        open();
        if (choose) {
            QFont bold(QStringLiteral("Tlwg Typewriter"));
            bold.setPointSizeF(9);
            bold.setBold(true);
            dialogs_->fontAnswer = bold;
            action("PrintFontSetting1")->trigger();
        }
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::PageRange, 1, 1 };
        action("Print1")->trigger();
        const QStringList fonts = embeddedFonts(pdf());
        QCOMPARE(fonts.size(), 1);
        // Subset fonts are named "ABCDEF+Family-Style".
        const QString name = fonts.first().section(QLatin1Char('+'), -1);
        QVERIFY2(
            name.startsWith(embedded) && !name.contains(QLatin1String("Bold")), qPrintable(name));

        // The size shows in the distance from one line to the next.
        QFETCH(QString, family);
        QFETCH(qreal, points);
        QFont expected(family);
        expected.setPointSizeF(points);
        QPrinter reference(QPrinter::HighResolution);
        reference.setOutputFormat(QPrinter::PdfFormat);
        const qreal pitch
            = QFontMetricsF(expected, &reference).lineSpacing() * 72 / reference.resolution();
        const QList<PdfWord> words = pdfWords(pdf());
        QCOMPARE(words.size(), 2); // PAGE1, then A on the next line
        QVERIFY2(qAbs(words[1].y - words[0].y - pitch) < 0.1,
            qPrintable(QStringLiteral("lines %1 pt apart, %2 pt expected")
                           .arg(words[1].y - words[0].y)
                           .arg(pitch)));
    }

    // The preview shows the sheets the job would produce; its orientation and fit are the
    // printer's afterwards, and Print prints.
    void previewShowsTheJob()
    {
        open();
        bool seen = false;
        const auto inspect = [&](QDialog& dialog) {
            auto* preview = qobject_cast<PrintPreview*>(&dialog);
            QVERIFY(preview);
            QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 1 of 4"));
            const QSizeF portrait = preview->plan()->layout().paperSize();
            QVERIFY(portrait.height() > portrait.width());
            previewAction(*preview, "PreviewLandscape")->trigger();
            const QSizeF landscape = preview->plan()->layout().paperSize();
            QVERIFY(landscape.width() > landscape.height());
            QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 1 of 4"));
            previewAction(*preview, "PreviewFitToSheet")->trigger();
            QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 1 of 4"));
            QVERIFY(preview->plan()->layout().pointSize() > settings_->printFont().pointSizeF());
            seen = true;
            QTest::mouseClick(
                preview->findChild<QPushButton*>(QStringLiteral("PreviewPrint")), Qt::LeftButton);
        };
        dialogs_->execAnswer = [&](QDialog& dialog) {
            inspect(dialog);
            return dialog.result();
        };
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::PageRange, 1, 1 };
        QTest::mouseClick(button("PreviewButton"), Qt::LeftButton);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(seen);
        QCOMPARE(dialogs_->errors, QStringList());
        QVERIFY(settings_->isLandscape());
        QVERIFY(settings_->fitToSheet());
        QCOMPARE(window_->orientationImage(), ToolbarImage::Landscape);
        QVERIFY(action("FitPageToSheet1")->isChecked());
        const PdfInfo info = pdfInfo(pdf());
        QCOMPARE(info.pages, 1);
        QVERIFY(info.pageSize.width() > info.pageSize.height());
    }

    // A report and its UTF-8 twin (with a byte order mark) give the same paper, the same saved
    // text and the same fitted preview: each command reads the report in the encoding the window
    // opened it in.
    void encodingReachesEveryCommand()
    {
        // Long enough that fit to sheet is set by this line's width.
        const QByteArray thaiCp874 = QByteArray("\xA1\xD4\xA2 ").repeated(60);
        const QByteArray thaiUtf8
            = QByteArray("\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x82 ").repeated(60);
        const QByteArray twins[] = {
            QByteArray("PAGE1\r\n") + thaiCp874 + "X\r\n\fPAGE2\r\n",
            QByteArray("\xEF\xBB\xBFPAGE1\r\n") + thaiUtf8 + "X\r\n\fPAGE2\r\n",
        };
        QStringList printed[2];
        QByteArray saved[2];
        double fittedSize[2] = {};
        for (int i = 0; i < 2; ++i) {
            const QString name = dir_.filePath(QStringLiteral("twin%1.out").arg(i));
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(twins[i]);
            file.close();
            QVERIFY(window_->loadReport(name));
            // The preview below turns fit on for the next report's print.
            settings_->setFitToSheet(false);

            QFile::remove(pdf());
            dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
            action("Print1")->trigger();
            printed[i] = pdfLines(pdf());

            const QString text = dir_.filePath(QStringLiteral("twin%1.txt").arg(i));
            dialogs_->saveAnswer = SaveDialogResult { text, SaveFormat::Text, {} };
            action("Save1")->trigger();
            QFile saveFile(text);
            QVERIFY(saveFile.open(QIODevice::ReadOnly));
            saved[i] = saveFile.readAll();

            const auto inspect = [&](QDialog& dialog) {
                auto* preview = qobject_cast<PrintPreview*>(&dialog);
                QVERIFY(preview);
                if (!settings_->fitToSheet())
                    previewAction(*preview, "PreviewFitToSheet")->trigger();
                QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 1 of 2"));
                fittedSize[i] = preview->plan()->layout().pointSize();
            };
            dialogs_->execAnswer = [&](QDialog& dialog) {
                inspect(dialog);
                return int(QDialog::Rejected);
            };
            action("PrintPreview1")->trigger();
            QCOMPARE(dialogs_->errors, QStringList());
        }
        QVERIFY(printed[0].contains(QStringLiteral("PAGE1")));
        QVERIFY(saved[0].startsWith("PAGE1\n\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB8\x82"));
        QVERIFY(fittedSize[0] > 0);
        QCOMPARE(printed[1], printed[0]);
        QCOMPARE(saved[1], saved[0]);
        QCOMPARE(fittedSize[1], fittedSize[0]);
    }

    // The preview stays inside the screen's room for windows; Tab reaches every control of it,
    // each with a name a screen reader says; the toolbar's Print prints.
    void previewFitsScreenAndTabReachesEveryControl()
    {
        open();
        QStringList reached;
        QStringList unnamed;
        // Tools the toolbar has no room for sit behind its overflow button.
        QStringList hidden;
        QSize size;
        const auto inspect = [&](QDialog& dialog) {
            dialog.show();
            dialog.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            size = dialog.frameGeometry().size();
            for (const QToolButton* tool : dialog.findChildren<QToolButton*>()) {
                if (!tool->isVisible())
                    hidden << tool->objectName();
            }
            QWidget* first = dialog.findChild<QPushButton*>(QStringLiteral("PreviewClose"));
            QVERIFY(first);
            first->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), first);
            QWidget* widget = first;
            do {
                reached << widget->objectName();
                const QString name = widget->accessibleName().isEmpty()
                    ? (qobject_cast<QAbstractButton*>(widget)
                            ? qobject_cast<QAbstractButton*>(widget)->text()
                            : QString())
                    : widget->accessibleName();
                if (name.isEmpty())
                    unnamed << widget->metaObject()->className();
                QTest::keyClick(widget, Qt::Key_Tab);
                widget = QApplication::focusWidget();
            } while (widget && widget != first && reached.size() < 40);
            auto* print = qobject_cast<QToolButton*>(previewToolButton(dialog, "PreviewPrintTool"));
            QVERIFY(print);
            QCOMPARE(print->accessibleName(), QStringLiteral("Print..."));
            QTest::mouseClick(print, Qt::LeftButton);
        };
        dialogs_->execAnswer = [&](QDialog& dialog) {
            inspect(dialog);
            return dialog.result();
        };
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::PageRange, 1, 1 };
        action("PrintPreview1")->trigger();
        if (QTest::currentTestFailed())
            return;
        const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
        QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
            qPrintable(QStringLiteral("%1x%2 on %3x%4")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(room.width())
                           .arg(room.height())));
        for (const char* control :
            { "PreviewPrintToolButton", "OneSheetButton", "TwoSheetsButton", "FitWidthButton",
                "FitSheetButton", "ZoomInButton", "ZoomOutButton", "PreviewLandscapeButton",
                "PreviewFitToSheetButton", "PreviewSheets", "PreviewPrint", "PreviewClose" })
            QVERIFY2(reached.contains(QLatin1String(control))
                    || (hidden.contains(QLatin1String(control))
                        && reached.contains(QLatin1String("qt_toolbar_ext_button"))),
                qPrintable(control + (" not in " + reached.join(", "))));
        QCOMPARE(unnamed, QStringList());
        QVERIFY(dialogs_->printShown);
    }

    // The preview opens on the sheet of the page on display; keys and the sheet box move it, and
    // a new orientation keeps the page in sight. With fit, while the pages are still measured too.
    void previewStartsAtPageOnDisplayAndMoves_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::newRow("print font size") << false;
        QTest::newRow("fit page to sheet") << true;
    }

    void previewStartsAtPageOnDisplayAndMoves()
    {
        QFETCH(bool, fit);
        settings_->setFitToSheet(fit);
        open();
        action("Next1")->trigger();
        action("Next1")->trigger();
        QStringList seen;
        const auto inspect = [&](QDialog& dialog) {
            auto* preview = qobject_cast<PrintPreview*>(&dialog);
            QVERIFY(preview);
            QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 3 of 4"));
            SheetView* view = preview->sheetView();
            for (const auto& [key, modifiers] :
                std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> {
                    { Qt::Key_End, Qt::NoModifier }, { Qt::Key_Home, Qt::NoModifier },
                    { Qt::Key_PageDown, Qt::NoModifier }, { Qt::Key_PageUp, Qt::NoModifier },
                    { Qt::Key_End, Qt::ControlModifier }, { Qt::Key_Home, Qt::ControlModifier } }) {
                QTest::keyClick(view, key, modifiers);
                seen << preview->sheetText().section(QLatin1Char(' '), 1, 1);
            }
            auto* box = preview->findChild<QLineEdit*>(QStringLiteral("SheetBox"));
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("1"));
            // Shown, so that its default button would take an Enter the box lets through.
            preview->show();
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            for (const char* typed : { "3", "9", "x" }) {
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, QLatin1String(typed));
                QTest::keyClick(box, Qt::Key_Return);
                seen << preview->sheetText().section(QLatin1Char(' '), 1, 1) + "/" + box->text();
                QVERIFY2(preview->isVisible(), "Enter in the sheet box pressed Print");
            }
            // Landscape lays the sheets out anew: page 3 stays at the top.
            previewAction(*preview, "PreviewLandscape")->trigger();
            QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 3 of 4"));
            previewAction(*preview, "PreviewLandscape")->trigger();
        };
        dialogs_->execAnswer = [&](QDialog& dialog) {
            inspect(dialog);
            return int(QDialog::Rejected);
        };
        action("PrintPreview1")->trigger();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(seen, QStringList({ "4", "1", "2", "1", "4", "1", "3/3", "3/3", "3/3" }));
    }

    // Ctrl+Shift+P opens the preview, and Page Down and Page Up turn its sheets at once, with
    // nothing clicked first.
    void previewByKeyboard()
    {
        open();
        QStringList seen;
        dialogs_->execAnswer = [&](QDialog& dialog) {
            dialog.show();
            dialog.activateWindow();
            if (!QTest::qWaitForWindowActive(&dialog))
                return int(QDialog::Rejected);
            if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }))
                return int(QDialog::Rejected);
            auto* preview = qobject_cast<PrintPreview*>(&dialog);
            // The sheets are counted in the background.
            if (!QTest::qWaitFor([&] { return preview->sheetText() == "Sheet 1 of 4"; }))
                return int(QDialog::Rejected);
            for (const Qt::Key key : { Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp }) {
                QWidget* focus = QApplication::focusWidget();
                if (!focus || focus->window() != &dialog)
                    break;
                QTest::keyClick(focus, key);
                seen << preview->sheetText().section(QLatin1Char(' '), 1, 1);
            }
            return int(QDialog::Rejected);
        };
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(seen, QStringList({ "2", "3", "2" }));
    }

    // Close prints nothing.
    void previewClose()
    {
        open();
        dialogs_->execAnswer = [&](QDialog& dialog) {
            QTest::mouseClick(
                dialog.findChild<QPushButton*>(QStringLiteral("PreviewClose")), Qt::LeftButton);
            return dialog.result();
        };
        action("PrintPreview1")->trigger();
        QCOMPARE(dialogs_->errors, QStringList());
        QVERIFY(!dialogs_->printShown);
        QVERIFY(!QFile::exists(pdf()));
    }

    // Of a long job only the sheets in sight are drawn, one or two to a row; zoom by Ctrl+wheel
    // and the fit buttons.
    void previewDrawsOnlySheetsInSight()
    {
        const QString name = dir_.filePath(QStringLiteral("long.out"));
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int page = 1; page <= 500; ++page)
                file.write("PAGE" + QByteArray::number(page) + (page < 500 ? "\r\n\f" : "\r\n"));
        }
        QVERIFY(window_->loadReport(name));
        const auto inspect = [&](QDialog& dialog) {
            auto* preview = qobject_cast<PrintPreview*>(&dialog);
            QVERIFY(preview);
            SheetView* view = preview->sheetView();
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            QTRY_COMPARE(preview->sheetText(), QStringLiteral("Sheet 1 of 500"));
            view->viewport()->repaint();
            QVERIFY(view->sheetsPainted() >= 1 && view->sheetsPainted() <= 2);
            previewAction(*preview, "TwoSheets")->trigger();
            view->viewport()->repaint();
            QVERIFY(view->sheetsPainted() >= 2 && view->sheetsPainted() <= 4);
            view->showSheet(300);
            QCOMPARE(preview->sheetText(), QStringLiteral("Sheet 301 of 500"));

            previewAction(*preview, "FitWidth")->trigger();
            const qreal width = view->scale();
            previewAction(*preview, "FitSheet")->trigger();
            QVERIFY(view->scale() <= width);
            const qreal before = view->scale();
            const QPointF at = view->viewport()->rect().center();
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
            QVERIFY(view->scale() > before);
        };
        dialogs_->execAnswer = [&](QDialog& dialog) {
            inspect(dialog);
            return int(QDialog::Rejected);
        };
        action("PrintPreview1")->trigger();
        QCOMPARE(dialogs_->errors, QStringList());
    }

    // A line wider than the sheet is counted on the status line; with Fit Page to Sheet it is
    // printed whole in a larger or smaller size.
    void wideLinesAndFit_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::newRow("print font size") << false;
        QTest::newRow("fit page to sheet") << true;
    }

    void wideLinesAndFit()
    {
        QFETCH(bool, fit);
        const QString name = dir_.filePath(QStringLiteral("wide.out"));
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("START " + QByteArray(200, 'W') + " END\r\nSHORT\r\n");
        }
        QVERIFY(window_->loadReport(name));
        QVERIFY(!action("FitPageToSheet1")->isChecked());
        if (fit)
            action("FitPageToSheet1")->trigger();
        QCOMPARE(settings_->fitToSheet(), fit);
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
        action("Print1")->trigger();
        QCOMPARE(dialogs_->errors, QStringList());
        const QList<PdfWord> words = pdfWords(pdf());
        const double start = wordX(words, QStringLiteral("START"));
        double endY = -1;
        double startY = -1;
        for (const PdfWord& word : words) {
            if (word.text == QLatin1String("END"))
                endY = word.y;
            if (word.text == QLatin1String("START"))
                startY = word.y;
        }
        QVERIFY(start >= 0 && endY >= 0);
        QCOMPARE(qAbs(endY - startY) < 0.5, fit);
        QCOMPARE(
            window_->statusText().contains(QLatin1String("1 line was wider than the sheet")), !fit);
    }

    // Print with fit reads the whole range first, with a progress window whose Cancel stops the
    // job before anything is printed.
    void fitMeasuringCancelled()
    {
        open();
        action("FitPageToSheet1")->trigger();
        dialogs_->cancelAt = 0;
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
        action("Print1")->trigger();
        QCOMPARE(dialogs_->errors, QStringList());
        QCOMPARE(dialogs_->progressSteps, 4);
        QVERIFY(!QFile::exists(pdf()));
        QVERIFY(settings_->fitToSheet());
    }

    // The preview with fit opens with no progress window; measured in the background, its
    // sheets end up those Print makes: the same count in the same font size. Page 1 alone would
    // fit a far larger font than page 2's length and page 3's width.
    void fittedPreviewIsThePrintJob()
    {
        const QString name = dir_.filePath(QStringLiteral("growing.out"));
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PAGE1\r\n\f");
            for (int line = 0; line < 150; ++line)
                file.write("PAGE2 LINE " + QByteArray::number(line) + "\r\n");
            file.write("\fPAGE3 " + QByteArray(300, 'W') + " END\r\n\fPAGE4\r\n");
        }
        QVERIFY(window_->loadReport(name));
        action("FitPageToSheet1")->trigger();
        const std::string path = QFile::encodeName(name).toStdString();
        const PageIndex index = scanPageBreaks(path);
        const PageRange range { 1, index.PageCount() };
        int sheets = 0;
        qreal pointSize = 0;
        {
            PrintPreview preview(*settings_, { path, index }, range, kCompensationDefault);
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
            QCOMPARE(dialogs_->progressSteps, 0);
            preview.show();
            QTRY_COMPARE(preview.sheetText(), QStringLiteral("Sheet 1 of 4"));
            QVERIFY(!preview.isMeasuring());
            sheets = preview.plan()->countedSheets();
            pointSize = preview.plan()->layout().pointSize();
        }
        QCOMPARE(dialogs_->progressSteps, 0);

        ReportFile report(path);
        const TextExtent extent = measurePages(report, index, range, kCompensationDefault);
        QCOMPARE(extent.columns, 310);
        QCOMPARE(pointSize,
            PageLayout::fitted(settings_->printFont(), settings_->printer().pageLayout(), extent)
                .pointSize());
        dialogs_->printAnswer = PrintDialogResult { PrintRangeChoice::AllPages, 0, 0 };
        action("Print1")->trigger();
        QCOMPARE(dialogs_->errors, QStringList());
        QCOMPARE(pdfInfo(pdf()).pages, sheets);
    }

    // Closing the preview while fit is still measuring stops the measuring and leaves the
    // setting as the user had it.
    void closingWhileMeasuringKeepsFit()
    {
        const QString name = dir_.filePath(QStringLiteral("many.out"));
        {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray page = QByteArray("A LINE OF A LONG REPORT\r\n").repeated(20) + "\f";
            for (int i = 0; i < 20000; ++i)
                file.write(page);
        }
        QVERIFY(window_->loadReport(name));
        action("FitPageToSheet1")->trigger();
        bool measuring = false;
        dialogs_->execAnswer = [&](QDialog& dialog) {
            auto* preview = qobject_cast<PrintPreview*>(&dialog);
            measuring = preview && preview->isMeasuring();
            dialog.show();
            QTest::qWait(20);
            return int(QDialog::Rejected);
        };
        action("PrintPreview1")->trigger();
        QVERIFY(measuring);
        QCOMPARE(dialogs_->errors, QStringList());
        QCOMPARE(dialogs_->progressSteps, 0);
        QVERIFY(settings_->fitToSheet());
        QVERIFY(action("FitPageToSheet1")->isChecked());
    }

    // A report that cannot be read, or is no longer the one its pages were found in, says so
    // under the sheets, fit or not.
    void previewOfUnreadableReport_data()
    {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("removed") << false << true << QStringLiteral("No such file");
        QTest::newRow("removed, fit") << true << true << QStringLiteral("No such file");
        QTest::newRow("changed") << false << false << QStringLiteral("report changed");
        QTest::newRow("changed, fit") << true << false << QStringLiteral("report changed");
    }

    void previewOfUnreadableReport()
    {
        QFETCH(bool, fit);
        QFETCH(bool, removed);
        QFETCH(QString, reason);
        const QString name = dir_.filePath(QStringLiteral("gone.out"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kFourPages);
        file.close();
        const std::string path = QFile::encodeName(name).toStdString();
        const PageIndex index = scanPageBreaks(path);
        if (removed) {
            QVERIFY(QFile::remove(name));
        } else {
            QVERIFY(file.open(QIODevice::Append));
            file.write("\fPAGE5");
            file.close();
        }
        settings_->setFitToSheet(fit);
        PrintPreview preview(*settings_, { path, index }, { 1, 4 }, kCompensationDefault);
        QTRY_VERIFY(preview.sheetText().startsWith(
            QLatin1String("Sheet 0 of 0; the rest cannot be read: ")));
        QVERIFY2(preview.sheetText().contains(reason), qPrintable(preview.sheetText()));
        QCOMPARE(settings_->fitToSheet(), fit);
    }

private:
    // The toolbar's button of an action, named after the action for the focus walk.
    static QWidget* previewToolButton(QWidget& preview, const char* name)
    {
        auto* tools = preview.findChild<QToolBar*>(QStringLiteral("PreviewToolBar"));
        return tools ? tools->widgetForAction(previewAction(preview, name)) : nullptr;
    }
    static QAction* previewAction(QWidget& preview, const char* name)
    {
        auto* found = preview.findChild<QAction*>(QLatin1String(name));
        if (!found)
            qFatal("no preview action %s", name);
        return found;
    }

    QString pdf() const { return dir_.filePath(QStringLiteral("out.pdf")); }

    void open()
    {
        const QString name = dir_.filePath(QStringLiteral("four.out"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kFourPages);
        file.close();
        QVERIFY(window_->loadReport(name));
    }
};

int main(int argc, char** argv)
{
    PimlaiApplication app(argc, argv);
    installThaiFontSubstitutes();
    WindowPrintingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_printing_test.moc"
