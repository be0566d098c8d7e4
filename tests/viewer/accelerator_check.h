#pragma once

#include "tests/support/accelerators.h"
#include "viewer/main_window.h"

#include "platform/font_dialog.h"
#include "platform/go_to_page_dialog.h"
#include "platform/save_report_dialog.h"

#include <QFont>
#include <QMenuBar>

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
    return clashes;
}
