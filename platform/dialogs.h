#pragma once

#include <QFont>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QPrinter;
class QWidget;

namespace pimlai {

enum class PrintRangeChoice { AllPages, Selection, PageRange };

struct PrintDialogRequest {
    int minPage = 1;
    int maxPage = 1;
    int fromPage = 1;
    int toPage = 1;
};

struct PrintDialogResult {
    PrintRangeChoice choice = PrintRangeChoice::AllPages;
    int fromPage = 1;
    int toPage = 1;
};

// What is saved by Save As (text or PDF) or Export to Spreadsheet (XLSX or CSV): the file, its
// format (chosen by the file type in the dialog), and which pages, in the print dialog's terms.
enum class SaveFormat { Text, Pdf, Xlsx, Csv };

struct SaveDialogRequest {
    SaveDialogRequest() = default;
    SaveDialogRequest(QString proposed, int pages)
        : proposedName(std::move(proposed))
        , pageCount(pages)
    {
    }

    // The name proposed, in the folder to start in.
    QString proposedName;
    int pageCount = 1;
    // The file types offered, the first chosen at first; the dialog's title, Save As's when empty.
    std::vector<SaveFormat> formats = { SaveFormat::Text, SaveFormat::Pdf };
    QString title;
};

struct SaveDialogResult {
    QString fileName;
    SaveFormat format = SaveFormat::Text;
    PrintDialogResult pages;
};

// The progress window of a long job, with a Cancel button. It goes away when destroyed.
class Progress {
public:
    virtual ~Progress() = default;
    // Shows that `done` of the job's steps are finished and what is under way; false once the
    // user has cancelled.
    virtual bool advance(int done, const QString& text) = 0;
};

// Every modal dialog and message box of the program goes through here, so tests can answer them
// without a window ever blocking. The default answers with Qt's own dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The legacy filter form "Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*", starting in
    // `directory` (the dialog's own choice when empty). Returns the chosen file name, or nothing
    // when cancelled.
    virtual std::optional<QString> getOpenFileName(
        QWidget* parent, const QString& filter, const QString& directory)
        = 0;
    // Opens on `initial` and returns the chosen font, or nothing when cancelled. Qt's own dialog
    // is replaced by one that lists the fixed-pitch Thai fonts first.
    virtual std::optional<QFont> getFont(QWidget* parent, const QFont& initial) = 0;
    // The information box: information icon, caption "Information", one OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // The default error report of an exception nobody handled: its own text.
    virtual void errorReport(QWidget* parent, const QString& text) = 0;
    // The print dialog on the given printer; nothing when cancelled.
    virtual std::optional<PrintDialogResult> print(
        QWidget* parent, QPrinter& printer, const PrintDialogRequest& request)
        = 0;
    // The printer set-up dialog (printer, paper, orientation); false when cancelled.
    virtual bool printerSetup(QWidget* parent, QPrinter& printer) = 0;
    // Asks for a page from 1 to pageCount, offering `current`; nothing when cancelled.
    virtual std::optional<int> goToPage(QWidget* parent, int current, int pageCount) = 0;
    // The progress window of a job of `steps` steps, modal to parent's window. Qt's progress
    // dialog unless replaced.
    virtual std::unique_ptr<Progress> progress(QWidget* parent, const QString& title, int steps);
    // Shows a dialog of the program's own modally and returns its result code.
    virtual int exec(QDialog& dialog);

    // An information box with a "Do not show this again" check box; true when it was ticked.
    virtual bool informationWithOptOut(QWidget* parent, const QString& text) = 0;
    // A question with Yes and No buttons, No the default; true for Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // The Save As dialog: a file name, a file type (text or PDF) and the pages to save.
    virtual std::optional<SaveDialogResult> saveReport(
        QWidget* parent, const SaveDialogRequest& request)
        = 0;
};

// The dialogs in force.
Dialogs& dialogs();
// Installs other dialogs (tests); nullptr restores Qt's. The caller keeps ownership.
void setDialogs(Dialogs* replacement);

// Turns "Desc|patterns|Desc|patterns" into Qt's "Desc (p1 p2);;Desc (p1)" filter form.
QString qtFileFilter(const QString& legacyFilter);

} // namespace pimlai
