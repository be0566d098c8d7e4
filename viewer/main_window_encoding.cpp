/*
 * Lets the user pick the encoding a report is read in and shows the one in use. The checked menu
 * action is the only record of the choice: encodingChoice() reads it back, and resolveEncoding()
 * combines it with the report's path into report_.inUse and the status label. setEncodingChoice()
 * then shows the page again if the result differs. createEncodingMenu() has to run first, as the
 * other methods use the action group and label it makes.
 */
#include "main_window.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "report/io_error.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <algorithm>

using namespace pimlai;

namespace {

constexpr EncodingChoice kChoices[] = { EncodingChoice::Automatic, EncodingChoice::Cp874,
    EncodingChoice::Utf8, EncodingChoice::Utf16 };

// The captions of encodingChoiceCaption and encodingCaption, written out so they can be
// translated.
QString choiceCaption(EncodingChoice choice)
{
    switch (choice) {
    case EncodingChoice::Cp874:
        return TfmMain::tr("Thai (TIS-620 / Windows-874)");
    case EncodingChoice::Utf8:
        return TfmMain::tr("Unicode (UTF-8)");
    case EncodingChoice::Utf16:
        return TfmMain::tr("Unicode (UTF-16)");
    case EncodingChoice::Automatic:
        break;
    }
    return TfmMain::tr("Automatic");
}

// Tests utf16 first, so the encoding field counts only for other reports. Automatic is never the
// answer: the label names what was settled on, not what was asked for.
QString encodingCaptionText(const EncodingInUse& inUse)
{
    if (inUse.utf16)
        return choiceCaption(EncodingChoice::Utf16);
    return choiceCaption(
        inUse.encoding == ReportEncoding::Utf8 ? EncodingChoice::Utf8 : EncodingChoice::Cp874);
}

QString choiceObjectName(EncodingChoice choice)
{
    switch (choice) {
    case EncodingChoice::Cp874:
        return QStringLiteral("EncodingThai1");
    case EncodingChoice::Utf8:
        return QStringLiteral("EncodingUtf81");
    case EncodingChoice::Utf16:
        return QStringLiteral("EncodingUtf161");
    case EncodingChoice::Automatic:
        break;
    }
    return QStringLiteral("EncodingAutomatic1");
}

} // namespace

void TfmMain::createEncodingMenu(QMenu* view)
{
    encoding_ = new QActionGroup(this);
    encoding_->setExclusive(true);
    QMenu* menu = view->addMenu(tr("&Encoding"));
    menu->setObjectName(QStringLiteral("Encoding1"));
    for (const EncodingChoice choice : kChoices) {
        auto* action = new QAction(choiceCaption(choice), this);
        action->setObjectName(choiceObjectName(choice));
        action->setCheckable(true);
        // The choice travels as an int in the action's data; encodingChoice() and
        // checkEncodingChoice() cast it back.
        action->setData(static_cast<int>(choice));
        action->setChecked(choice == kEncodingChoiceDefault);
        // triggered, unlike toggled, is not emitted by setChecked(), so checkEncodingChoice() can
        // move the mark without reading the report again.
        connect(action, &QAction::triggered, this,
            [this, choice] { runGuarded([this, choice] { setEncodingChoice(choice); }); });
        encoding_->addAction(action);
        menu->addAction(action);
    }

    // The encoding in use stays in sight beside the command's status, which it must not replace.
    encodingStatus_ = new QLabel(statusBar());
    encodingStatus_->setObjectName(QStringLiteral("EncodingStatus"));
    encodingStatus_->setToolTip(tr("The encoding the report is read in (View > Encoding)"));
    encodingStatus_->setAccessibleName(tr("Encoding"));
    statusBar()->addPermanentWidget(encodingStatus_);
}

EncodingChoice TfmMain::encodingChoice() const
{
    if (const QAction* checked = encoding_->checkedAction())
        return static_cast<EncodingChoice>(checked->data().toInt());
    return kEncodingChoiceDefault;
}

void TfmMain::checkEncodingChoice(EncodingChoice choice)
{
    for (QAction* action : encoding_->actions())
        action->setChecked(static_cast<EncodingChoice>(action->data().toInt()) == choice);
}

// An empty path means no readable report: loadReport() passes one when its scan fails. If
// reportEncoding() throws, the assignment never happens and both the encoding in use and the label
// keep their old values.
void TfmMain::resolveEncoding(const std::string& path)
{
    if (path.empty()) {
        report_.inUse = {};
        encodingStatus_->clear();
        return;
    }
    report_.inUse = reportEncoding(path, encodingChoice());
    encodingStatus_->setText(encodingCaptionText(report_.inUse));
}

void TfmMain::setEncodingChoice(EncodingChoice choice)
{
    // Marked before the early return, so a choice made with no page shown still holds for the next
    // report. resolveEncoding() also reads the choice from this mark.
    checkEncodingChoice(choice);
    const int page = pageOnDisplay();
    if (!report_.isOpen() || page == 0)
        return;
    try {
        // Copied now, because resolveEncoding() overwrites report_.inUse.
        const EncodingInUse before = report_.inUse;
        resolveEncoding(report_.path);
        if (report_.inUse.utf16 != before.utf16) {
            // Other bytes are read now, a UTF-16 report's copy or the report itself: its pages
            // lie elsewhere in them.
            if (ScanPageBreak(reportFileName()))
                showPage(std::min(page, report_.index.PageCount()));
        } else if (report_.inUse != before) {
            // The same bytes are read, only decoded differently, so the page index still holds and
            // no new scan is needed. When nothing changed, the page is not redrawn.
            showPage(page);
        }
    } catch (const IoError&) {
        setStatusText(tr("Read error"));
        dialogs().information(this, tr("Error: InOutError!"));
    }
}
