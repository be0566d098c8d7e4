/*
 * Shows one page of a report with its column boundaries, previews the rows they give and hands the
 * export to a job. Edits of the boundaries or the row pattern change setup_; refresh() then marks
 * the page's lines, and refreshPreview() mines the start of the report into PreviewRows to fill
 * the table. The columns are guessed on a background task that ends in applyChoice(); until then
 * findingColumns_ keeps the table empty and Export disabled. A bad pattern holds Export back
 * through patternOk_. exportClicked() keeps a copy of its request, from which exportFinished()
 * words the outcome.
 */
#include "export_dialog.h"

#include "export/sheet_writer.h"
#include "page_columns_view.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/output_target.h"
#include "platform/settings_file.h"
#include "printing/print_range.h"
#include "report/column_guess.h"
#include "report/compiled_pattern.h"
#include "report/io_error.h"
#include "report/report_file.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pimlai {

namespace {

// The lines the table's rows are looked for in: a pattern that matches few lines must not read
// a large report on the event thread.
constexpr int kPreviewLines = 20000;
// The lines of the page shown.
constexpr std::size_t kPageLinesShown = 2000;

// The length is passed along because a string_view need not end in a zero byte.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The translated label for headers, menus and tooltips. The menu's object names come from
// columnTypeName() instead, so they do not change with the language. A value outside the enum
// gives an empty string.
QString typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Text:
        return ExportDialog::tr("Text");
    case ColumnType::Number:
        return ExportDialog::tr("Number");
    case ColumnType::Date:
        return ExportDialog::tr("Date");
    }
    return {};
}

// The rows mineReport writes, kept for the table: each cell's text and whether it did not read
// as its column's type.
class PreviewRows final : public SheetWriter {
public:
    struct Cell {
        QString text;
        bool bad = false;
    };
    // Set by begin() and read by writeRow(), so begin() has to come first; the table's column
    // count and headers are taken from here too.
    std::vector<SheetColumn> columns;
    std::vector<std::vector<Cell>> rows;
    // Counts bad cells in the kept rows only, so the note under the table speaks of the preview
    // and not of the whole report.
    std::int64_t badCells = 0;

    void begin(std::span<const SheetColumn> given) override
    {
        columns.assign(given.begin(), given.end());
    }
    // Copies each cell's text, as the rows are put into the table only after the mining has ended.
    // A row must not have more cells than begin() gave columns, since each cell looks up its
    // column by index.
    void writeRow(std::span<const SheetCell> cells) override
    {
        std::vector<Cell> row;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // A cell that comes as text in a column of another type is one that could not be read
            // as that type: "n/a" kept as text in a Number column is bad, the same text in a Text
            // column is not.
            const bool bad
                = cells[i].kind == SheetCell::Kind::Text && columns[i].type != ColumnType::Text;
            badCells += bad ? 1 : 0;
            row.push_back({ fromUtf8(cells[i].text), bad });
        }
        rows.push_back(std::move(row));
    }
    // The rows are already in memory, so there is nothing to close or flush.
    void finish() override { }
};

} // namespace

// input_.report is moved into report_, so from here on the report is reached through report_ only;
// the other fields of input_ stay usable. The page is kept within the report: page 9 of 5 becomes
// 5, and a report with no pages still gives page 1, as the upper limit is at least 1.
ExportDialog::ExportDialog(ExportDialogInput input, QWidget* parent)
    : QDialog(parent)
    , input_(std::move(input))
    , report_(std::make_shared<const OpenReport>(std::move(input_.report)))
    , width_(input_.width)
    , page_(std::clamp(input_.page, 1, std::max(1, report_->pageCount())))
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(tr("Export to Spreadsheet"));
    // Comes before the rest of the set-up, as the steps below use widgets whose pointers are null
    // until then.
    buildControls();

    fillProfiles({});
    try {
        firstLines_ = readLines({ 1, 1 }, kProfileMatchLines);
    } catch (const IoError&) {
        // Said when the page is read.
    }
    // A saved profile whose match= fits the report is chosen by itself.
    int fitting = 0;
    const QDir folder(exportProfileFolder());
    QStringList passedOver;
    // Starts at 1 because entry 0 stands for no profile, and ends at the first profile that fits,
    // so the list's order decides between several. When none fits, fitting stays 0.
    for (int i = 1; i < profile_->count() && fitting == 0; ++i) {
        try {
            if (profileFits(readExportProfile(
                                nativeName(folder.filePath(profile_->itemData(i).toString()))),
                    firstLines_))
                fitting = i;
        } catch (const std::exception&) {
            // A profile that cannot be read fits nothing; choosing it says why.
            passedOver << displayName(profile_->itemData(i).toString());
        }
    }
    if (!passedOver.isEmpty())
        passedOver_ = tr("Passed over, as they cannot be read or are bad: %1.")
                          .arg(passedOver.join(QStringLiteral(", ")));
    // Setting the index from code does not emit activated, which comes from the user's choice
    // alone; that is why choose() is called directly below.
    profile_->setCurrentIndex(fitting);
    connect(profile_, &QComboBox::activated, this, &ExportDialog::chooseProfile);
    // The columns are found first, on their task, so the page shown meanwhile reads no rows.
    choose(fitting, fitting > 0);
    showPage(page_);
}

