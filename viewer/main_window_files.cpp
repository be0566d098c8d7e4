/*
 * Looks after the window title, the recent files menu and reports dropped on the window. Recent
 * and dropped files both open through loadReport(), which calls rememberReport() after a
 * successful scan to store the name and rebuild the menu. The page last shown is stored by
 * rememberPageShown(), which has to run before another report takes over report_ and pageShown_.
 */
#include "main_window.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "recent_files.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

using namespace pimlai;

namespace {

// The macro only marks the text for translation; tr(kProgramTitle) looks it up at run time.
constexpr char kProgramTitle[] = QT_TRANSLATE_NOOP("TfmMain", "PIMLAI - Thai Text Print Manager");

// Keeps the order of the drop and skips URLs that are not local files, so the first entry is the
// first file that can be opened.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

void TfmMain::setReportTitle(bool reportShown)
{
    if (reportShown && !!report_.isOpen())
        setWindowTitle(displayName(QFileInfo(reportFileName()).fileName()) + QStringLiteral(" - ")
            + tr(kProgramTitle));
    else
        setWindowTitle(tr(kProgramTitle));
}

void TfmMain::createRecentFilesMenu(QMenu* file)
{
    recentFiles1_ = file->addMenu(tr("&Recent Files"));
    recentFiles1_->setObjectName(QStringLiteral("RecentFiles1"));
    fillRecentFilesMenu();
}

void TfmMain::fillRecentFilesMenu()
{
    recentFiles1_->clear();
    const QStringList files = RecentFiles::files();
    int number = 0;
    for (const QString& fileName : files) {
        QString text = QStringLiteral("&%1 ").arg(++number);
        // A single ampersand would be taken as a shortcut mark: "R&D.TXT" in third place becomes
        // "&3 R&&D.TXT" and reads "3 R&D.TXT".
        text += displayName(fileName).replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = recentFiles1_->addAction(text);
        action->setData(fileName);
        connect(action, &QAction::triggered, this,
            [this, fileName] { runGuarded([this, fileName] { openRecentFile(fileName); }); });
    }
    recentFiles1_->menuAction()->setEnabled(!files.isEmpty());
}

void TfmMain::rememberReport(const QString& fileName)
{
    RecentFiles::add(fileName);
    fillRecentFilesMenu();
}

// Close1Click() sets the page to 0, which is not a page to come back to, so the stored one is left
// alone.
void TfmMain::rememberPageShown()
{
    if (report_.isOpen() && pageShown_ && *pageShown_ >= 1)
        RecentFiles::setLastPage(reportFileName(), *pageShown_);
}

void TfmMain::openRecentFile(const QString& fileName)
{
    // By the name's own bytes: QFileInfo would look for its UTF-8 reading instead.
    struct stat st { };
    if (::stat(nativeName(fileName).c_str(), &st) != 0) {
        RecentFiles::remove(fileName);
        fillRecentFilesMenu();
        dialogs().information(this,
            tr("The report \"%1\" is no longer there; it has been removed from the "
               "recent files.")
                .arg(displayName(fileName)));
        return;
    }
    // Read before the report on display is left: that may be this one, at another page.
    rememberPageShown();
    const int page = RecentFiles::lastPage(fileName);
    // loadReport() already shows page 1, so only a later page needs a jump. If page 40 was stored
    // and the report now has 25, it stays on page 1.
    if (loadReport(fileName) && page > 1 && page <= report_.index.PageCount())
        goToPage(page);
}

// Without acceptance here Qt delivers no drop, so dropEvent() would not be called.
void TfmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    runGuarded([this, &files] {
        loadReport(files.first());
        if (files.size() > 1) {
            const qsizetype others = files.size() - 1;
            // Added after loading, since loadReport() sets its own status text, which this
            // extends: three files dropped give "2 other dropped files were ignored".
            setStatusText(statusText()
                + (others == 1 ? tr("; 1 other dropped file was ignored")
                               : tr("; %1 other dropped files were ignored").arg(others)));
        }
    });
}
