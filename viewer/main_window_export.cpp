#include "main_window.h"

#include "export_dialog.h"
#include "platform/dialogs.h"
#include "report_view.h"

#include <QLabel>

using namespace pimlai;

namespace {

// The report as the window has it open: all the dialog takes from the window.
ExportDialogInput exportInput(TfmMain& window, int page)
{
    ExportDialogInput input;
    input.report = window.openReport();
    input.width = window.compensationWidth();
    input.page = page;
    input.font = window.reportView().font();
    return input;
}

} // namespace

void TfmMain::Export1Click()
{
    if (!openReport().isOpen() || openReport().pageCount() < 1) {
        dialogs().information(this, tr("There is no report to export."));
        return;
    }
    if (refreshIfChanged())
        return;
    ExportDialog dialog(exportInput(*this, pageOnDisplay()), this);
    connect(&dialog, &ExportDialog::exportEnded, this,
        [this](const QString& text) { setStatusText(text); });
    dialogs().exec(dialog);
}

void TfmMain::showCaretPosition()
{
    // People find the ranges of a profile's columns= here by hand.
    if (!report_.isOpen())
        return;
    const ReportView::Position caret = view_->caret();
    caretStatus_->setText(
        tr("Line %1, Column %2").arg(caret.line + 1).arg(view_->displayColumn(caret)));
}