ExportDialog::~ExportDialog() = default;

// Makes the widgets first, then the layouts, then the connections. The widgets have the dialog or
// one of its children as parent, which deletes them with it.
void ExportDialog::buildControls()
{
    profile_ = new QComboBox(this);
    profile_->setObjectName(QStringLiteral("Profile"));
    auto* profileLabel = new QLabel(tr("P&rofile:"), this);
    profileLabel->setBuddy(profile_);
    profile_->setAccessibleName(tr("Profile"));
    saveProfile_ = new QPushButton(tr("&Save Profile..."), this);
    saveProfile_->setObjectName(QStringLiteral("SaveProfile"));
    carry_ = new QPushButton(tr("&Carry Line..."), this);
    carry_->setObjectName(QStringLiteral("CarryLine"));
    carry_->setToolTip(tr("Carry the rest of the caret's line, from the caret on, to every row "
                          "below it (a heading printed once above its rows)"));
    previous_ = new QPushButton(tr("Pre&vious Page"), this);
    previous_->setObjectName(QStringLiteral("PreviousPage"));
    next_ = new QPushButton(tr("&Next Page"), this);
    next_->setObjectName(QStringLiteral("NextPage"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("PageShown"));

    view_ = new PageColumnsView(this);
    view_->setObjectName(QStringLiteral("PageColumns"));
    view_->setTextFont(input_.font);
    view_->setAccessibleName(tr("Page and column boundaries"));
    view_->setMinimumHeight(160);

    records_ = new QLineEdit(this);
    records_->setObjectName(QStringLiteral("RecordLines"));
    records_->setPlaceholderText(tr("the lines shaped like the rows the columns were found from"));
    auto* recordsLabel = new QLabel(tr("Record &lines:"), this);
    recordsLabel->setBuddy(records_);
    records_->setAccessibleName(tr("Record lines"));
    recordsError_ = new QLabel(this);
    recordsError_->setObjectName(QStringLiteral("RecordLinesError"));
    // A palette rather than a style sheet: a style sheet gives the label a style of its own to
    // set up, a fifth of the time the dialog's widgets take to make.
    QPalette red = recordsError_->palette();
    red.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    recordsError_->setPalette(red);
    recordsError_->setWordWrap(true);

    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("Preview"));
    table_->setAccessibleName(tr("The first rows as they will be exported"));
    // Cells cannot be typed into: they show what the mining gives. A column's name and type are
    // changed from its header's menu.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths are fitted to the first rows, not measured over all 200 each time the table fills.
    table_->horizontalHeader()->setResizeContentsPrecision(20);
    table_->horizontalHeader()->setToolTip(
        tr("Click a column's header to rename it or choose its type"));
    tableNote_ = new QLabel(this);
    tableNote_->setObjectName(QStringLiteral("PreviewNote"));

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ExportProgress"));
    progress_->setAccessibleName(tr("Export progress"));
    // The progress bar and the Cancel button show only between exportClicked() and
    // exportFinished().
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("CancelExport"));
    cancel_->hide();
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ExportStatus"));
    status_->setWordWrap(true);
    export_ = new QPushButton(tr("&Export..."), this);
    export_->setObjectName(QStringLiteral("Export"));
    export_->setDefault(true);
    close_ = new QPushButton(tr("Close"), this);
    close_->setObjectName(QStringLiteral("Close"));
    job_ = new ExportJob(this);

    auto* top = new QHBoxLayout;
    top->addWidget(profileLabel);
    top->addWidget(profile_, 1);
    top->addWidget(saveProfile_);
    top->addSpacing(20);
    top->addWidget(previous_);
    top->addWidget(pageLabel_);
    top->addWidget(next_);

    auto* recordsRow = new QHBoxLayout;
    recordsRow->addWidget(recordsLabel);
    recordsRow->addWidget(records_, 1);
    recordsRow->addWidget(carry_);

    auto* upper = new QWidget(this);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(view_, 1);
    upperLayout->addLayout(recordsRow);
    upperLayout->addWidget(recordsError_);
    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(table_, 1);
    lowerLayout->addWidget(tableNote_);
    auto* halves = new QSplitter(Qt::Vertical, this);
    // Neither half can be dragged down to nothing, so the page and the table both stay in sight.
    halves->setChildrenCollapsible(false);
    halves->addWidget(upper);
    halves->addWidget(lower);
    // Height gained is shared about 3 to 2: of 500 more pixels, the page gets some 300 and the
    // table 200.
    halves->setStretchFactor(0, 3);
    halves->setStretchFactor(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    bottom->addWidget(cancel_);
    bottom->addWidget(export_);
    bottom->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(halves, 1);
    layout->addLayout(bottom);

    // Fits a 1366x768 screen with the window's frame and the desktop's panels.
    QSize size(1100, 640);
    // Leaves 40 pixels of width and 80 of height free on the parent's screen. With 1024x768
    // available the limit is 984x688, which makes the dialog 984x640. Without a parent the size is
    // kept as it is.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr)
        size = size.boundedTo(screen->availableSize() - QSize(40, 80));
    resize(size);

    // Both buttons may ask for a page outside the report, as showPage() brings the number back
    // into range.
    connect(previous_, &QPushButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(view_, &PageColumnsView::layoutEdited, this, &ExportDialog::layoutEdited);
    // textEdited comes from the user's typing only, so text set from code does not pass through
    // recordsEdited().
    connect(records_, &QLineEdit::textEdited, this, &ExportDialog::recordsEdited);
    // Opens the menu at the lower left corner of the header section clicked, so it hangs under its
    // column.
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QHeaderView* header = table_->horizontalHeader();
        showHeaderMenu(section,
            header->mapToGlobal(
                QPoint(header->sectionViewportPosition(section), header->height())));
    });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // currentColumn() is -1 when no cell is current; the first column is taken then.
        const int column = std::max(0, table_->currentColumn());
        showHeaderMenu(column, table_->viewport()->mapToGlobal(at));
    });
    connect(saveProfile_, &QPushButton::clicked, this, &ExportDialog::saveProfileClicked);
    connect(carry_, &QPushButton::clicked, this, &ExportDialog::carryClicked);
    connect(export_, &QPushButton::clicked, this, &ExportDialog::exportClicked);
    connect(close_, &QPushButton::clicked, this, &ExportDialog::reject);
    connect(cancel_, &QPushButton::clicked, job_, &ExportJob::cancel);
    connect(job_, &ExportJob::pageReached, this, [this](int page) { progress_->setValue(page); });
    connect(job_, &ExportJob::finished, this, &ExportDialog::exportFinished);
}

