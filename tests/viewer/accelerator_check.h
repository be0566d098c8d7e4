#pragma once

#include "tests/support/accelerators.h"
#include "tests/support/fake_dialogs.h"
#include "viewer/main_window.h"

#include "platform/font_dialog.h"
#include "platform/go_to_page_dialog.h"
#include "platform/save_report_dialog.h"

#include <QFont>
#include <QMenuBar>
#include <QPushButton>

// Every letter taken twice in one menu of the window or in one of the program's own dialogs.
inline QStringList programAcceleratorClashes(const TfmMain& window, const QString& proposedName)
{
    QStringList clashes = menuAcceleratorClashes(window.menuBar());
    pimlai::GoToPageDialog goToPage(2, 9);
    pimlai::FontDialog font(QFont(QStringLiteral("Tlwg Typo"), 10));
    pimlai::SaveReportDialog save(pimlai::SaveDialogRequest { proposedName, 3 });
    for (QWidget* dialog : std::initializer_list<QWidget*> { &goToPage, &font, &save }) {
        dialog->show();
        clashes << dialogAcceleratorClashes(dialog);
        dialog->hide();
    }
    // Export to Spreadsheet and the Save Profile and Carry Line dialogs it opens, as the program
    // opens them on the report the window has open.
    auto* fake = dynamic_cast<FakeDialogs*>(&pimlai::dialogs());
    if (!fake)
        return clashes << QStringLiteral("the dialogs are not the test's");
    const std::function<int(QDialog&)> previous = fake->execAnswer;
    QStringList opened;
    fake->execAnswer = [&](QDialog& dialog) {
        opened << dialog.objectName();
        clashes << dialogAcceleratorClashes(&dialog);
        for (const char* opens : { "SaveProfile", "CarryLine" }) {
            if (auto* button = dialog.findChild<QPushButton*>(QLatin1String(opens)))
                button->click();
        }
        return int(QDialog::Rejected);
    };
    const_cast<TfmMain&>(window).findChild<QAction*>(QStringLiteral("Export1"))->trigger();
    fake->execAnswer = previous;
    const QStringList expected { QStringLiteral("ExportDialog"),
        QStringLiteral("SaveProfileDialog"), QStringLiteral("CarryDialog") };
    if (opened != expected)
        clashes << QStringLiteral("Export to Spreadsheet opened: ") + opened.join(QLatin1Char(','));
    return clashes;
}
