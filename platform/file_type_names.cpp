#include "file_type_names.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <optional>

namespace pimlai {

namespace {

// The program's words for `text` in the user's language, or nothing when it has none there.
std::optional<QString> ownWords(const char* text)
{
    const QString translated = QCoreApplication::translate("FileTypeNames", text);
    if (translated == QLatin1String(text))
        return std::nullopt;
    return translated;
}

} // namespace

QString FileTypeNames::type(const QFileInfo& info) const
{
    // Folders, drives and links are named by Qt's own texts, which the program carries.
    if (info.isDir() || info.isSymLink())
        return QFileIconProvider::type(info);
    // Called from the file list's own thread, as Qt's is: QMimeDatabase and translate() are
    // safe there.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info);
    std::optional<QString> own;
    if (mime.inherits(QStringLiteral("application/pdf")))
        own = ownWords(QT_TRANSLATE_NOOP("FileTypeNames", "PDF document"));
    else if (mime.inherits(QStringLiteral("text/plain")))
        own = ownWords(QT_TRANSLATE_NOOP("FileTypeNames", "Text document"));
    else if (!info.suffix().isEmpty()) {
        // The extension in capitals, as in "OUT file".
        own = ownWords(QT_TRANSLATE_NOOP("FileTypeNames", "%1 file"));
        if (own)
            own = own->arg(info.suffix().toUpper());
    } else
        own = ownWords(QT_TRANSLATE_NOOP("FileTypeNames", "File"));
    return own ? *own : QFileIconProvider::type(info);
}

FileTypeNames& fileTypeNames()
{
    // Never destroyed, for the reason given in the header.
    static FileTypeNames* const names = new FileTypeNames;
    return *names;
}

} // namespace pimlai