// Starts the search for columns, or leaves it to the first paintEvent() when the dialog has not
// been drawn yet. The result arrives later, so the caller must not count on setup_ holding the new
// columns on return.
void ExportDialog::findColumns()
{
    // Set before the preview is refreshed: this flag makes refreshPreview() empty the table, say
    // that the columns are being found and disable Export.
    findingColumns_ = true;
    refreshPreview();
    // On opening, the page is drawn first: the search would take a processor from the drawing
    // where there are few.
    columnsWaiting_ = !drawn_;
    if (!columnsWaiting_)
        startFindingColumns();
}

void ExportDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (drawn_)
        return;
    // Only the first paint goes past this point; later ones return above.
    drawn_ = true;
    if (columnsWaiting_) {
        // Once the rest of the dialog is drawn too.
        QTimer::singleShot(0, this, [this] {
            // The flag is taken and cleared in one step. If findColumns() is called between the
            // paint and this timer, it clears the flag and starts the search itself, and the timer
            // then starts no second one.
            if (std::exchange(columnsWaiting_, false))
                startFindingColumns();
        });
    }
}

// The task works on its own copies of the report pointer and the compensation: the pointer keeps
// the report alive, and a change of width_ meanwhile does not mix two widths in one sample. It
// opens the file for itself, apart from the reads of the dialog.
void ExportDialog::startFindingColumns()
{
    const std::shared_ptr<const OpenReport> report = report_;
    const CompensationWidth width = width_;
    columnsTask_.start([this, report, width](const BackgroundTask::Control& control) {
        std::optional<ExportSetup> guess;
        QString failure;
        try {
            // The sample is taken from the start of the report over all pages, up to
            // kColumnSampleLines lines, and not from the page shown. If reading fails, guess stays
            // empty and failure holds the message.
            ReportFile file(report->path);
            const std::vector<std::string> sample = firstRepairedLines(file, report->index,
                { report->inUse, width, { 1, kAllPages } }, kColumnSampleLines);
            guess = guessedSetup(sample);
        } catch (const IoError& error) {
            failure = tr("Cannot read \"%1\": %2")
                          .arg(nameFromNative(report->path),
                              QString::fromLocal8Bit(error.reason().c_str()));
        }
        // The members are changed in this callback and not in the task's body. findingColumns_ is
        // cleared before applyChoice(), since refreshPreview() shows no rows while it is set. The
        // failure is put on the status line last, so nothing applyChoice() writes there can
        // replace it.
        control.finish([this, guess = std::move(guess), failure] {
            findingColumns_ = false;
            guessed_ = true;
            guess_ = guess;
            applyChoice();
            if (!failure.isEmpty())
                setStatus(failure);
        });
    });
}

