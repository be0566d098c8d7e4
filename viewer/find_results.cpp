/*
 * Shows the matches of a search as a two-column table in a dock panel and turns clicks and keys
 * there into signals for its owner. Rows arrive through the model's append(); a delegate paints
 * the second column, reading the span to highlight from the model under a role of its own.
 * started() empties the list, so it has to come before a search's first rows; finished() settles
 * the title and the status. Search and saving messages share one status label, so the later call
 * wins. The panel neither searches nor writes files itself: Stop, Search Again and Save Results
 * only emit signals.
 */
#include "find_results.h"

#include "main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace pimlai {

namespace {

QString number(std::int64_t n)
{
    // Grouped by thousands the way the messages are written, whatever the user's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qlonglong>(n));
}

// Draws the line of a match with the match on a light background, so the eye finds it at once.
class MatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        // Only column 1 answers kMatchRole; a cell without a span is left to the standard
        // painting.
        const QVariant match = index.data(FindResultsModel::kMatchRole);
        if (!match.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        // With the text emptied, the style draws just the background, selection and focus. The
        // text is drawn below, over the highlight; left in, it would be drawn twice and the
        // highlight would cover the first copy.
        item.text.clear();
        QWidget* widget = const_cast<QWidget*>(option.widget);
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                               .adjusted(3, 0, -3, 0);
        const QPoint span = match.toPoint();
        const QFontMetrics metrics(item.font);
        // The span is turned into pixels by measuring the text before each end: for a match at
        // columns 4 to 9, x0 is the width of the first 4 characters and x1 that of the first 9.
        // This holds only while the text is drawn left-aligned from area.left() in the same font.
        const int x0 = metrics.horizontalAdvance(text.left(span.x()));
        const int x1 = metrics.horizontalAdvance(text.left(span.y()));
        painter->save();
        painter->setClipRect(area);
        // At least one pixel wide, so that a match of no width still leaves a mark.
        painter->fillRect(
            QRect(area.left() + x0, area.top() + 1, std::max(1, x1 - x0), area.height() - 2),
            QColor(255, 226, 102));
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(item.font);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

} // namespace

int FindResultsModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children: under a valid parent the count must be 0, or a view could take the
    // cells for a tree.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FindResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QString FindResultsModel::place(const FoundRow& row)
{
    return TfmMain::tr("Page %1, Line %2").arg(number(row.page), number(row.line + 1));
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FoundRow& found = row(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return index.column() == 0 ? place(found) : found.text;
    if (role == kMatchRole && index.column() == 1)
        return QPoint(found.first, found.end);
    // The delegate gets this font through initStyleOption() and measures the match with it.
    if (role == Qt::FontRole && index.column() == 1)
        return font_;
    return {};
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? TfmMain::tr("Place") : TfmMain::tr("Line");
}

void FindResultsModel::setTextFont(const QFont& font)
{
    font_ = font;
    // With no rows the last index would be row -1, so nothing is announced; rows added later ask
    // for the font anyway.
    if (!rows_.empty())
        emit dataChanged(index(0, 1), index(rowCount() - 1, 1), { Qt::FontRole });
}

void FindResultsModel::clear()
{
    beginResetModel();
    rows_.clear();
    pages_ = 0;
    endResetModel();
}

// Adds a batch at the end, taking over its rows. pages_ is brought up to date before
// endInsertRows(), because the panel reads it for the title as soon as rowsInserted is emitted.
void FindResultsModel::append(std::vector<FoundRow>&& rows)
{
    if (rows.empty())
        return;
    const int first = rowCount();
    // Qt wants the last row included: 3 rows added to 5 are announced as 5 to 7. An empty batch
    // would give a last row before the first, hence the return above.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    for (FoundRow& found : rows) {
        // The matches come in report order, so a page is new when it differs from the last.
        if (rows_.empty() || rows_.back().page != found.page)
            ++pages_;
        // Comparing with the row just stored also works across batches: pages 4, 4, 7 count as
        // two, and a next batch starting on page 7 adds none for it.
        rows_.push_back(std::move(found));
    }
    endInsertRows();
}

FindResultsPanel::FindResultsPanel(QWidget* parent)
    : QDockWidget(TfmMain::tr("Find All"), parent)
{
    setObjectName(QStringLiteral("FindResults"));
    setAccessibleName(TfmMain::tr("Find All"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);

    auto* body = new QWidget(this);
    status_ = new QLabel(body);
    status_->setObjectName(QStringLiteral("FindResultsStatus"));
    status_->setAccessibleName(TfmMain::tr("Find All status"));
    status_->setTextFormat(Qt::PlainText);
    stop_ = new QPushButton(TfmMain::tr("Stop"), body);
    stop_->setObjectName(QStringLiteral("FindResultsStop"));
    stop_->setAccessibleName(TfmMain::tr("Stop"));
    again_ = new QPushButton(TfmMain::tr("Search Again"), body);
    again_->setObjectName(QStringLiteral("FindResultsAgain"));
    again_->setAccessibleName(TfmMain::tr("Search Again"));
    copy_ = new QPushButton(TfmMain::tr("Copy"), body);
    copy_->setObjectName(QStringLiteral("FindResultsCopy"));
    copy_->setAccessibleName(TfmMain::tr("Copy"));
    save_ = new QPushButton(TfmMain::tr("Save Results..."), body);
    save_->setObjectName(QStringLiteral("FindResultsSave"));
    save_->setAccessibleName(TfmMain::tr("Save Results..."));
    for (QPushButton* button : { stop_, again_, copy_, save_ })
        button->setAutoDefault(false);
    again_->hide();
    stop_->hide();

    list_ = new QTableView(body);
    list_->setObjectName(QStringLiteral("FindResultsList"));
    list_->setAccessibleName(TfmMain::tr("Matches"));
    list_->setModel(&model_);
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted along with the list.
    list_->setItemDelegateForColumn(1, new MatchDelegate(list_));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as everywhere else; the arrows walk the rows.
    list_->setTabKeyNavigation(false);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height instead of being measured one by one, which matters with very
    // many matches. setTextFont() has to set it again when the font changes.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    // Sized by a sample text instead of by the contents, so the column does not shift while rows
    // keep arriving.
    list_->horizontalHeader()->resizeSection(
        0, list_->fontMetrics().horizontalAdvance(QStringLiteral("Page 000,000, Line 0000")) + 16);
    list_->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(status_, 1);
    top->addWidget(stop_);
    top->addWidget(again_);
    top->addWidget(copy_);
    top->addWidget(save_);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    setWidget(body);

    // Enter never gets here, as eventFilter() consumes it first; otherwise one key press could ask
    // for the match twice.
    connect(list_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit matchRequested(model_.row(index.row()));
    });
    connect(stop_, &QPushButton::clicked, this, &FindResultsPanel::stopRequested);
    connect(again_, &QPushButton::clicked, this, &FindResultsPanel::searchAgainRequested);
    connect(copy_, &QPushButton::clicked, this, &FindResultsPanel::copy);
    connect(save_, &QPushButton::clicked, this, &FindResultsPanel::saveRequested);
    // While a search runs the title stays plain and finished() sets the count once. Rows that come
    // in when no search is marked as running update it here.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!running_)
            updateTitle();
    });
}

