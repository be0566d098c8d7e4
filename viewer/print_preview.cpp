/*
 * Shows on screen the sheets a print job would give, and keeps them current while background work
 * is still counting sheets and, with fit on, measuring pages. SheetView draws and scrolls from a
 * plan it does not own; PrintPreview owns the plans, the controls and the measuring, and gives the
 * view another plan when the layout changes. Newly counted sheets and newly measured pages both
 * end in sheetsCounted, which swaps in a waiting plan, grows the view, scrolls to a page asked for
 * and rewrites the sheet text. The view emits viewChanged when it scrolls, zooms or grows, and
 * that leads back to the sheet text.
 */
#include "print_preview.h"

#include "platform/application.h"
#include "platform/native_name.h"
#include "printing/print_report.h"
#include "printing/print_settings.h"
#include "printing/sheet_plan.h"
#include "report/io_error.h"
#include "report/report_file.h"
#include "toolbar_images.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace pimlai {

namespace {
// Room around and between sheets, in view pixels.
constexpr int kGap = 12;
constexpr qreal kZoomStep = 1.25;
constexpr qreal kSmallestScale = 0.01;
constexpr qreal kLargestScale = 2;
// How often the extent measured so far is told while Fit Page to Sheet measures the pages.
constexpr auto kMeasureNoticeInterval = std::chrono::milliseconds(100);
// Room left for a window manager's title bar and borders.
constexpr QSize kWindowFrame(16, 48);
} // namespace

SheetView::SheetView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("SheetView"));
    setAccessibleName(tr("Sheets"));
    // paintEvent fills only the sheets and their shadows, so the dark ground between them has to
    // come from the viewport's own background fill.
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

// The scale comes before the scroll bars because their ranges are worked out from it. With no plan
// the count is 0 and the vertical range shrinks to nothing, which takes the scroll position back
// to the top: a caller that wants to keep its place must read currentSheet first.
void SheetView::setPlan(const SheetPlan* plan)
{
    plan_ = plan;
    sheetCount_ = plan ? plan->countedSheets() : 0;
    updateScale();
    updateScrollBars();
    viewport()->update();
    emit viewChanged();
}

void SheetView::updateSheetCount()
{
    const int count = plan_ ? plan_->countedSheets() : 0;
    if (count == sheetCount_)
        return;
    // Sheets newly counted need drawing only where the view showed none.
    const int lastInSight
        = int((verticalScrollBar()->value() + viewport()->height()) / rowStride() + 1)
        * sheetsPerRow_;
    // With 800 pixels of view at scroll position 0, rows of 312 pixels and two sheets to a row,
    // 800 / 312 + 1 gives 3 rows, so sheets 0 to 5 can be in sight. Going from 5 to 8 counted
    // sheets then repaints; going from 7 to 8 does not.
    const bool newInSight = lastInSight >= sheetCount_;
    // Set before the scroll bars move and the signal goes out: both can lead through viewChanged
    // to updateSheetText, which calls this method again. The inner call must find the count
    // unchanged and return, or the two would call each other without end.
    sheetCount_ = count;
    updateScrollBars();
    if (newInSight)
        viewport()->update();
    emit viewChanged();
}

// The top sheet is read while sheetsPerRow_ still has its old value, as currentSheet depends on
// it, and shown again only when the scroll range fits the new rows. With two to a row, sheet 5
// lands in row 2 beside sheet 4, and currentSheet then answers 4.
void SheetView::setSheetsPerRow(int sheets)
{
    const int top = currentSheet();
    sheetsPerRow_ = std::clamp(sheets, 1, 2);
    updateScale();
    updateScrollBars();
    showSheet(top);
    viewport()->update();
    emit viewChanged();
}

void SheetView::setZoomMode(Zoom mode)
{
    const int top = currentSheet();
    zoomMode_ = mode;
    updateScale();
    updateScrollBars();
    showSheet(top);
    viewport()->update();
    emit viewChanged();
}

