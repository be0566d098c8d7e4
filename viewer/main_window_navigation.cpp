#include "main_window.h"

#include "about_window.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/str_to_int.h"
#include "report/io_error.h"
#include "report_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

using namespace pimlai;

namespace {

constexpr char kOpenFilter[]
    = QT_TRANSLATE_NOOP("TfmMain", "Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*");

QString displayPageText(long long page)
{
    return TfmMain::tr("Display page ") + QString::number(page);
}

} // namespace

void TfmMain::Open1Click()
{
    cancelFind();
    const QString folder
        = !report_.isOpen() ? QString() : QFileInfo(reportFileName()).absolutePath();
    if (const std::optional<QString> chosen
        = dialogs().getOpenFileName(this, tr(kOpenFilter), folder))
        loadReport(*chosen);
    // Even a cancelled dialog enables the report commands; Next and Previous then report that
    // there is nothing to read.
    setReportCommandsEnabled(true);
}

bool TfmMain::loadReport(const QString& fileName)
{
    rememberPageShown();
    forgetFindResults();
    report_.path = nativeName(fileName);
    const bool scanned = ScanPageBreak(fileName);
    if (!scanned)
        resolveEncoding({});
    // Opened before the page on display goes: a report that cannot be read leaves it in sight.
    const auto file = std::make_shared<ReportFile>(report_.path);
    view_->clear();
    dspPage(file, 1);
    setStatusText(displayPageText(1));
    setPageShown(1);
    setReportCommandsEnabled(true);
    setReportTitle(true);
    if (scanned)
        rememberReport(fileName);
    return scanned;
}

bool TfmMain::ScanPageBreak(const QString& fileName)
{
    try {
        // First, as it says which bytes are read: a UTF-16 report's pages are found in its copy.
        const std::string path = nativeName(fileName);
        resolveEncoding(path);
        // Taken before the scan, so that a change during it is seen as one afterwards.
        const FileIdentity identity = fileIdentity(path);
        report_.index = scanPageBreaks(path);
        watchScannedReport(fileName, identity);
    } catch (const IoError&) {
        watchScannedReport(QString(), {});
        dialogs().information(this, tr("InOutError!"));
        return false;
    }
    maxPage_->setText(QString::number(report_.index.PageCount()));
    return true;
}

void TfmMain::dspPage(const std::shared_ptr<ReportFile>& file, int page)
{
    // Page 1 of a UTF-8 report starts past its byte order mark, which is never shown.
    ByteOffset start = static_cast<ByteOffset>(report_.inUse.byteOrderMarkSize);
    if (page > 1) {
        start = report_.index.pageOffset(page);
        setPageShown(page);
    }
    // The view reads the lines it shows from the report itself, as they come into sight.
    view_->appendPage(file, start, compensationWidth(), report_.inUse.encoding);
    showCaretPosition();
}

void TfmMain::NextButtonClick()
{
    turnPage(1);
}

void TfmMain::PrevButtonClick()
{
    turnPage(-1);
}

void TfmMain::turnPage(int step)
{
    if (refreshIfChanged())
        return;
    try {
        const auto file = std::make_shared<ReportFile>(report_.path);
        const long long page = static_cast<long long>(pageShownNumber()) + step;
        if (step > 0 && page > report_.index.PageCount()) {
            setStatusText(tr("End of file encounter"));
            return;
        }
        if (step < 0 && page < 1) {
            setStatusText(tr("Begin of file encounter"));
            return;
        }
        showPage(file, static_cast<int>(page));
    } catch (const IoError&) {
        setStatusText(tr("Read error"));
        dialogs().information(this, tr("Error: InOutError!"));
    }
}

void TfmMain::showPage(const std::shared_ptr<ReportFile>& file, int page)
{
    cancelFind();
    view_->clear();
    dspPage(file, page);
    setStatusText(displayPageText(page));
    setPageShown(page);
    setReportTitle(true);
}

void TfmMain::goToPage(int page)
{
    try {
        showPage(std::make_shared<ReportFile>(report_.path), page);
    } catch (const IoError&) {
        setStatusText(tr("Read error"));
        dialogs().information(this, tr("Error: InOutError!"));
    }
}

void TfmMain::Close1Click()
{
    rememberPageShown();
    forgetFindResults();
    stopReportRescan();
    view_->clear();
    setReportCommandsEnabled(false);
    setPageShown(0);
    encodingStatus_->clear();
    setReportTitle(false);
    caretStatus_->clear();
}

void TfmMain::Exit1Click()
{
    QCoreApplication::quit();
}

void TfmMain::setAboutWindow(QWidget* about)
{
    about_ = about;
}

void TfmMain::About1Click()
{
    if (!about_)
        about_ = new TfmAbout(this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void TfmMain::None1Click()
{
    none1_->setChecked(true);
    showPageOnDisplayAgain();
}

void TfmMain::OneSpace1Click()
{
    oneSpace1_->setChecked(true);
    showPageOnDisplayAgain();
}

void TfmMain::TwoSpaces1Click()
{
    twoSpaces1_->setChecked(true);
    showPageOnDisplayAgain();
}

void TfmMain::ThreeSpaces1Click()
{
    threeSpaces1_->setChecked(true);
    showPageOnDisplayAgain();
}