QString ExportDialog::reportName() const
{
    return nameFromNative(report_->path);
}

// Opens the report anew for each call and gives at most maxLines lines of the pages asked for. An
// IoError goes through to the caller, so each caller has to catch it.
std::vector<std::string> ExportDialog::readLines(MiningPages pages, std::size_t maxLines) const
{
    ReportFile file(report_->path);
    const MiningSource source { report_->inUse, width_, pages };
    return firstRepairedLines(file, report_->index, source, maxLines);
}

// Reads the page, hands its lines to the view and then refreshes marks and table. Out of range
// numbers are clamped: in a report of 5 pages, 0 shows page 1 and 7 shows page 5. A page that
// cannot be read is shown empty, with its number and buttons still set, so the user can go on to
// another.
void ExportDialog::showPage(int page)
{
    const int count = std::max(1, report_->pageCount());
    page_ = std::clamp(page, 1, count);
    try {
        // A page of a listing with no form feeds may be the whole report: its start shows the
        // columns.
        pageLines_ = readLines({ page_, page_ }, kPageLinesShown);
    } catch (const IoError& error) {
        pageLines_.clear();
        setStatus(
            tr("Cannot read \"%1\": %2")
                .arg(displayName(reportName()), QString::fromLocal8Bit(error.reason().c_str())));
    }
    view_->setLines(pageLines_);
    pageLabel_->setText(tr("Page %1 of %2").arg(page_).arg(count));
    previous_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < count);
    refresh();
}

// Marks the lines of the page that count as rows, then refills the table. With a pattern that does
// not compile, no line is marked. The table is refreshed in each case, as it also sets whether
// Export is enabled.
void ExportDialog::refresh()
{
    std::vector<bool> marks(pageLines_.size());
    try {
        const MiningPlan plan = miningPlan(setup_);
        for (std::size_t i = 0; i < pageLines_.size(); ++i) {
            try {
                // A pattern given for the rows decides alone; without one, a line is a row when
                // its shape equals the shape in the plan.
                marks[i] = plan.records ? plan.records->matches(pageLines_[i])
                                        : lineShape(pageLines_[i]) == plan.rowShape;
            } catch (const PatternLimitError& error) {
                throw MiningPatternLimit(
                    "records", page_, static_cast<std::int64_t>(i + 1), error.what());
            }
        }
    } catch (const PatternError&) {
    } catch (const MiningPatternLimit& limit) {
        // Marks set before the limit was reached are dropped too, so a page half gone through does
        // not look as if its other lines were no rows.
        showPatternLimit(limit);
        marks.assign(pageLines_.size(), false);
    }
    view_->setRecordLines(std::move(marks));
    refreshPreview();
}

