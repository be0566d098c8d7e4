/*
 * Puts questions and messages to the user in modal Qt dialogs and turns the outcome into plain
 * values, with an empty optional or false for a cancelled one. Callers reach it through dialogs(),
 * which looks up the installed replacement at each call and otherwise falls back to one shared
 * QtDialogs. Most dialogs live on the stack for a single call, so their answers are copied out
 * before returning. Progress differs: the caller owns the returned object, and its window lasts as
 * long as that object.
 */
#include "dialogs.h"

#include "go_to_page_dialog.h"

#include "file_type_names.h"
#include "font_dialog.h"
#include "save_report_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStringList>

namespace pimlai {

namespace {

// Qt matches name filters case-sensitively on Linux, and legacy reports are as often named
// REPORT.OUT as report.out: every pattern is offered in both cases.
QString bothCases(const QString& pattern)
{
    const QString lower = pattern.toLower();
    const QString upper = pattern.toUpper();
    // "*.out" becomes "*.out *.OUT", while "*.*" has no letters to change and is given once.
    return lower == upper ? lower : lower + QLatin1Char(' ') + upper;
}

class QtProgress final : public Progress {
public:
    QtProgress(QWidget* parent, const QString& title, int steps)
        : dialog_(QString(), QCoreApplication::translate("Dialogs", "Cancel"), 0, steps, parent)
    {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        // Otherwise reaching the last step would reset and hide the window, although the job may
        // still be busy with it. As it is, the window stays until this object is destroyed.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        // A job that is over at once shows no window at all.
        dialog_.setMinimumDuration(300);
    }

    bool advance(int done, const QString& text) override
    {
        // The label is set first so that the events handled by setValue() can already paint the
        // new text.
        dialog_.setLabelText(text);
        // A window-modal progress dialog handles pending events here, Cancel among them.
        dialog_.setValue(done);
        // Asked after setValue(), so a click on Cancel handled there stops the job at this step,
        // not the next.
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
};

class QtDialogs final : public Dialogs {
public:
    std::optional<QString> getOpenFileName(
        QWidget* parent, const QString& filter, const QString& directory) override
    {
        // QFileDialog::getOpenFileName's dialog, with the program's names of file types.
        QFileDialog dialog(parent, QString(), directory, qtFileFilter(filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setIconProvider(&fileTypeNames());
        // The second test guards constFirst(), which must not be called on an empty list.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

    std::optional<QFont> getFont(QWidget* parent, const QFont& initial) override
    {
        FontDialog dialog(initial, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedFont();
    }

    void information(QWidget* parent, const QString& text) override
    {
        QMessageBox::information(
            parent, QCoreApplication::translate("Dialogs", "Information"), text, QMessageBox::Ok);
    }

    void errorReport(QWidget* parent, const QString& text) override
    {
        QMessageBox::critical(parent, QStringLiteral("PIMLAI"), text, QMessageBox::Ok);
    }

    std::optional<PrintDialogResult> print(
        QWidget* parent, QPrinter& printer, const PrintDialogRequest& request) override
    {
        QPrintDialog dialog(&printer, parent);
        // The page on display is offered as the current page: that is what it is, where Qt's
        // "Selection" would suggest text chosen in the view.
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange
            | QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintToFile);
        dialog.setMinMax(request.minPage, request.maxPage);
        dialog.setFromTo(request.fromPage, request.toPage);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        PrintDialogResult result;
        switch (dialog.printRange()) {
        case QAbstractPrintDialog::CurrentPage:
            // The page on display travels as Selection, since PrintRangeChoice has no value of its
            // own for it. No page number comes with it: fromPage and toPage keep their default of
            // 1, so the caller has to supply the current page.
            result.choice = PrintRangeChoice::Selection;
            break;
        case QAbstractPrintDialog::PageRange:
            result.choice = PrintRangeChoice::PageRange;
            // The range is filled in for this choice alone; with the others the two numbers mean
            // nothing.
            result.fromPage = dialog.fromPage();
            result.toPage = dialog.toPage();
            break;
        default:
            result.choice = PrintRangeChoice::AllPages;
            break;
        }
        return result;
    }

    bool printerSetup(QWidget* parent, QPrinter& printer) override
    {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    std::optional<int> goToPage(QWidget* parent, int current, int pageCount) override
    {
        GoToPageDialog dialog(current, pageCount, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.page();
    }

    bool informationWithOptOut(QWidget* parent, const QString& text) override
    {
        QMessageBox box(QMessageBox::Information,
            QCoreApplication::translate("Dialogs", "Information"), text, QMessageBox::Ok, parent);
        // The box is the parent and deletes the check box with itself, so the tick is read while
        // the box is still in scope.
        auto* optOut
            = new QCheckBox(QCoreApplication::translate("Dialogs", "Do not show this again"), &box);
        optOut->setObjectName(QStringLiteral("DoNotShowAgain"));
        box.setCheckBox(optOut);
        // The result is ignored: a tick counts however the box was closed, Escape included.
        box.exec();
        return optOut->isChecked();
    }

    std::optional<SaveDialogResult> saveReport(
        QWidget* parent, const SaveDialogRequest& request) override
    {
        SaveReportDialog dialog(request, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.answer();
    }

    bool question(QWidget* parent, const QString& text) override
    {
        // Closing the box without choosing counts as No, because the answer is compared with Yes
        // alone.
        return QMessageBox::question(parent, QCoreApplication::translate("Dialogs", "Question"),
                   text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
};

QtDialogs& qtDialogs()
{
    // Built on first use, so nothing is constructed when a replacement is installed before any
    // dialog is asked for.
    static QtDialogs instance;
    return instance;
}

// Null stands for Qt's own dialogs. The pointer does not own its target, so a replacement must be
// uninstalled before it is destroyed.
Dialogs* current = nullptr;

} // namespace

std::unique_ptr<Progress> Dialogs::progress(QWidget* parent, const QString& title, int steps)
{
    // Not pure, unlike most of the interface: a replacement that does not override this still
    // opens a real progress window.
    return std::make_unique<QtProgress>(parent, title, steps);
}

int Dialogs::exec(QDialog& dialog)
{
    // Blocks until the dialog is closed, so a replacement that must not wait for a user has to
    // override this too.
    return dialog.exec();
}

Dialogs& dialogs()
{
    return current ? *current : qtDialogs();
}

void setDialogs(Dialogs* replacement)
{
    current = replacement;
}

// "Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*" splits into four parts and gives "Text File
// (*.out *.OUT *.txt *.TXT);;All (*.*)".
QString qtFileFilter(const QString& legacyFilter)
{
    const QStringList parts = legacyFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last description without patterns is left out. A filter with
    // no "|" therefore yields an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // The description's own "(*.OUT; *.TXT)" is replaced by the patterns Qt matches on.
        const qsizetype paren = description.indexOf(QLatin1Char('('));
        if (paren >= 0)
            description = description.left(paren).trimmed();
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << bothCases(pattern.trimmed());
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace pimlai
