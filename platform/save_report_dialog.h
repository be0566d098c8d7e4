#pragma once

#include "dialogs.h"

#include <QFileDialog>

class QRadioButton;
class QSpinBox;

namespace pimlai {

// Qt's file dialog (its own widgets, so a row can be added) with the file types asked for (those
// of Save As, text and PDF, unless told otherwise) and a row for the pages: all, the page on
// display, or from one page to another. The file type chosen decides the format; a name without
// an extension gets the type's.
class SaveReportDialog : public QFileDialog {
    Q_OBJECT
public:
    SaveReportDialog(const SaveDialogRequest& request, QWidget* parent = nullptr);

    SaveDialogResult answer() const;

private:
    SaveFormat formatOf(const QString& filter) const;
    QString withSuffix(const QString& name, const QString& filter) const;

    std::vector<SaveFormat> formats_;
    QRadioButton* all_;
    QRadioButton* current_;
    QRadioButton* range_;
    QSpinBox* from_;
    QSpinBox* to_;
};

} // namespace pimlai
