#pragma once

#include "find_worker.h"
#include "page_rescan.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/open_report.h"
#include "report/page_index.h"
#include "report/report_file.h"
#include "report/report_search.h"
#include "toolbar_images.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QToolBar;

namespace pimlai {
class FindController;
class PrintSettings;
class ReportView;
class ReportWatcher;
class UpDown;
} // namespace pimlai

// The main window: one page of a report at a time, the commands to open, page through, close and
// print it, and the display font controls. Its commands are the handlers named after their
// control and event; each runs to completion on the event thread.
class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window only; the start-up steps are run by whoever creates it.
    explicit TfmMain(pimlai::PrintSettings& settings, QWidget* parent = nullptr);
    ~TfmMain() override;

    pimlai::PrintSettings& printSettings() { return settings_; }

    // Makes fileName the current report and shows its page 1, as an accepted Open does, and
    // enables the report commands. A failed scan has already been reported when this returns
    // false. Throws pimlai::IoError when the report cannot be opened or read after the scan.
    bool loadReport(const QString& fileName);
    // The report on display: its name, pages and encoding in use.
    const pimlai::OpenReport& openReport() const { return report_; }
    QString reportFileName() const;
    const pimlai::PageIndex& pageIndex() const { return report_.index; }
    // The text the status line shows for the last command.
    QString statusText() const;
    // Shows what a command reports together with notices that must stay in sight (what the
    // start-up found); when both do not fit on the status line, the notices come in a box.
    void showStatusWithNotices(const QString& text, const QStringList& notices);
    // The gap width chosen in the Compensation menu.
    pimlai::CompensationWidth compensationWidth() const;
    // The choice of View -> Encoding, and what it gives for the report on display: each report is
    // resolved against it when it is opened or read again, so printing and saving read the same
    // text the view shows.
    pimlai::EncodingChoice encodingChoice() const;
    const pimlai::EncodingInUse& encodingInUse() const { return report_.inUse; }

    // The About window to show; one is made on first use when none is given.
    void setAboutWindow(QWidget* about);

    // Commands.
    void Open1Click();
    void Close1Click();
    void NextButtonClick();
    void PrevButtonClick();
    void Exit1Click();
    void About1Click();
    void None1Click();
    void OneSpace1Click();
    void TwoSpaces1Click();
    void ThreeSpaces1Click();
    // View -> Encoding (main_window_encoding.cpp): reads the report on display again in the
    // encoding chosen, on the same page.
    void setEncodingChoice(pimlai::EncodingChoice choice);
    void Print1Click();
    void PrintSetupClick();
    void OrientationClick();
    void PrintFontSetting1Click();
    // Go to a page, the first and the last page: each shows its page as a page turn does.
    void GoToPage1Click();
    void FirstPage1Click();
    void LastPage1Click();
    // The page box: a number typed and Enter go to that page; anything else puts the number of
    // the page on display back and says why on the status line.
    void CurrentPageReturn();
    void restoreCurrentPage();
    // Find (main_window_find.cpp): Find opens the find bar; Next and Previous look for the bar's
    // text after the current match, or from the top of the page on display, on a worker thread.
    void Find1Click();
    void FindNext1Click();
    void FindPrevious1Click();
    // True while a search runs.
    bool findRunning() const;
    // The page on display, or 0 when none is.
    int pageOnDisplay() const;
    // Opens the report and shows a page of it; a read error is reported as Next reports it.
    void goToPage(int page);
    // Opens one of the reports opened before, or drops it from the list when it is gone.
    void openRecentFile(const QString& fileName);
    // Print preview and fit to sheet.
    void PrintPreview1Click();
    void FitPageToSheet1Click();
    // Which way the Orientation button shows the printer: portrait or landscape.
    pimlai::ToolbarImage orientationImage() const { return orientationImage_; }

    // Options kept between runs: Save Options, Reset Options, and at start the saved ones in
    // place of the defaults (a value that cannot be used keeps its default and is named on the
    // status line).
    void SaveOptions1Click();
    void ResetOptions1Click();
    // Save As: the repaired report, or a range of its pages, as UTF-8 text or as PDF.
    void Save1Click();
    // Export to Spreadsheet (main_window_export.cpp): the dialog over the report on display.
    void Export1Click();
    // The status line's "Line N, Column C": where the caret is, in display columns.
    void showCaretPosition();
    void applySavedOptions();
    // Start-up messages the user turned off still show here.
    void showStatusText(const QString& text) { setStatusText(text); }

    // Display font controls.
    void GetFontNames();
    void SelectionChange();
    void FontNameChange();
    void FontSizeChange();
    void SelectFont();
    // The font box's hint names the font the page is drawn in when it stands in for another.
    void updateFontNameHint();

    // Scans the named report for its pages and shows the page count. Reports an unreadable file
    // itself and returns false, keeping the previous page table.
    bool ScanPageBreak(const QString& fileName);
    // Appends page n of the open report to the view.
    void dspPage(const std::shared_ptr<pimlai::ReportFile>& file, int page);

    // The report on disk (main_window_watch.cpp).
    // Shows page n of the current report as a page turn does, with its status text. Throws
    // pimlai::IoError when the report cannot be read and std::out_of_range for no such page.
    void showPage(int page);
    // The page view, for commands that select or scroll to text on the page on display.
    pimlai::ReportView& reportView() { return *view_; }
    // Called before a command reads the report: when the file is no longer the one scanned it is
    // scanned again, the page with the same number (else the last) is shown again and the status
    // line says so. Returns true when that happened, so that a command that would read the old
    // page can stop.
    bool refreshIfChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The attributes that font changes act on: the selection's when there is one, else the
    // view's default ones. The view holds plain text, so both mean its whole text.
    class TextAttributes {
    public:
        explicit TextAttributes(pimlai::ReportView& view)
            : view_(view)
        {
        }
        QFont font() const;
        void setFont(const QFont& font);
        void setFamily(const QString& family);
        void setPointSize(int size);

    private:
        pimlai::ReportView& view_;
    };
    TextAttributes CurrText();

    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void setAccessibleNames();
    void setOrientationImage(pimlai::ToolbarImage image);
    QAction* addCommand(const QString& objectName, const QString& text, void (TfmMain::*handler)());
    void setReportCommandsEnabled(bool enabled);
    void setStatusText(const QString& text);
    void turnPage(int step);
    // Shows a page as a page turn does: a fresh view, the status text and CurrentPage.
    void showPage(const std::shared_ptr<pimlai::ReportFile>& file, int page);
    // Writes the number of the page shown in CurrentPage (0 after Close).
    void setPageShown(int page);
    // The number of the page shown, for a page turn and a range's "page on display": before any
    // page was shown there is none, and it fails as the conversion of an empty box does.
    int pageShownNumber() const;
    void showPageOnDisplayAgain();
    void setReportTitle(bool reportShown);
    void createRecentFilesMenu(QMenu* file);
    void fillRecentFilesMenu();
    void rememberReport(const QString& fileName);
    // Keeps the page on display with the report's entry in Recent Files.
    void rememberPageShown();
    int selectedFontIndex() const;
    void createReportWatch();
    void createFindBar();
    // Stops a running search and forgets the current match: the page it was on has gone.
    void cancelFind();
    // Another report, or none: no match of the one before stays listed or counted.
    void forgetFindResults();
    void watchScannedReport(const QString& fileName, const pimlai::FileIdentity& scanned);
    // Shows the report again with its new page table, keeping the page number and place.
    void showChangedReport(pimlai::PageIndex index, const pimlai::FileIdentity& identity);
    // Ends a scan of the report on display still running; nothing of it is applied.
    void stopReportRescan();
    void noteReportGone();
    void setCompensationWidth(pimlai::CompensationWidth width);
    void createEncodingMenu(QMenu* view);
    // Resolves the choice against the report; throws pimlai::IoError when it cannot be read.
    void resolveEncoding(const std::string& path);
    // Checks the menu entry of a choice without reading anything.
    void checkEncodingChoice(pimlai::EncodingChoice choice);

    pimlai::PrintSettings& settings_;
    pimlai::ToolbarImage orientationImage_ = pimlai::ToolbarImage::Portrait;
    pimlai::OpenReport report_;
    std::unique_ptr<pimlai::ReportView> view_;
    QPointer<QWidget> about_;

    QToolBar* toolBar_ = nullptr;
    QComboBox* fontName_ = nullptr;
    QLineEdit* fontSize_ = nullptr;
    pimlai::UpDown* upDown_ = nullptr;
    QLineEdit* currentPage_ = nullptr;
    // The number CurrentPage shows; none before the first page is shown.
    std::optional<int> pageShown_;
    QLineEdit* maxPage_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* indexStatus_ = nullptr;
    QLabel* caretStatus_ = nullptr;
    pimlai::ReportWatcher* watcher_ = nullptr;

    QAction* open1_ = nullptr;
    QAction* save1_ = nullptr;
    QAction* export1_ = nullptr;
    QAction* close1_ = nullptr;
    QAction* printSetup_ = nullptr;
    QAction* print1_ = nullptr;
    QAction* printPreview1_ = nullptr;
    QAction* fitPageToSheet1_ = nullptr;
    QAction* exit1_ = nullptr;
    QAction* next1_ = nullptr;
    QAction* previous1_ = nullptr;
    QAction* displayFontSetting1_ = nullptr;
    QAction* printFontSetting1_ = nullptr;
    QAction* saveOptions1_ = nullptr;
    QAction* resetOptions1_ = nullptr;
    QAction* about1_ = nullptr;
    QAction* none1_ = nullptr;
    QAction* oneSpace1_ = nullptr;
    QAction* twoSpaces1_ = nullptr;
    QAction* threeSpaces1_ = nullptr;
    // The toolbar's report commands. Next and Previous have their own toolbar actions because
    // the View menu's items (and F10, F9) stay enabled while the buttons are disabled.
    QAction* orientation_ = nullptr;
    QAction* prevButton_ = nullptr;
    QAction* nextButton_ = nullptr;
    QActionGroup* compensation_ = nullptr;
    QActionGroup* encoding_ = nullptr;
    QLabel* encodingStatus_ = nullptr;

    QAction* goToPage1_ = nullptr;
    QAction* firstPage1_ = nullptr;
    QAction* lastPage1_ = nullptr;
    QMenu* recentFiles1_ = nullptr;

    QAction* find1_ = nullptr;
    QAction* findNext1_ = nullptr;
    QAction* findPrevious1_ = nullptr;
    pimlai::FindController* find_ = nullptr;
};