// Fills the table by running mineReport(), with PreviewRows as the writer in place of a file. It
// reads from page 1 whatever page is shown, on the event thread, and so has to stop early.
void ExportDialog::refreshPreview()
{
    PreviewRows rows;
    MiningResult mined;
    // clear() drops items and headers but keeps the table's size, which is why the paths below
    // that show nothing set both counts to 0.
    table_->clear();
    if (findingColumns_) {
        table_->setRowCount(0);
        table_->setColumnCount(0);
        tableNote_->setText(tr("Finding the columns..."));
        export_->setEnabled(false);
        return;
    }
    try {
        const MiningPlan plan = miningPlan(setup_);
        ReportFile file(report_->path);
        const MiningSource source { report_->inUse, width_, { 1, kAllPages } };
        int lines = 0;
        // The mining stops once 200 rows are kept, or when this is asked for the 20001st time:
        // with lines at 20000 it still goes on. The second limit serves a pattern that matches
        // little or nothing.
        mined = mineReport(file, report_->index, source, plan, rows,
            [&] { return std::ssize(rows.rows) >= kPreviewRows || ++lines > kPreviewLines; });
    } catch (const PatternError&) {
        table_->setRowCount(0);
        table_->setColumnCount(0);
        export_->setEnabled(false);
        return;
    } catch (const MiningPatternLimit& limit) {
        showPatternLimit(limit);
        table_->setRowCount(0);
        table_->setColumnCount(0);
        export_->setEnabled(false);
        return;
    } catch (const IoError& error) {
        // There is no return here: rows read before the failure are still shown, under the message
        // on the status line.
        setStatus(
            tr("Cannot read \"%1\": %2")
                .arg(displayName(reportName()), QString::fromLocal8Bit(error.reason().c_str())));
    }
    // Carried columns stand first in the table, so a column's section is its index in
    // setup_.columns plus this count. With 2 carried columns, setup_.columns[1] is section 3.
    const int carried = static_cast<int>(setup_.carried.size());
    table_->setColumnCount(static_cast<int>(rows.columns.size()));
    table_->setRowCount(static_cast<int>(rows.rows.size()));
    for (int c = 0; c < std::ssize(rows.columns); ++c) {
        const SheetColumn& column = rows.columns[static_cast<std::size_t>(c)];
        const QString kind = c < carried ? tr("Carried") : typeName(column.type);
        table_->setHorizontalHeaderItem(
            c, new QTableWidgetItem(fromUtf8(column.name) + QLatin1Char('\n') + kind));
    }
    for (int r = 0; r < std::ssize(rows.rows); ++r) {
        const auto& row = rows.rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < std::ssize(row); ++c) {
            const PreviewRows::Cell& cell = row[static_cast<std::size_t>(c)];
            auto* item = new QTableWidgetItem(cell.text);
            const ColumnType type = rows.columns[static_cast<std::size_t>(c)].type;
            if (type == ColumnType::Number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cell.bad) {
                item->setBackground(QColor(255, 200, 200));
                item->setToolTip(tr("Does not read as a %1").arg(typeName(type).toLower()));
            }
            table_->setItem(r, c, item);
        }
    }
    table_->resizeColumnsToContents();
    QString note = rows.rows.empty()
        ? tr("No line is a row: check the columns and \"Record lines\".")
        : tr("The first %1 rows.").arg(rows.rows.size());
    if (rows.badCells > 0)
        note += QLatin1Char(' ')
            + tr("%1 cell(s) did not read as their column's type (marked).").arg(rows.badCells);
    if (mined.spills > 0)
        note += QLatin1Char(' ') + spillNote(mined) + QLatin1Char('.');
    tableNote_->setText(note);
    // Export needs a usable pattern, at least one column, no export under way and no search for
    // columns. exportFinished() tests the same apart from the job, so a new condition belongs in
    // both places.
    export_->setEnabled(
        patternOk_ && !setup_.columns.empty() && !job_->running() && !findingColumns_);
}

