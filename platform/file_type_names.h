#pragma once

#include <QFileIconProvider>

namespace pimlai {

// The Type column of the program's file dialogs. Qt takes it from the system's MIME database,
// whose descriptions are missing in some languages (shared-mime-info has no Thai): where the
// program has its own words for the kinds of file in the user's language, a text document, a
// PDF document and any other file by its extension ("OUT file") are named with them; otherwise
// the system's description stays.
class FileTypeNames final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

// The one the program's file dialogs share. It lives as long as the program: a dialog's file
// list may still ask it while the dialog is being destroyed.
FileTypeNames& fileTypeNames();

} // namespace pimlai
