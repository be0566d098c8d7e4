#pragma once

#include "printing/print_job.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/page_index.h"

#include <QAbstractScrollArea>
#include <QDialog>

#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;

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
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    PrintPreview(PrintSettings& settings, std::string reportFileName, const PageIndex& index,
        PageRange range, CompensationWidth width, const EncodingInUse& inUse,
        QWidget* parent = nullptr);
    ~PrintPreview() override;

    SheetView* sheetView() const { return view_; }
    const SheetPlan* plan() const { return plan_.get(); }
    // "Sheet n of N".
    QString sheetText() const;
    // Shows the first sheet of a page as soon as that page is counted (the page on display when
    // the preview opens; the page at the top when the sheets are laid out anew).
    void showPage(int page);

private:
    // Lays the sheets out anew after a change of orientation or fit.
    void rebuild();
    void updateSheetText();
    // Shows the page asked for by showPage once it is counted.
    void showPendingPage();
    // The sheet box: a number and Enter show that sheet; anything else puts the number back.
    void sheetNumberEntered();

    PrintSettings& settings_;
    const std::string reportFileName_;
    const PageIndex& index_;
    const PageRange range_;
    const CompensationWidth width_;
    const EncodingInUse inUse_;
    std::unique_ptr<SheetPlan> plan_;

    SheetView* view_ = nullptr;
    QLabel* sheetLabel_ = nullptr;
    QLineEdit* sheetNumber_ = nullptr;
    int pendingPage_ = 0;
    QAction* landscape_ = nullptr;
    QAction* fit_ = nullptr;
    QTimer* counting_ = nullptr;
};

} // namespace pimlai