// The view holds the boundaries as edited, and setup_ takes its columns from there. Renaming and
// retyping end here as well, after they have put their changed layout into the view.
void ExportDialog::layoutEdited()
{
    setup_.columns = view_->layout().columns();
    setup_.autoColumns = false;
    refresh();
}

// Compiles the pattern only to see whether it can be; the compiled form is thrown away and setup_
// is left alone. Empty text passes, as the rows are then told by their shape. Success also lifts
// the block that showPatternLimit() put on Export.
bool ExportDialog::checkRecords()
{
    const std::string text = records_->text().toStdString();
    try {
        if (!text.empty())
            CompiledPattern pattern(text);
        patternOk_ = true;
        recordsError_->clear();
        records_->setStyleSheet(QString());
    } catch (const PatternError& error) {
        patternOk_ = false;
        records_->setStyleSheet(QStringLiteral("color: #c00000"));
        recordsError_->setText(QString::fromStdString(error.what()));
        export_->setEnabled(false);
    }
    records_->setAccessibleDescription(recordsError_->text());
    return patternOk_;
}

// Blocks Export until checkRecords() next succeeds or patternOk_ is otherwise set again.
void ExportDialog::showPatternLimit(const MiningPatternLimit& limit)
{
    patternOk_ = false;
    export_->setEnabled(false);
    const QString which = QString::fromStdString(limit.which());
    // For a carried column, which() holds six characters before the column's name, and these are
    // cut off. It must have at least that many, as substr() throws when the start lies past the
    // end.
    const QString field = which == QLatin1String("records")
        ? tr("Record lines")
        : tr("Carried column \"%1\"").arg(fromUtf8(limit.which().substr(6)));
    if (which == QLatin1String("records"))
        records_->setStyleSheet(QStringLiteral("color: #c00000"));
    recordsError_->setText(tr("%1: the pattern reached %2 at page:line %3:%4, where it can neither "
                              "match nor fail.")
                               .arg(field, QString::fromStdString(limit.limit()))
                               .arg(limit.page())
                               .arg(limit.line()));
    records_->setAccessibleDescription(recordsError_->text());
}

// While the text does not compile, setup_.records keeps the last pattern that did, and the marks
// and rows of that pattern stay on show.
void ExportDialog::recordsEdited()
{
    if (!checkRecords())
        return;
    setup_.records = records_->text().toStdString();
    refresh();
}

// The column is counted without the carried ones. The change is made on a copy of the layout, so a
// refused name leaves the view as it was. Blanks around the name are cut off before it is tested,
// so a name of blanks only counts as empty and is refused.
void ExportDialog::renameColumn(std::size_t column, const QString& name)
{
    ColumnLayout layout = view_->layout();
    const QString trimmed = name.trimmed();
    if (trimmed.contains(QLatin1Char(',')) || trimmed.contains(QLatin1Char(':'))
        || !layout.rename(column, trimmed.toStdString())) {
        setStatus(tr("A column needs a name of its own, without a comma or a colon."));
        return;
    }
    // The view must have the new layout before layoutEdited() runs, which reads the columns back
    // from it; the other way round, the old name would stay in setup_.
    view_->setLayout(std::move(layout));
    layoutEdited();
}

void ExportDialog::setColumnType(std::size_t column, ColumnType type)
{
    ColumnLayout layout = view_->layout();
    layout.setType(column, type);
    view_->setLayout(std::move(layout));
    layoutEdited();
}

