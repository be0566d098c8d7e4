#pragma once

#include "find_all_worker.h"
#include "results_save_job.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QFont>

#include <vector>

class QLabel;
class QPushButton;
class QTableView;

namespace pimlai {

// The matches of Find All, one row each: "Page N, Line L" and the line with the match.
class FindResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The match's columns in the text of column 1, as a QPoint (first, end).
    static constexpr int kMatchRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void append(std::vector<FoundRow>&& rows);
    const FoundRow& row(int i) const { return rows_[static_cast<std::size_t>(i)]; }
    const std::vector<FoundRow>& rows() const { return rows_; }
    int pages() const { return pages_; }
    static QString place(const FoundRow& row);
    // The lines are shown in the font of the page, so their columns stand as they do there.
    void setTextFont(const QFont& font);

private:
    std::vector<FoundRow> rows_;
    QFont font_;
    int pages_ = 0;
};

// The panel of Find All below the page: the list of matches filling while the search runs,
// what the search is doing, Stop, Copy and Save Results. Enter or a double-click on a row asks
// for that match; Esc goes back to the page.
class FindResultsPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit FindResultsPanel(QWidget* parent);

    FindResultsModel& model() { return model_; }
    QTableView* list() const { return list_; }
    void setTextFont(const QFont& font);

    // A new search: the list emptied, Stop offered.
    void started();
    void progress(int page, int pageCount);
    void finished(const FindAllWorker::Outcome& outcome);
    // A match asked for is no longer in the report as it was found.
    void showChanged();
    // Save Results is writing total rows to label: the status says how far, and the button
    // stops it.
    void savingStarted(const QString& label, std::size_t total);
    void savingProgress(std::size_t rows, std::size_t total);
    // Says how the saving ended; returns the file's label.
    QString savingFinished(const ResultsSaveOutcome& outcome);
    // Nothing listed, nothing said: the report searched is no longer open.
    void clear();
    // Selects and shows the row of the match at that offset, when it is listed.
    void selectMatch(ByteOffset offset);
    // Copies the selected rows as text, a row a line.
    void copy();
    QString status() const;

signals:
    void matchRequested(const FoundRow& row);
    void stopRequested();
    void searchAgainRequested();
    void saveRequested();
    void returnToPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateTitle();
    // The status in red.
    void showError(const QString& message);

    FindResultsModel model_;
    QTableView* list_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* again_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* save_ = nullptr;
    bool running_ = false;
    QString savingLabel_;
    std::size_t savingTotal_ = 0;
};

} // namespace pimlai
