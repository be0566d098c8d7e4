#include "main_window.h"

#include "about_window.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "platform/str_to_int.h"
#include "report/cp874.h"
#include "report/io_error.h"
#include "report/page_reader.h"
#include "report_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

using namespace pimlai;

namespace {

const QString kOpenFilter = QStringLiteral("Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*");

std::string localPath(const QString& fileName)
{
    return nativeName(fileName);
}

QString displayPageText(long long page)
{
    return QStringLiteral("Display page ") + QString::number(page);
}

} // namespace

void TfmMain::Open1Click()
{
    if (const std::optional<QString> chosen = dialogs().getOpenFileName(this, kOpenFilter))
        loadReport(*chosen);
    // Even a cancelled dialog enables the report commands; Next and Previous then report that
    // there is nothing to read.
    setReportCommandsEnabled(true);
}

bool TfmMain::loadReport(const QString& fileName)
{
    reportFileName_ = fileName;
    const bool scanned = ScanPageBreak(fileName);
    ReportFile file(localPath(fileName));
    view_->clear();
    dspPage(file, 1);
    setStatusText(displayPageText(1));
    currentPage_->setText(QStringLiteral("1"));
    setReportCommandsEnabled(true);
    return scanned;
}

bool TfmMain::ScanPageBreak(const QString& fileName)
{
    try {
        index_ = scanPageBreaks(localPath(fileName));
    } catch (const IoError&) {
        dialogs().information(this, QStringLiteral("InOutError!"));
        return false;
    }
    maxPage_->setText(QString::number(index_.PageCount()));
    return true;
}

void TfmMain::dspPage(ReportFile& file, int page)
{
    if (page > 1) {
        file.seek(index_.pageOffset(page));
        currentPage_->setText(QString::number(page));
    } else {
        file.seek(0);
    }
    const CompensationWidth width = compensationWidth();
    // Nothing has been read before the page; the value only matters for a page that starts at
    // the very end of the file, which then shows as one empty line.
    unsigned char lastByte = 0;
    std::u16string text;
    bool anyLine = false;
    for (;;) {
        const std::string line = ReadPageLine(file, lastByte);
        // The empty line between a page's last line end and its form feed is not shown.
        if (lastByte == kFormFeed && line.empty())
            break;
        if (anyLine)
            text += u'\n';
        text += decodeCp874(compensate(line, width));
        anyLine = true;
        if (pageEnded(file, lastByte))
            break;
    }
    if (anyLine)
        view_->appendText(QString::fromStdU16String(text));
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
    try {
        ReportFile file(localPath(reportFileName_));
        const long long page = static_cast<long long>(strToInt(currentPage_->text())) + step;
        if (step > 0 && page > index_.PageCount()) {
            setStatusText(QStringLiteral("End of file encounter"));
            return;
        }
        if (step < 0 && page < 1) {
            setStatusText(QStringLiteral("Begin of file encounter"));
            return;
        }
        view_->clear();
        dspPage(file, static_cast<int>(page));
        setStatusText(displayPageText(page));
        currentPage_->setText(QString::number(page));
    } catch (const IoError&) {
        setStatusText(QStringLiteral("Read error"));
        dialogs().information(this, QStringLiteral("Error: InOutError!"));
    }
}

void TfmMain::Close1Click()
{
    view_->clear();
    setReportCommandsEnabled(false);
    currentPage_->setText(QStringLiteral("0"));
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
}

void TfmMain::OneSpace1Click()
{
    oneSpace1_->setChecked(true);
}

void TfmMain::TwoSpaces1Click()
{
    twoSpaces1_->setChecked(true);
}

void TfmMain::ThreeSpaces1Click()
{
    threeSpaces1_->setChecked(true);
}