void SheetView::zoomBy(qreal factor)
{
    const int top = currentSheet();
    // Custom makes updateScale leave the scale alone, so a later resize keeps the zoom chosen here
    // instead of fitting the sheet again.
    zoomMode_ = Zoom::Custom;
    scale_ = std::clamp(scale_ * factor, kSmallestScale, kLargestScale);
    updateScrollBars();
    showSheet(top);
    viewport()->update();
    emit viewChanged();
}

// Layout dots times the scale, in view pixels and left fractional. Rounded rows would drift: at
// 312.4 pixels a row, row 1000 starts at 312400, not 312000.
QSizeF SheetView::sheetSize() const
{
    if (!plan_)
        return {};
    return plan_->layout().paperSize() * scale_;
}

qreal SheetView::rowStride() const
{
    return sheetSize().height() + kGap;
}

// Takes the gaps off the room before dividing, one more gap than there are sheets in the row. A
// view 980 wide with two sheets of 4720 dots leaves 980 - 36 = 944 pixels for 9440 dots, a scale
// of 0.1. A view narrower than its gaps gives a negative quotient, which the clamp turns into the
// smallest scale.
void SheetView::updateScale()
{
    if (!plan_ || zoomMode_ == Zoom::Custom)
        return;
    const QSizeF paper = plan_->layout().paperSize();
    const QSize room = viewport()->size();
    const qreal across
        = (room.width() - kGap * (sheetsPerRow_ + 1)) / (paper.width() * sheetsPerRow_);
    qreal scale = across;
    if (zoomMode_ == Zoom::FitSheet)
        scale = std::min(scale, (room.height() - 2 * kGap) / paper.height());
    scale_ = std::clamp(scale, kSmallestScale, kLargestScale);
}

void SheetView::updateScrollBars()
{
    const QSizeF sheet = sheetSize();
    // Rounds up, so a last row that is only partly filled still counts: 5 sheets at two to a row
    // make (5 + 1) / 2 = 3 rows.
    const int rows = (sheetCount_ + sheetsPerRow_ - 1) / sheetsPerRow_;
    const qreal height = rows * rowStride() + kGap;
    const qreal width = sheetsPerRow_ * (sheet.width() + kGap) + kGap;
    const QSize room = viewport()->size();
    // A scroll bar counts in int: past about two thousand million pixels the rows are spaced
    // by the scroll bar's own steps instead.
    verticalScrollBar()->setRange(
        0, int(std::min<qreal>(std::max<qreal>(0, height - room.height()), 2e9)));
    verticalScrollBar()->setPageStep(room.height());
    // A twentieth of a row can come to less than one pixel on tiny sheets or without a plan; the
    // step is held at 1 so the arrows still move the view.
    verticalScrollBar()->setSingleStep(std::max(1, int(rowStride() / 20)));
    horizontalScrollBar()->setRange(0, int(std::max<qreal>(0, width - room.width())));
    horizontalScrollBar()->setPageStep(room.width());
}

// Adding half a row picks the nearest row: with rows of 312 pixels, position 150 still gives row 0
// and 160 gives row 1. The answer is the left sheet of that row. It is 0 with no sheets as well,
// so a caller must look at the count to tell the two apart.
int SheetView::currentSheet() const
{
    if (!plan_ || sheetCount_ == 0)
        return 0;
    // The row that takes most of the top of the view.
    const int row = int((verticalScrollBar()->value() + rowStride() / 2) / rowStride());
    return std::clamp(row * sheetsPerRow_, 0, sheetCount_ - 1);
}

void SheetView::showSheet(int sheet)
{
    // Cutting the position to whole pixels does no harm, as currentSheet rounds to the nearest
    // row: row 3 at 312.7 pixels goes to 938, which reads back as row 3. The scroll bar holds the
    // value within its range, so near the end the sheet may come into sight below the top, with an
    // earlier one reported as current.
    verticalScrollBar()->setValue(int((sheet / sheetsPerRow_) * rowStride()));
}

