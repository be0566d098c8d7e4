#pragma once

#include "export/report_mining.h"
#include "export_setup.h"
#include "platform/background_task.h"
#include "platform/dialogs.h"
#include "report/open_report.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pimlai {

// One export to a file, as the dialog asks for it.
struct ExportRequest {
    std::shared_ptr<const OpenReport> report;
    MiningSource source;
    ExportSetup setup;
    // The file, as bytes for the file system and as shown; its format; the sheets' name.
    std::string target;
    QString label;
    SaveFormat format = SaveFormat::Xlsx;
    std::string sheetName;
};

struct ExportOutcome {
    MiningResult result;
    // Empty when the file was written; otherwise why it was not.
    QString failure;
    // Set, with failure, when a pattern reached one of PCRE2's limits.
    std::optional<MiningPatternLimit> patternLimit;
    bool cancelled = false;
};

// Writes an export on a background task: the rows go into a file beside the target that takes
// its place only once complete (see PrintSpool), so a failure or Cancel leaves the old file as it
// was and no new one. Tells the page it is on and, once, how it ended.
class ExportJob : public QObject {
    Q_OBJECT
public:
    explicit ExportJob(QObject* parent = nullptr);

    void start(ExportRequest request);
    // Stops the export; finished() tells it was cancelled.
    void cancel();
    bool running() const { return running_; }

signals:
    void pageReached(int page);
    void finished(const pimlai::ExportOutcome& outcome);

private:
    BackgroundTask task_ { this, QStringLiteral("Export") };
    bool running_ = false;
    // What the work running came to, read once its thread is joined.
    std::shared_ptr<ExportOutcome> outcome_;
};

// Writes the export on the calling thread; stop is asked on every line and write.
ExportOutcome runExport(const ExportRequest& request, const std::function<bool()>& stop,
    const std::function<void(int page)>& pageStarted = {});

} // namespace pimlai