// Turns a table section into an index of setup_.columns, negative for a carried column. With 2
// carried columns, section 1 gives -1 and a menu that only removes it; section 3 gives column 1
// with renaming and types.
void ExportDialog::showHeaderMenu(int section, const QPoint& where)
{
    const int column = section - static_cast<int>(setup_.carried.size());
    // A section below 0 is turned away first, as it would otherwise pass for a carried column
    // below.
    if (section < 0 || column >= std::ssize(setup_.columns))
        return;
    // One menu, filled anew for the column each time.
    if (!columnMenu_) {
        columnMenu_ = new QMenu(this);
        columnMenu_->setObjectName(QStringLiteral("ColumnMenu"));
    }
    QMenu* menu = columnMenu_;
    // Deletes the actions of the last call together with their connections, so no action for an
    // earlier column is left to fire.
    menu->clear();
    if (column < 0) {
        QAction* remove = menu->addAction(tr("Re&move Carried Column"));
        remove->setObjectName(QStringLiteral("RemoveCarry"));
        connect(remove, &QAction::triggered, this,
            [this, section] { removeCarry(static_cast<std::size_t>(section)); });
        // popup() returns before anything is chosen, so the actions' handlers hold their section,
        // index and type by value.
        menu->popup(where);
        return;
    }
    QAction* rename = menu->addAction(tr("&Rename..."));
    rename->setObjectName(QStringLiteral("RenameColumn"));
    // Once the menu has gone and the focus has come back from it, so the box keeps the focus.
    connect(rename, &QAction::triggered, this, [this, section] {
        QTimer::singleShot(0, this, [this, section] { startRename(section); });
    });
    menu->addSeparator();
    const auto index = static_cast<std::size_t>(column);
    for (const ColumnType type : { ColumnType::Text, ColumnType::Number, ColumnType::Date }) {
        QAction* action = menu->addAction(typeName(type));
        action->setObjectName(QString::fromLatin1(columnTypeName(type)));
        action->setCheckable(true);
        action->setChecked(setup_.columns[index].type == type);
        connect(
            action, &QAction::triggered, this, [this, index, type] { setColumnType(index, type); });
    }
    menu->popup(where);
}

// Lays an edit box over the header section, as a header has no editing of its own. The section
// must be that of a column in setup_.columns: for a carried one the index would be negative. The
// menu offers renaming only where this holds.
void ExportDialog::startRename(int section)
{
    const int column = section - static_cast<int>(setup_.carried.size());
    QHeaderView* header = table_->horizontalHeader();
    auto* editor = new QLineEdit(header);
    editor->setObjectName(QStringLiteral("ColumnName"));
    editor->setAccessibleName(tr("Column name"));
    editor->setText(fromUtf8(setup_.columns[static_cast<std::size_t>(column)].name));
    editor->selectAll();
    // A narrow column still gets a box 80 pixels wide: a section of 50 is covered and 30 pixels of
    // what lies beside it.
    editor->setGeometry(header->sectionViewportPosition(section), 0,
        std::max(80, header->sectionSize(section)), header->height());
    editor->show();
    editor->setFocus();
    connect(editor, &QLineEdit::editingFinished, this, [this, editor, column] {
        // Leaving the box and Enter both end the edit; the second time there is nothing to do.
        // Another window taken to the front leaves it open, to go on with on coming back.
        if (!editor->isVisible() || !isActiveWindow())
            return;
        // Hidden before the rename, since hiding takes the focus away and can end the edit again;
        // that second call then finds the box not visible. deleteLater() is used because the box
        // is still sending this signal, and its text can be read until control is back in the
        // event loop.
        editor->hide();
        editor->deleteLater();
        renameColumn(static_cast<std::size_t>(column), editor->text());
    });
}

// Asks for a file and pages, builds the request and starts the job, then returns while the export
// runs. It can also be called from outside the dialog, so it tests for itself what the button's
// state would prevent. Cancelling the file dialog changes nothing.
void ExportDialog::exportClicked()
{
    if (job_->running() || !export_->isEnabled())
        return;
    const QFileInfo report(reportName());
    const int pageCount = report_->pageCount();
    SaveDialogRequest ask;
    // Only the last suffix is replaced: "stock.may.txt" proposes "stock.may.xlsx", in the report's
    // own folder.
    ask.proposedName = report.dir().filePath(report.completeBaseName() + QStringLiteral(".xlsx"));
    ask.pageCount = pageCount;
    ask.formats = { SaveFormat::Xlsx, SaveFormat::Csv };
    ask.title = tr("Export to Spreadsheet");
    const std::optional<SaveDialogResult> answer = dialogs().saveReport(this, ask);
    if (!answer || answer->fileName.isEmpty())
        return;
    // page_ goes along so that a choice of the current page means the one shown in this dialog.
    const PageRange range = resolvePrintRange(answer->pages, pageCount, page_);
    const QString label = displayName(QDir::toNativeSeparators(answer->fileName));
    const std::string target = nativeName(answer->fileName);
    // The job reads the report while it writes the target, so the report itself is refused as a
    // target. The files are compared and not their names, which can differ for one file.
    if (isSameFile(target, report_->path)) {
        dialogs().information(this, reportItselfMessage(label));
        return;
    }
    ExportRequest request;
    request.report = report_;
    request.source = { report_->inUse, width_, { range.first, range.last } };
    request.setup = setup_;
    request.target = target;
    request.label = label;
    request.format = answer->format;
    // A name written in TIS-620 names the sheet in Thai.
    request.sheetName = displayName(report.completeBaseName()).toStdString();
    // A copy is kept, as the request itself is moved into the job below; exportFinished() needs
    // its label and format.
    request_ = request;
    // The bar starts one below the first page, so that reaching that page already counts as a
    // step. For pages 3 to 7 it runs from 2 to 7: five steps, empty at the start.
    progress_->setRange(range.first - 1, range.last);
    progress_->setValue(range.first - 1);
    progress_->show();
    cancel_->show();
    export_->setEnabled(false);
    setStatus(tr("Exporting to %1...").arg(label));
    job_->start(std::move(request));
}