// A page key moves by one row of sheets and stops at the first or last sheet counted. Keys not
// handled here go to the scroll area, which scrolls with the arrow keys.
void SheetView::keyPressEvent(QKeyEvent* event)
{
    const int last = std::max(0, sheetCount_ - 1);
    switch (event->key()) {
    case Qt::Key_PageDown:
        showSheet(std::min(last, currentSheet() + sheetsPerRow_));
        break;
    case Qt::Key_PageUp:
        showSheet(std::max(0, currentSheet() - sheetsPerRow_));
        break;
    case Qt::Key_Home:
        showSheet(0);
        break;
    case Qt::Key_End:
        showSheet(last);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SheetView::paintEvent(QPaintEvent*)
{
    sheetsPainted_ = 0;
    if (!plan_)
        return;
    QPainter painter(viewport());
    const QSizeF sheet = sheetSize();
    const qreal stride = rowStride();
    const int top = verticalScrollBar()->value();
    const int left = horizontalScrollBar()->value();
    // Row n is drawn from kGap + n * stride. Taking the gap off the scroll position keeps a row
    // whose shadow still reaches into the view: with rows of 312 pixels at position 312, 300 / 312
    // gives row 0, whose shadow covers the top two pixels.
    const int firstRow = int(std::max<qreal>(0, (top - kGap) / stride));
    const int lastRow = int((top + viewport()->height()) / stride);
    const QRectF printable = plan_->layout().printableArea();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < sheetsPerRow_; ++column) {
            const int number = row * sheetsPerRow_ + column;
            // Numbers rise along each row and from row to row, so the first one past the count
            // ends the whole painting, not just this row.
            if (number >= sheetCount_)
                return;
            const QRectF place(kGap + column * (sheet.width() + kGap) - left,
                kGap + row * stride - top, sheet.width(), sheet.height());
            painter.fillRect(place.translated(2, 2), QColor(0, 0, 0, 80));
            painter.fillRect(place, Qt::white);
            painter.save();
            // Set while the painter still works in view pixels, so that nothing drawn for this
            // sheet spills onto its neighbours. The restore at the end of the loop lifts both the
            // clip and the transform before the next sheet.
            painter.setClipRect(place);
            // The order matters: the corner of the sheet is in view pixels and goes before the
            // scaling, the corner of the printable area is in layout dots and goes after it. At a
            // scale of 0.1 a margin of 200 dots moves the text 20 pixels.
            painter.translate(place.topLeft());
            painter.scale(scale_, scale_);
            painter.translate(printable.topLeft());
            painter.setPen(Qt::black);
            try {
                plan_->drawSheet(painter, number);
            } catch (const IoError& error) {
                // Painting goes on; the sheet says what is wrong instead of a message box at
                // every repaint.
                painter.resetTransform();
                // The rectangle is in view pixels, so the sheet's offset and scale have to be
                // taken off first; otherwise the message would be drawn tiny and out of place.
                painter.drawText(place, Qt::AlignCenter | Qt::TextWordWrap, ioErrorText(error));
            }
            painter.restore();
            ++sheetsPainted_;
        }
    }
}

void SheetView::resizeEvent(QResizeEvent* event)
{
    // Read before updateScale: the scroll position still belongs to the old scale, and dividing it
    // by the new row height would name another sheet.
    const int top = currentSheet();
    QAbstractScrollArea::resizeEvent(event);
    updateScale();
    updateScrollBars();
    showSheet(top);
    emit viewChanged();
}

void SheetView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int steps = event->angleDelta().y() / 120;
    // One wheel notch is 120 units. Two notches up multiply the scale by 1.25 squared, 1.5625, and
    // one down by 0.8, so a notch each way brings the scale back unless a limit cut it.
    if (steps != 0)
        zoomBy(std::pow(kZoomStep, steps));
    event->accept();
}