void FindResultsPanel::setTextFont(const QFont& font)
{
    model_.setTextFont(font);
    // The row must hold both columns: the place in the list's own font and the line in the given
    // one, so the taller decides.
    list_->verticalHeader()->setDefaultSectionSize(
        std::max(QFontMetrics(font).height(), list_->fontMetrics().height()) + 6);
}

void FindResultsPanel::started()
{
    model_.clear();
    running_ = true;
    stop_->show();
    again_->hide();
    setWindowTitle(TfmMain::tr("Find All"));
    status_->clear();
    status_->setToolTip(QString());
    // An earlier showError() may have left the label red and with a tooltip; both are undone here.
    status_->setPalette(QPalette());
}

void FindResultsPanel::clear()
{
    model_.clear();
    running_ = false;
    stop_->hide();
    again_->hide();
    // Set directly, since updateTitle() would say "0 matches on 0 pages" for the empty list.
    setWindowTitle(TfmMain::tr("Find All"));
    status_->clear();
}

// Binary search, so the rows must stand in ascending order of offset. With rows at 10, 40 and 90,
// asking for 50 lands on 90, which is not equal, and the selection stays as it was. Selecting a
// row this way does not activate it, so no matchRequested() comes back.
void FindResultsPanel::selectMatch(ByteOffset offset)
{
    const std::vector<FoundRow>& rows = model_.rows();
    const auto at = std::lower_bound(rows.begin(), rows.end(), offset,
        [](const FoundRow& row, ByteOffset value) { return row.offset < value; });
    if (at == rows.end() || at->offset != offset)
        return;
    const QModelIndex index = model_.index(static_cast<int>(at - rows.begin()), 0);
    list_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

void FindResultsPanel::progress(int page, int pageCount)
{
    status_->setText(TfmMain::tr("Searching page %1 of %2").arg(number(page), number(pageCount)));
}

// Rows found before a stop or a failure stay listed and are counted in the title. The checks go
// from the most specific reason to the plain outcome, and the first that applies writes the
// status.
void FindResultsPanel::finished(const FindAllWorker::Outcome& outcome)
{
    running_ = false;
    stop_->hide();
    updateTitle();
    if (outcome.changed) {
        showChanged();
        return;
    }
    if (!outcome.patternError.isEmpty()) {
        showError(outcome.patternError);
        return;
    }
    if (!outcome.error.isEmpty()) {
        status_->setText(TfmMain::tr("Read error"));
        return;
    }
    switch (outcome.outcome) {
    case FindAllOutcome::Done:
        // With matches listed the title already gives their number, so the status is left empty.
        status_->setText(model_.rowCount() == 0 ? TfmMain::tr("Not found") : QString());
        break;
    case FindAllOutcome::Stopped:
        status_->setText(TfmMain::tr("Search stopped"));
        break;
    case FindAllOutcome::LimitReached:
        status_->setText(TfmMain::tr("Stopped after %1 matches").arg(number(kFindAllLimit)));
        break;
    }
}

void FindResultsPanel::showError(const QString& message)
{
    status_->setText(message);
    // The tooltip gives the whole message when the label is too narrow for it.
    status_->setToolTip(message);
    QPalette red = status_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    status_->setPalette(red);
}

void FindResultsPanel::showChanged()
{
    status_->setText(
        TfmMain::tr("The report has changed on disk: these results are from before the change"));
    again_->show();
}

void FindResultsPanel::updateTitle()
{
    const int matches = model_.rowCount();
    const int pages = model_.pages();
    // 1 match needs no look at the pages; 3 matches on one page give "3 matches on 1 page", and an
    // empty list falls through to "0 matches on 0 pages".
    setWindowTitle(matches == 1 ? TfmMain::tr("1 match on 1 page")
            : pages == 1
            ? TfmMain::tr("%1 matches on 1 page").arg(number(matches))
            : TfmMain::tr("%1 matches on %2 pages").arg(number(matches), number(pages)));
}

void FindResultsPanel::savingStarted(const QString& label, std::size_t total)
{
    savingLabel_ = label;
    savingTotal_ = total;
    // Only the caption changes: a click still emits saveRequested(), so the receiver must tell
    // from its own state whether to start or to stop.
    save_->setText(TfmMain::tr("Stop Saving"));
    save_->setAccessibleName(TfmMain::tr("Stop Saving"));
    savingProgress(0, total);
}

void FindResultsPanel::savingProgress(std::size_t rows, std::size_t total)
{
    // All values go into one arg() call, which replaces the markers in a single pass; with chained
    // calls a "%1" within the label would be taken for a marker.
    status_->setText(TfmMain::tr("Saving %1 of %2 results to %3...")
                         .arg(number(static_cast<std::int64_t>(rows)),
                             number(static_cast<std::int64_t>(total)), savingLabel_));
}

QString FindResultsPanel::savingFinished(const ResultsSaveOutcome& outcome)
{
    save_->setText(TfmMain::tr("Save Results..."));
    save_->setAccessibleName(TfmMain::tr("Save Results..."));
    // A failure takes precedence over a cancellation. Its text is not shown here, only the label
    // of what was not saved.
    if (!outcome.failure.isEmpty())
        status_->setText(TfmMain::tr("%1 was not saved").arg(savingLabel_));
    else if (outcome.cancelled)
        status_->setText(TfmMain::tr("Saving stopped; %1 was not written").arg(savingLabel_));
    else
        status_->setText(TfmMain::tr("Saved %1 results to %2")
                             .arg(number(static_cast<std::int64_t>(savingTotal_)), savingLabel_));
    return savingLabel_;
}

QString FindResultsPanel::status() const
{
    return status_->text();
}

void FindResultsPanel::copy()
{
    QModelIndexList rows = list_->selectionModel()->selectedRows();
    // The selection model gives rows in the order of selection, so they are sorted to be copied in
    // list order.
    std::sort(rows.begin(), rows.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : rows) {
        const FoundRow& found = model_.row(index.row());
        lines << FindResultsModel::place(found) + QLatin1Char('\t') + found.text;
    }
    // With nothing selected the clipboard keeps what it had.
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

bool FindResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ours = key->key() == Qt::Key_Escape || key->matches(QKeySequence::Copy)
            || key->matches(QKeySequence::SelectAll) || key->key() == Qt::Key_Return
            || key->key() == Qt::Key_Enter;
        // The window's own shortcuts (Esc, Copy, Select All of the page) would come first.
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key to the list as an ordinary KeyPress,
            // which comes through this filter again and is acted on below.
            if (ours)
                event->accept();
            return ours;
        }
        if (key->key() == Qt::Key_Escape) {
            emit returnToPage();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            copy();
            return true;
        }
        // Consumed even without a current row, so that Enter does not travel on. Select All has no
        // branch here: it goes on to the view, which selects the rows itself.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex current = list_->currentIndex();
            if (current.isValid())
                emit matchRequested(model_.row(current.row()));
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

} // namespace pimlai