bool ExportDialog::exporting() const
{
    return job_->running();
}

// Exactly one of four endings is reported: cancelled, pattern limit, other failure or success.
// Cancelling is tested first, so it is reported as such even when the outcome holds a failure too.
void ExportDialog::exportFinished(const ExportOutcome& outcome)
{
    progress_->hide();
    cancel_->hide();
    // Comes before the outcome is looked at, because showPatternLimit() below disables Export
    // again; in the other order that block would be undone.
    export_->setEnabled(patternOk_ && !setup_.columns.empty() && !findingColumns_);
    QString text;
    if (outcome.cancelled) {
        text = tr("Export cancelled; nothing was written.");
    } else if (outcome.patternLimit) {
        text = tr("Export failed; %1 was not written.").arg(request_.label);
        showPatternLimit(*outcome.patternLimit);
    } else if (!outcome.failure.isEmpty()) {
        text = tr("Export failed; %1 was not written.").arg(request_.label);
        dialogs().information(this, outcome.failure);
    } else {
        // Digits are grouped the English way whatever the system's locale: 1234567 rows are
        // written as 1,234,567.
        const QLocale numbers(QLocale::English);
        text = tr("Exported %1 rows to %2")
                   .arg(numbers.toString(outcome.result.rows), request_.label);
        // Divides rounding up: exactly kXlsxSheetRows rows fill 1 sheet, one row more needs 2. No
        // rows give 0, which adds no words about sheets, and neither does CSV, counted as 1.
        const std::int64_t sheets = request_.format == SaveFormat::Xlsx
            ? (outcome.result.rows + kXlsxSheetRows - 1) / kXlsxSheetRows
            : 1;
        if (sheets > 1)
            text += QLatin1Char(' ') + tr("in %1 sheets").arg(sheets);
        if (outcome.result.spills > 0)
            text += QStringLiteral("; ") + spillNote(outcome.result);
        if (outcome.result.badCells > 0)
            text += QStringLiteral("; ")
                + tr("%1 cell(s) did not read as their type and were kept as text")
                      .arg(numbers.toString(outcome.result.badCells));
    }
    setStatus(text);
    emit exportEnded(text);
}

// Names each place as page:line and column, such as "3:17 Amount". The names come from the present
// setup_, so the index is tested first, and one past its columns leaves the name empty. The places
// are only the first ones, while the number in front counts all the spills.
QString ExportDialog::spillNote(const MiningResult& result) const
{
    QStringList places;
    for (const SpillPlace& place : result.firstSpills)
        places << QStringLiteral("%1:%2 %3")
                      .arg(place.page)
                      .arg(place.line)
                      .arg(place.column < setup_.columns.size()
                              ? fromUtf8(setup_.columns[place.column].name)
                              : QString());
    return tr("%1 value(s) ran over their column's range (first at page:line %2), kept whole "
              "unless another column takes a part")
        .arg(result.spills)
        .arg(places.join(QLatin1String(", ")));
}

void ExportDialog::setStatus(const QString& text)
{
    status_->setText(text);
}

QString ExportDialog::statusText() const
{
    return status_->text();
}

// Cancel is asked for whether or not an export is running. Close, Escape and the window's own
// close button all lead here, so an export is stopped on each of these ways out.
void ExportDialog::reject()
{
    // Closing stops an export under way: nothing is left of it.
    job_->cancel();
    QDialog::reject();
}

} // namespace pimlai