// Every scroll bar move ends here, those made by showSheet included. Nothing is shifted on screen,
// since paintEvent places the sheets from the scroll positions, and the signal lets the sheet
// number follow.
void SheetView::scrollContentsBy(int, int)
{
    viewport()->update();
    emit viewChanged();
}

// The range's first page less one stands for nothing measured yet. The widgets are built first,
// and the viewChanged connection and rebuild come last, because showing a plan at once writes to
// the label and the sheet box.
PrintPreview::PrintPreview(PrintSettings& settings, OpenReport report, PageRange range,
    CompensationWidth width, QWidget* parent)
    : QDialog(parent)
    , settings_(settings)
    , report_(std::move(report))
    , range_(range)
    , width_(width)
    , measuredThrough_(range.first - 1)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(tr("Print Preview"));
    // Never taller or wider than the screen's room for windows, so its controls stay in sight.
    QSize size(980, 820);
    // With 1024 by 768 available, the room is 1008 by 720 and the dialog opens at 980 by 720.
    // Without a screen the preferred size stands.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - kWindowFrame;
        size = size.boundedTo(room);
    }
    resize(size);

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("PreviewToolBar"));
    tools->setWindowTitle(tr("Preview toolbar"));
    tools->setAccessibleName(tr("Preview toolbar"));
    // Tool buttons take no focus by default: here Tab reaches each, and a screen reader says it.
    const auto addTool = [&](const QString& name, const QString& text, auto handler) {
        QAction* action = tools->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [handler] { runGuarded(handler); });
        QWidget* button = tools->widgetForAction(action);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleName(text);
        return action;
    };
    addTool(QStringLiteral("PreviewPrintTool"), tr("Print..."), [this] { accept(); });
    tools->addSeparator();
    addTool(QStringLiteral("OneSheet"), tr("One Sheet"), [this] { view_->setSheetsPerRow(1); });
    addTool(QStringLiteral("TwoSheets"), tr("Two Sheets"), [this] { view_->setSheetsPerRow(2); });
    tools->addSeparator();
    addTool(QStringLiteral("FitWidth"), tr("Sheet Width"),
        [this] { view_->setZoomMode(SheetView::Zoom::FitWidth); });
    addTool(QStringLiteral("FitSheet"), tr("Whole Sheet"),
        [this] { view_->setZoomMode(SheetView::Zoom::FitSheet); });
    QAction* zoomIn
        = addTool(QStringLiteral("ZoomIn"), tr("Zoom In"), [this] { view_->zoomBy(kZoomStep); });
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    QAction* zoomOut = addTool(
        QStringLiteral("ZoomOut"), tr("Zoom Out"), [this] { view_->zoomBy(1 / kZoomStep); });
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    tools->addSeparator();
    landscape_ = addTool(QStringLiteral("PreviewLandscape"), tr("Landscape"), [this] {
        settings_.setLandscape(landscape_->isChecked());
        rebuild();
    });
    landscape_->setCheckable(true);
    // Setting the check mark from code does not emit triggered, so the handler, which would call
    // rebuild before the view exists, does not run here. The same holds for the fit tool below.
    landscape_->setChecked(settings_.isLandscape());
    fit_ = addTool(QStringLiteral("PreviewFitToSheet"), tr("Fit Page to Sheet"), [this] {
        settings_.setFitToSheet(fit_->isChecked());
        rebuild();
    });
    fit_->setCheckable(true);
    fit_->setChecked(settings_.fitToSheet());

    // On a narrow screen the last tools move behind Qt's overflow button: it is reached and
    // named like the rest.
    if (auto* more = tools->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setFocusPolicy(Qt::StrongFocus);
        more->setAccessibleName(tr("More toolbar controls"));
    }

    view_ = new SheetView(this);
    view_->setObjectName(QStringLiteral("PreviewSheets"));
    view_->setAccessibleName(tr("Sheets"));
    sheetLabel_ = new QLabel(this);
    sheetLabel_->setObjectName(QStringLiteral("SheetNumber"));
    auto* sheetBoxLabel = new QLabel(tr("S&heet:"), this);
    sheetNumber_ = new QLineEdit(this);
    sheetNumber_->setObjectName(QStringLiteral("SheetBox"));
    sheetNumber_->setAccessibleName(tr("Sheet number"));
    sheetNumber_->setFixedWidth(
        sheetNumber_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    sheetBoxLabel->setBuddy(sheetNumber_);
    connect(sheetNumber_, &QLineEdit::returnPressed, this, [this] { sheetNumberEntered(); });
    // Enter in the box goes to that sheet and stops there: the dialog would press Print with it.
    sheetNumber_->installEventFilter(this);
    connect(sheetNumber_, &QLineEdit::editingFinished, this, [this] {
        // Enter finishes editing with the focus still in the box, and the typed text is then left
        // to sheetNumberEntered. Only leaving the box puts the current sheet's number back.
        if (!sheetNumber_->hasFocus())
            updateSheetText();
    });

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(tr("&Print..."), QDialogButtonBox::AcceptRole);
    print->setObjectName(QStringLiteral("PreviewPrint"));
    QPushButton* close = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("PreviewClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(sheetBoxLabel);
    bottom->addWidget(sheetNumber_);
    bottom->addWidget(sheetLabel_, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(tools);
    layout->addWidget(view_, 1);
    auto* bottomMargin = new QWidget(this);
    bottomMargin->setLayout(bottom);
    layout->addWidget(bottomMargin);

    connect(view_, &SheetView::viewChanged, this, [this] { updateSheetText(); });
    view_->setFocus();
    rebuild();
}

// The child widgets outlive this class's members, since the base class deletes them afterwards.
// They are cut off here, while the plan and the labels are still there for the last viewChanged
// that setPlan emits.
PrintPreview::~PrintPreview()
{
    // Closing takes the keyboard focus out of the sheet box after the members are gone.
    sheetNumber_->disconnect(this);
    // The view must not draw from a plan that is gone.
    view_->setPlan(nullptr);
}

void PrintPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The keys that page through the sheets work from the start: focus given before the dialog
    // was shown does not always follow it onto the screen.
    view_->setFocus(Qt::ActiveWindowFocusReason);
}

bool PrintPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sheetNumber_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            sheetNumberEntered();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Starts over with the settings in force. The page at the top must be read before the view loses
// its plan, which resets the scroll position; a page already waiting to be shown is kept, so two
// quick changes do not lose the place.
void PrintPreview::rebuild()
{
    // The page at the top stays in sight when the sheets are laid out anew.
    if (plan_ && pendingPage_ == 0)
        pendingPage_ = plan_->pageOfSheet(view_->currentSheet());
    view_->setPlan(nullptr);
    nextPlan_.reset();
    plan_.reset();
    const bool fit = settings_.fitToSheet();
    // A finished measurement is kept and used again, so changing the orientation does not repeat
    // the pass, and one under way simply goes on. After an error no new pass starts until fit has
    // been turned off, which clears the error.
    if (fit && !measuredAll_ && !measuring_.running() && measureError_.isEmpty())
        startMeasuring();
    if (!fit && measuring_.running()) {
        // Measured again from the start if fit is turned on again: not worth keeping halfway.
        measuring_.stop();
        // Back to nothing measured, so that turning fit on again waits for a first page instead of
        // laying out from a partial extent.
        measuredThrough_ = range_.first - 1;
        measured_ = {};
    }
    if (!fit)
        measureError_.clear();
    // Until the first page is measured there is no layout to show.
    if (!fit || measuredAll_ || measuredThrough_ >= range_.first) {
        plan_ = makePlan(layoutInForce());
        if (fit && !measuredAll_)
            plan_->showThrough(measuredThrough_);
        view_->setPlan(plan_.get());
    }
    sheetsCounted();
}

// Connected before counting starts, so no news is missed. A plan waiting in nextPlan_ reports to
// the same sheetsCounted, which is how it gets its turn on screen.
std::unique_ptr<SheetPlan> PrintPreview::makePlan(const PageLayout& layout)
{
    auto plan = std::make_unique<SheetPlan>(report_, range_, width_, layout);
    connect(plan.get(), &SheetPlan::counted, this, [this] { sheetsCounted(); });
    // Counted off the event thread, the first pages too: a page may be one line of hundreds of
    // megabytes. Sheets show as their pages are counted.
    plan->startCounting();
    return plan;
}

PageLayout PrintPreview::layoutInForce() const
{
    QPrinter& printer = settings_.printer();
    if (settings_.fitToSheet())
        return PageLayout::fitted(settings_.printFont(), printer.pageLayout(), measured_);
    return PageLayout(settings_.printFont(), printer.pageLayout());
}

// The worker uses only its captures: the report by reference, which holds because measuring_ is
// destroyed before report_, and the range and width by value. Whatever touches members or widgets
// goes through post or finish.
void PrintPreview::startMeasuring()
{
    measuredThrough_ = range_.first - 1;
    measured_ = {};
    measuredAll_ = false;
    measureError_.clear();
    measuring_.start([this, &report = report_, range = range_, width = width_](
                         const BackgroundTask::Control& control) {
        auto lastNotice = std::chrono::steady_clock::now();
        const auto onPage = [&](int page, TextExtent before) {
            // The first page at once: the sheets show as soon as it is measured.
            const auto now = std::chrono::steady_clock::now();
            // onPage is called with the extent of the pages before the given one. For a range from
            // page 1, the call for page 2 reports page 1 at once, and later calls report at most
            // every 100 milliseconds. A range of a single page is reported by finish alone.
            if (page == range.first + 1
                || (page > range.first && now - lastNotice >= kMeasureNoticeInterval)) {
                control.post([this, before, page] { pagesMeasured(before, page - 1, false); });
                lastNotice = now;
            }
            return !control.stopRequested();
        };
        try {
            ReportFile file(report.path);
            const std::optional<TextExtent> extent = measurePages(file, report.index, range, width,
                report.inUse, onPage, [&control] { return control.stopRequested(); });
            if (extent)
                control.finish(
                    [this, extent = *extent, range] { pagesMeasured(extent, range.last, true); });
        } catch (const IoError& error) {
            control.finish([this, text = ioErrorText(error)] {
                measureError_ = text;
                updateSheetText();
            });
        }
    });
}

// Compares with the newest plan, waiting or shown. Say the sheets on screen use a font of 40
// pixels and page 7 needs 36: a plan at 36 goes into nextPlan_. If page 9 still fits 36, that plan
// is only told to show further; if page 12 needs 34, a new plan takes the place of the waiting
// one.
void PrintPreview::pagesMeasured(TextExtent extent, int through, bool all)
{
    measured_ = extent;
    measuredThrough_ = through;
    measuredAll_ = all;
    const PageLayout layout = layoutInForce();
    SheetPlan* newest = nextPlan_ ? nextPlan_.get() : plan_.get();
    // The layout changes with the font size alone; the extent may grow without changing it.
    if (!newest || newest->layout().font().pixelSize() != layout.font().pixelSize()) {
        std::unique_ptr<SheetPlan> plan = makePlan(layout);
        newest = plan.get();
        if (plan_) {
            nextPlan_ = std::move(plan);
        } else {
            plan_ = std::move(plan);
            view_->setPlan(plan_.get());
        }
    }
    // Only the newest plan is extended. The one on screen stays at the pages it was laid out for,
    // since pages measured later may not fit one sheet in its larger font.
    newest->showThrough(all ? range_.last : through);
    sheetsCounted();
}

// The swap comes first, so that the count, the page to show and the text all refer to the plan
// that stays on screen.
void PrintPreview::sheetsCounted()
{
    takeNextPlanWhenReady();
    view_->updateSheetCount();
    showPendingPage();
    updateSheetText();
}

void PrintPreview::takeNextPlanWhenReady()
{
    if (!nextPlan_)
        return;
    // plan_ is set whenever nextPlan_ is, because pagesMeasured fills nextPlan_ only behind a
    // shown plan and rebuild drops both. A top page of 0 means there is no place to keep, so the
    // swap need not wait. A failed plan is swapped in too, so that its error can be shown.
    const int top = plan_->pageOfSheet(view_->currentSheet());
    const std::optional<int> sheet = top == 0 ? std::nullopt : nextPlan_->firstSheetOfPage(top);
    if (top != 0 && !sheet && nextPlan_->error().isEmpty())
        return;
    plan_ = std::move(nextPlan_);
    view_->setPlan(plan_.get());
    if (sheet)
        view_->showSheet(*sheet);
}

void PrintPreview::showPage(int page)
{
    pendingPage_ = page;
    showPendingPage();
}

void PrintPreview::showPendingPage()
{
    if (!plan_ || pendingPage_ == 0)
        return;
    // The view takes in the new count before it scrolls, as its scroll range would otherwise end
    // short of the sheet. While the plan is still counting, a page not found yet stays pending;
    // once the plan is complete or has failed, the request is dropped.
    if (const std::optional<int> sheet = plan_->firstSheetOfPage(pendingPage_)) {
        view_->updateSheetCount();
        view_->showSheet(*sheet);
        pendingPage_ = 0;
        updateSheetText();
    } else if (plan_->isComplete() || !plan_->error().isEmpty()) {
        pendingPage_ = 0;
    }
}

// People count sheets from 1 and the view from 0, so 12 shows sheet 11. A valid number also drops
// a page still pending, which would otherwise pull the view away when it is counted. The box has
// the focus here, so updateSheetText leaves it alone and the number is written back by hand.
void PrintPreview::sheetNumberEntered()
{
    view_->updateSheetCount();
    const int count = plan_ ? plan_->countedSheets() : 0;
    bool number = false;
    const int sheet = sheetNumber_->text().trimmed().toInt(&number);
    if (number && sheet >= 1 && sheet <= count) {
        pendingPage_ = 0;
        view_->showSheet(sheet - 1);
    }
    updateSheetText();
    sheetNumber_->setText(count == 0 ? QString() : QString::number(view_->currentSheet() + 1));
    sheetNumber_->selectAll();
}

QString PrintPreview::sheetText() const
{
    return sheetLabel_->text();
}

void PrintPreview::updateSheetText()
{
    // The view takes in what has been counted first, so the text never names a sheet it lacks.
    view_->updateSheetCount();
    const int count = plan_ ? plan_->countedSheets() : 0;
    const int current = count == 0 ? 0 : view_->currentSheet() + 1;
    if (!sheetNumber_->hasFocus())
        sheetNumber_->setText(count == 0 ? QString() : QString::number(current));
    // An error of the plan goes before one from measuring. Without an error the total is given as
    // final only once the plan is complete; until then the text reads like "Sheet 3 of 40 or more
    // (counting)", or 0 of 0 before any sheet is counted.
    const QString error = plan_ && !plan_->error().isEmpty() ? plan_->error() : measureError_;
    if (!error.isEmpty())
        sheetLabel_->setText(
            tr("Sheet %1 of %2; the rest cannot be read: %3").arg(current).arg(count).arg(error));
    else if (plan_ && plan_->isComplete())
        sheetLabel_->setText(tr("Sheet %1 of %2").arg(current).arg(count));
    else
        sheetLabel_->setText(tr("Sheet %1 of %2 or more (counting)").arg(current).arg(count));
}

} // namespace pimlai
