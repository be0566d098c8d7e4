#pragma once

#include "export_job.h"
#include "export_setup.h"
#include "platform/background_task.h"
#include "report/compensation.h"
#include "report/open_report.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace pimlai {

class PageColumnsView;

// The report the dialog works on, as the window has it open.
struct ExportDialogInput {
    OpenReport report;
    CompensationWidth width = kCompensationDefault;
    // The page on display.
    int page = 1;
    QFont font;
};

// Export to Spreadsheet: the page on display under a ruler with the columns' boundaries, the
// pattern of the lines that are rows, the first rows as they will be exported, the saved
// profiles, and Export..., which writes the file on a background task.
class ExportDialog : public QDialog {
    Q_OBJECT
public:
    // The rows the table shows.
    static constexpr int kPreviewRows = 200;

    explicit ExportDialog(ExportDialogInput input, QWidget* parent = nullptr);
    ~ExportDialog() override;

    const ExportSetup& setup() const { return setup_; }
    // The page shown, and what the status line under the table says.
    int page() const { return page_; }
    QString statusText() const;
    PageColumnsView& pageView() const { return *view_; }
    // Renames or retypes a column of the table as its header's menu does.
    void renameColumn(std::size_t column, const QString& name);
    void setColumnType(std::size_t column, ColumnType type);

    // Export...: asks for the file and pages and starts the export.
    void exportClicked();
    // Save Profile...: asks for the name and match= and writes the profile.
    void saveProfileClicked();
    bool exporting() const;
    // True while the columns are found from the report's first lines, on a background task
    // started once the dialog has been drawn: the page shows at once, the boundaries and rows
    // once they are found.
    bool findingColumns() const { return findingColumns_; }
    // Carry Line...: the caret's line in the page, from the caret on, becomes a carried column
    // under the name asked for.
    void carryClicked();

signals:
    // The export ended; text says how, as the status line of the window shows it.
    void exportEnded(const QString& text);

protected:
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    // Lays out `ask` with each field under its label, and OK and Cancel, and runs it: true on OK.
    bool askFields(QDialog& ask, std::initializer_list<std::pair<QString, QLineEdit*>> fields);
    void showPage(int page);
    // The setup changed: marks, table and Export follow.
    void refresh();
    void refreshPreview();
    void layoutEdited();
    void recordsEdited();
    void chooseProfile(int index);
    void fillProfiles(const QString& select);
    // Takes the profile of the list's entry (none for the first), finding the columns again when
    // it reads the report with another compensation.
    void choose(int index, bool chosenByItself);
    void findColumns();
    void startFindingColumns();
    // Makes the chosen profile's setup (or the columns found) the dialog's.
    void applyChoice();
    // Shows whether "Record lines" compiles; false when it does not.
    bool checkRecords();
    // A pattern of the rows or of a carried column reached one of PCRE2's limits: said in red
    // under "Record lines", and nothing is exported until the pattern changes.
    void showPatternLimit(const MiningPatternLimit& limit);
    // How many values ran over their column's range, and where the first did.
    QString spillNote(const MiningResult& result) const;
    void showHeaderMenu(int section, const QPoint& where);
    void removeCarry(std::size_t index);
    void startRename(int section);
    void exportFinished(const ExportOutcome& outcome);
    void setStatus(const QString& text);
    // The report's name as the file system gave it, for messages and the names proposed.
    QString reportName() const;
    std::vector<std::string> readLines(MiningPages pages, std::size_t maxLines) const;

    ExportDialogInput input_;
    // The report, taken from the input: shared with the tasks, never copied again (the page
    // index of a large report is large).
    std::shared_ptr<const OpenReport> report_;
    // The compensation the lines are read with: the window's, or the chosen profile's.
    CompensationWidth width_;
    ExportRequest request_;
    ExportSetup setup_;
    // The first lines of page 1, which a profile's match= is tried on.
    std::vector<std::string> firstLines_;
    // The columns found from the report's first lines in width_.
    std::optional<ExportSetup> guess_;
    bool findingColumns_ = false;
    // The columns are to be found once the dialog has been drawn; whether it has been.
    bool columnsWaiting_ = false;
    bool drawn_ = false;
    bool guessed_ = false;
    // The saved profiles that could not be read when one was chosen by itself, named on the
    // status line once.
    QString passedOver_;
    std::optional<ExportProfile> chosen_;
    QString chosenName_;
    bool chosenByItself_ = false;
    std::vector<std::string> pageLines_;
    int page_ = 1;
    bool patternOk_ = true;

    QComboBox* profile_ = nullptr;
    QPushButton* saveProfile_ = nullptr;
    QPushButton* carry_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    PageColumnsView* view_ = nullptr;
    QLineEdit* records_ = nullptr;
    QLabel* recordsError_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* tableNote_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
    ExportJob* job_ = nullptr;
    BackgroundTask columnsTask_ { this, QStringLiteral("ExportColumns") };
    QMenu* columnMenu_ = nullptr;
};

} // namespace pimlai
