#pragma once

#include "report/report_file.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

namespace pimlai {

// Tells when the report on display is no longer the file that was scanned: rewritten in place,
// grown, replaced by a rename, or gone. The file and its folder are both watched, since a report
// replaced by a rename or written anew leaves the file's own watch behind.
class ReportWatch : public QObject {
    Q_OBJECT
public:
    explicit ReportWatch(QObject* parent = nullptr);

    enum class State { Same, Changed, Gone };

    // Watches the named report from now on; `scanned` is its identity as it was scanned.
    void watch(const QString& path, const FileIdentity& scanned);
    void stop();
    bool watching() const { return !path_.isEmpty(); }
    // Compares the file the name stands for now with the one scanned.
    State state() const;

signals:
    // The file changed or went since it was scanned; emitted once a burst of writes has settled
    // a little, so that a report being written is not scanned at every block.
    void changed(State state);

private:
    void rewatch();
    void check();

    QFileSystemWatcher* watcher_;
    QTimer settle_;
    QString path_;
    FileIdentity scanned_;
};

} // namespace pimlai
