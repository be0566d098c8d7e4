#pragma once

#include "platform/background_task.h"
#include "platform/page_layout.h"
#include "printing/print_job.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/open_report.h"
#include "report/page_index.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;

namespace pimlai {

class PrintSettings;
class SheetPlan;

// The sheets of a print job side by side, one or two to a row, in the order they come out of the
// printer. Only the sheets in sight are drawn, each straight from its report page.
class SheetView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Zoom { FitWidth, FitSheet, Custom };

    explicit SheetView(QWidget* parent = nullptr);

    // The plan to show, or none; the caller keeps it alive while shown.
    void setPlan(const SheetPlan* plan);
    // Takes in sheets counted since the last call.
    void updateSheetCount();

    int sheetsPerRow() const { return sheetsPerRow_; }
    void setSheetsPerRow(int sheets);
    Zoom zoomMode() const { return zoomMode_; }
    void setZoomMode(Zoom mode);
    // View pixels per dot of the page layout.
    qreal scale() const { return scale_; }
    // Multiplies the scale, keeping the sheet at the top in sight.
    void zoomBy(qreal factor);

    // The sheet (from 0) at the top of the view.
    int currentSheet() const;
    // Scrolls so that sheet (from 0) is at the top.
    void showSheet(int sheet);
    // The sheets painted by the last paint event, for checking that only those in sight are.
    int sheetsPainted() const { return sheetsPainted_; }

signals:
    // The sheet at the top, the sheet count or the zoom changed.
    void viewChanged();

protected:
    // Page Up and Page Down go a row of sheets back and on; Home and End (with Ctrl or not) go to
    // the first and the last sheet counted.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF sheetSize() const;
    qreal rowStride() const;
    void updateScale();
    void updateScrollBars();

    const SheetPlan* plan_ = nullptr;
    int sheetCount_ = 0;
    int sheetsPerRow_ = 1;
    Zoom zoomMode_ = Zoom::FitWidth;
    qreal scale_ = 0.1;
    int sheetsPainted_ = 0;
};

// Print Preview: the sheets that Print would produce for every page of the report, with the
// print font, orientation, fit and margins in force. Changing the orientation or the fit here
// changes them for printing too. Accepted means the user pressed Print.
//
// It opens at once whatever the report's length. With Fit Page to Sheet, the font size depends on
// the widest line and the longest page of the whole report, which takes a pass over every page to
// know; that pass runs in the background while the sheets show. Meanwhile the sheets are laid out
// for the pages measured so far and only theirs are shown: each of those fits one sheet in that
// layout as in the final one (whose font can only be smaller), so "N or more" stays true. When a
// wider line or a longer page is found the sheets are laid out again, and the new layout replaces
// the one on screen once it has counted the page at the top, which stays in sight. When the pass
// ends the layout in force is the one Print and pimlai-print --fit use. Closing the preview or
// turning fit off only stops the pass; it never changes a setting.
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    // The preview reads its own copy of the report's value: the window may read the report
    // again (changed on disk) while the preview is open.
    PrintPreview(PrintSettings& settings, OpenReport report, PageRange range,
        CompensationWidth width, QWidget* parent = nullptr);
    ~PrintPreview() override;

    SheetView* sheetView() const { return view_; }
    const SheetPlan* plan() const { return plan_.get(); }
    // "Sheet n of N".
    QString sheetText() const;
    // Shows the first sheet of a page as soon as that page is counted (the page on display when
    // the preview opens; the page at the top when the sheets are laid out anew).
    void showPage(int page);
    // True while Fit Page to Sheet is still measuring the pages.
    bool isMeasuring() const { return measuring_.running(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Lays the sheets out anew after a change of orientation or fit.
    void rebuild();
    // A plan of the range in this layout, counting.
    std::unique_ptr<SheetPlan> makePlan(const PageLayout& layout);
    // The layout of the print settings, fitted to the pages measured so far with fit on.
    PageLayout layoutInForce() const;
    // Measures the pages for Fit Page to Sheet in the background.
    void startMeasuring();
    // The pages up to `through` measured, all of them with `all`.
    void pagesMeasured(TextExtent extent, int through, bool all);
    // Takes in the sheets counted.
    void sheetsCounted();
    // Puts the plan laid out anew in place of the one shown once it has counted the page at the
    // top of the view.
    void takeNextPlanWhenReady();
    void updateSheetText();
    // Shows the page asked for by showPage once it is counted.
    void showPendingPage();
    // The sheet box: a number and Enter show that sheet; anything else puts the number back.
    void sheetNumberEntered();

    PrintSettings& settings_;
    const OpenReport report_;
    const PageRange range_;
    const CompensationWidth width_;
    // The plan on screen, and one laid out for a wider line or a longer page found since.
    std::unique_ptr<SheetPlan> plan_;
    std::unique_ptr<SheetPlan> nextPlan_;
    // What the fit measuring has found: the extent of the pages up to measuredThrough_, all of
    // the range's once measuredAll_, or why it could not read them.
    TextExtent measured_;
    int measuredThrough_ = 0;
    bool measuredAll_ = false;
    QString measureError_;

    SheetView* view_ = nullptr;
    QLabel* sheetLabel_ = nullptr;
    QLineEdit* sheetNumber_ = nullptr;
    int pendingPage_ = 0;
    QAction* landscape_ = nullptr;
    QAction* fit_ = nullptr;
    // Last: it ends the measuring before the members it reports to go.
    BackgroundTask measuring_ { this, QStringLiteral("FitMeasuring") };
};

} // namespace pimlai
