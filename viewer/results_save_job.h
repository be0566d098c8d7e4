#pragma once

#include "find_all_worker.h"
#include "platform/background_task.h"
#include "platform/dialogs.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pimlai {

// Find All's results saved to a file the user named.
struct ResultsSaveRequest {
    // A copy of the list: a new search may empty the panel's while they are written.
    std::shared_ptr<const std::vector<FoundRow>> rows;
    // The file, as bytes for the file system and as shown.
    std::string target;
    QString label;
    SaveFormat format = SaveFormat::Xlsx;
};

struct ResultsSaveOutcome {
    // Empty when the file was written; otherwise why it was not.
    QString failure;
    bool cancelled = false;
};

// Writes the results on a background task through the same whole-or-nothing output as every
// other file (see PrintSpool): a failure or Stop leaves the old file as it was and no new one.
// Tells how many rows are written, now and then, and once how it ended.
class ResultsSaveJob : public QObject {
    Q_OBJECT
public:
    explicit ResultsSaveJob(QObject* parent = nullptr);

    void start(ResultsSaveRequest request);
    // Stops the saving; finished() tells it was cancelled.
    void cancel();
    bool running() const { return running_; }

signals:
    void rowsWritten(std::size_t rows, std::size_t total);
    void finished(const pimlai::ResultsSaveOutcome& outcome);

private:
    BackgroundTask task_ { this, QStringLiteral("SaveResults") };
    bool running_ = false;
    std::shared_ptr<ResultsSaveOutcome> outcome_;
};

// Writes the results on the calling thread; stop is asked on every row and write.
ResultsSaveOutcome saveResults(const ResultsSaveRequest& request, const std::function<bool()>& stop,
    const std::function<void(std::size_t rows)>& rowsWritten = {});

} // namespace pimlai
