/*
 * Turns the chosen pages of a report into a CSV or XLSX sheet. runExport settles everything that
 * can be refused first (the profile, the pages, the plan of columns and rows), then opens the
 * output, has mineReport feed rows to a SheetWriter, and commits before it tells of spills, totals
 * and bad cells. A file is built in a PrintSpool, which an interrupt or an empty result discards;
 * standard output gets its bytes as the writer hands them over. Helpers report failure by
 * throwing, and exportCommand turns those failures into one message and an exit code.
 */
#include "export_command.h"

#include "export/export_profile.h"
#include "export/report_mining.h"
#include "export/sheet_writer.h"
#include "platform/native_name.h"
#include "platform/output_target.h"
#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "platform/settings_file.h"
#include "report/column_guess.h"
#include "report/compiled_pattern.h"
#include "report/io_error.h"
#include "tools/interruption.h"
#include "tools/print_command.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace pimlai {

namespace {

// A usage mistake found once the export has begun (a bad profile, a range past the lines).
struct UsageFailure {
    // Complete and translated already. exportCommand prints it and returns kExitUsage, while
    // findFittingProfile catches it and goes on to the next profile.
    QString message;
};
// A failure to report as it is.
struct Failure {
    QString message;
};
// Ctrl+C while writing to standard output.
struct Stopped { };

// libxlsxwriter writes its own lines about a failure to stdio's stderr ("[ERROR] ... creating
// xlsx file '/proc/self/fd/5'"), naming the file it was given rather than the user's; the
// failure is told in one line of ours instead. stdio's stderr is a variable in the GNU C library;
// the program's own messages go to the descriptor itself.
class QuietLibraryMessages {
public:
    // When /dev/null cannot be opened, quiet_ is null and stderr is left as it was: the export
    // goes on, only with the library's lines showing.
    QuietLibraryMessages()
        : quiet_(std::fopen("/dev/null", "w"))
        , saved_(stderr)
    {
        if (quiet_)
            stderr = quiet_;
    }
    ~QuietLibraryMessages()
    {
        // Put back before the stream is closed, so that stderr never points to a closed FILE.
        stderr = saved_;
        if (quiet_)
            std::fclose(quiet_);
    }
    // A copy would close quiet_ a second time.
    QuietLibraryMessages(const QuietLibraryMessages&) = delete;
    QuietLibraryMessages& operator=(const QuietLibraryMessages&) = delete;

private:
    std::FILE* quiet_;
    std::FILE* saved_;
};

// For bytes that come from the system, such as file names and error reasons, which are in the
// locale's encoding. Text out of a profile goes through QString::fromStdString instead, which
// reads UTF-8.
QString fromNative(const std::string& text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Turns bad content and an unreadable file alike into UsageFailure, so that callers have one type
// to catch. An IoError let through from here would reach exportCommand, which words an IoError as
// a failure of the report or of the output.
ExportProfile loadProfile(const QString& file)
{
    try {
        return readExportProfile(nativeName(file));
    } catch (const ProfileError& error) {
        throw UsageFailure {
            QCoreApplication::translate("ExportCommand", "Bad profile \"%1\": %2: %3.")
                .arg(escapedName(file), escapedName(QString::fromStdString(error.key())),
                    QString::fromStdString(error.why()))
        };
    } catch (const IoError& error) {
        throw UsageFailure { QCoreApplication::translate(
            "ExportCommand", "--profile: cannot read \"%1\": %2.")
                                 .arg(escapedName(file), fromNative(error.reason())) };
    }
}

// A path (with a slash or ending in .ini) as it is, a name as a saved profile.
QString profilePath(const QString& profile)
{
    // "sales" becomes sales.ini in the profile folder, while "sales.ini" is a path from the
    // current folder and "./sales" is a path without any ending added.
    if (profile.contains(QLatin1Char('/')) || profile.endsWith(QLatin1String(".ini")))
        return profile;
    return exportProfileFolder() + QLatin1Char('/') + profile + QStringLiteral(".ini");
}

// The first saved profile, by name, whose match= fits one of the first lines of page 1. A
// profile that cannot be read or is bad is named on standard error and passed over.
std::optional<ExportProfile> findFittingProfile(const ChosenPages& pages, CompensationWidth width)
{
    ReportFile file(pages.path);
    // The lines are read with the encoding and width in force before any saved profile is applied,
    // so a profile's own compensation or encoding plays no part in whether it fits.
    const MiningSource source { pages.inUse, width, { 1, 1 } };
    const std::vector<std::string> lines
        = firstRepairedLines(file, pages.index, source, kProfileMatchLines);
    // Devices and FIFOs are listed too, so that they are named rather than passed over unseen.
    const QStringList names
        = QDir(exportProfileFolder())
              .entryList({ QStringLiteral("*.ini") }, QDir::Files | QDir::System, QDir::Name);
    for (const QString& name : names) {
        try {
            // Only UsageFailure is caught around this, so a match= pattern that runs into its
            // limit ends the export instead of passing to the next profile.
            ExportProfile profile = loadProfile(exportProfileFolder() + QLatin1Char('/') + name);
            if (profileFits(profile, lines))
                return profile;
        } catch (const UsageFailure& failure) {
            reportError(QCoreApplication::translate("ExportCommand", "%1 It is passed over.")
                            .arg(failure.message));
        }
    }
    return std::nullopt;
}

// The profile's settings where the command line gave none.
void applyProfile(const ExportProfile& profile, PrintOptions& options)
{
    ExportOptions& out = options.exportOptions;
    const QString file = fromNative(profile.file);
    if (!out.columns && profile.columns)
        out.columns = QString::fromStdString(*profile.columns);
    if (!out.records && profile.records)
        out.records = QString::fromStdString(*profile.records);
    // A profile that has the setting but leaves it empty asks for the check with the default
    // pattern; one without the setting asks for no check.
    if (!out.checkTotals && profile.checkTotals)
        out.checkTotals = profile.checkTotals->empty()
            ? QString::fromUtf8(kDefaultTotalsPattern)
            : QString::fromStdString(*profile.checkTotals);
    QStringList carried;
    // With "page" and "branch" in the profile and "page=X" on the command line, the profile's page
    // is dropped and the result is branch, then page=X. Without this, makePlan would refuse the
    // name as given twice.
    for (const auto& [name, pattern] : profile.carried) {
        const QString given = QString::fromStdString(name);
        // The command line's own carry of that name wins.
        if (std::none_of(out.carried.begin(), out.carried.end(), [&](const QString& c) {
                return c.section(QLatin1Char('='), 0, 0).trimmed() == given;
            }))
            carried << given + QLatin1Char('=') + QString::fromStdString(pattern);
    }
    // The profile's carried columns go before the command line's, and makePlan keeps this order in
    // the plan.
    out.carried = carried + out.carried;
    // options.width holds a value even when nobody chose one, so widthGiven is what tells a choice
    // from the default. encodingGiven does the same for the encoding below.
    if (profile.compensation && !options.widthGiven) {
        const std::optional<CompensationWidth> width
            = parseCompensationWidth(QString::fromStdString(*profile.compensation));
        if (!width)
            throw UsageFailure { QCoreApplication::translate(
                "ExportCommand", "Bad profile \"%1\": compensation: give none, 1, 2 or 3.")
                                     .arg(escapedName(file)) };
        options.width = *width;
    }
    if (profile.encoding && !options.encodingGiven) {
        const std::optional<EncodingChoice> choice = parseEncodingChoice(*profile.encoding);
        if (!choice)
            throw UsageFailure { QCoreApplication::translate(
                "ExportCommand", "Bad profile \"%1\": encoding: give auto, cp874, utf-8 or utf-16.")
                                     .arg(escapedName(file)) };
        options.encoding = *choice;
        // runExport compares this flag before and after the call to learn whether the profile
        // supplied the encoding.
        options.encodingGiven = true;
    }
}

// The columns and rows the options and the report's first lines make.
MiningPlan makePlan(const PrintOptions& options, const std::vector<std::string>& sample)
{
    const ExportOptions& given = options.exportOptions;
    MiningPlan plan;
    if (given.records)
        plan.records = std::make_shared<CompiledPattern>(given.records->toStdString());
    if (given.columns && *given.columns != QLatin1String("auto")) {
        std::string error;
        plan.columns = *parseColumnRanges(given.columns->toStdString(), error);
        std::int64_t widest = 0;
        // Only the sample lines count towards the widest, not the whole report.
        for (const std::string& line : sample)
            widest = std::max(widest, displayWidth(line));
        for (const ColumnRange& column : plan.columns) {
            // Only the start of a range is tested. With a widest line of 80 columns, 70-200 is
            // accepted and 81-90 is refused.
            if (column.first > widest)
                throw UsageFailure { QCoreApplication::translate("ExportCommand",
                    "--columns: the range \"%1\" %2-%3 lies past the end of "
                    "the lines (the widest takes %4 columns).")
                                         .arg(QString::fromStdString(column.name))
                                         .arg(column.first)
                                         .arg(column.last)
                                         .arg(widest) };
        }
    } else {
        // Reached when no columns were given or they were given as "auto". Here a failed guess
        // ends the export, as there is nothing to cut the lines by; further down, with columns
        // given, it only changes how rows are picked.
        std::optional<GuessedColumns> guess = guessColumns(sample);
        if (!guess)
            throw Failure { QCoreApplication::translate("ExportCommand",
                "Cannot find columns in \"%1\": no lines look alike; give "
                "--columns.")
                                .arg(escapedName(options.report)) };
        plan.columns = std::move(guess->columns);
        plan.rowShape = std::move(guess->rowShape);
    }
    // The guess made here is used for its row shape alone. Its columns are dropped, so that the
    // ones given stay as they are.
    if (!plan.records && plan.rowShape.empty()) {
        // Columns given without --records: the rows are the lines of the most common shape, as
        // with columns found by themselves; when no lines look alike, every line not blank.
        if (std::optional<GuessedColumns> guess = guessColumns(sample))
            plan.rowShape = std::move(guess->rowShape);
        else
            plan.records = std::make_shared<CompiledPattern>("\\S");
    }
    if (given.checkTotals)
        plan.totals = std::make_shared<CompiledPattern>(given.checkTotals->toStdString());
    for (const QString& carry : given.carried) {
        // The split is at the first equals sign, so the pattern may hold more of them. "branch =
        // No=(.+)" gives the name "branch", trimmed, and the pattern " No=(.+)", whose leading
        // space is kept as part of what to match.
        const qsizetype equals = carry.indexOf(QLatin1Char('='));
        CarriedColumn column;
        column.name = carry.left(equals).trimmed().toStdString();
        column.pattern = std::make_shared<CompiledPattern>(carry.mid(equals + 1).toStdString());
        // Compared after trimming, against the table's columns and the carried ones already
        // accepted, so that no carried column shares its heading with another column.
        const auto sameName = [&](const auto& other) { return other.name == column.name; };
        if (std::any_of(plan.columns.begin(), plan.columns.end(), sameName)
            || std::any_of(plan.carried.begin(), plan.carried.end(), sameName))
            throw UsageFailure { QCoreApplication::translate(
                "ExportCommand", "--carry: the name \"%1\" is given to another column too.")
                                     .arg(QString::fromStdString(column.name)) };
        plan.carried.push_back(std::move(column));
    }
    return plan;
}

// Loops because write may take only part of what it is given: when 4096 of 10000 bytes go out,
// remove_prefix leaves 5904 for the next round. Bytes already sent cannot be withdrawn, which is
// why an interrupt here is told as an unfinished export.
void writeToStandardOutput(std::string_view bytes)
{
    while (!bytes.empty()) {
        // A signal that cut a write short, or broke into it, is heard here.
        if (InterruptionGuard::interruption() != 0)
            throw Stopped {};
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so ENOSPC stands in as the reason rather than
        // whatever an earlier call left there.
        if (n <= 0)
            throw IoError::fromErrno("standard output", n < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

QString cellPlaces(const MiningResult& result)
{
    QStringList places;
    for (const CellPlace& place : result.firstBadCells)
        places << QStringLiteral("%1:%2").arg(place.page).arg(place.line);
    return places.join(QLatin1String(", "));
}

// What the check of totals found, on standard error: one line when all agree, else a line for
// each difference. Exit 1 when a figure differs or no total line was found.
int reportTotals(const MiningResult& result, const MiningPlan& plan, const QString& label)
{
    const auto say = [](const QString& line) {
        // To the descriptor: stdio's stderr may be quieted while a workbook is written.
        const QByteArray bytes = line.toLocal8Bit() + '\n';
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(
                STDERR_FILENO, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            // When standard error itself fails there is nowhere left to tell it, so the rest of
            // the line is dropped and the exit code is not affected.
            if (n <= 0)
                break;
            done += n;
        }
    };
    // Tested first, because with no total lines there are no differences either, and the check
    // would otherwise end by saying that 0 of 0 agree.
    if (result.totalLines == 0) {
        reportError(
            QCoreApplication::translate("ExportCommand", "no total lines found; %1 was written.")
                .arg(escapedName(label)));
        return kExitFailure;
    }
    // difference.column is an index into plan.columns, so the plan passed in must be the one the
    // report was mined with. The output is already written by now: a difference changes the exit
    // code, not the sheet.
    for (const TotalDifference& difference : result.totalDifferences)
        say(QCoreApplication::translate(
            "ExportCommand", "page %1, line %2, column %3: printed %4, rows sum to %5")
                .arg(difference.page)
                .arg(difference.line)
                .arg(QString::fromStdString(plan.columns[difference.column].name),
                    QString::fromStdString(difference.printed),
                    QString::fromStdString(difference.sum)));
    // Unchecked lines are told but do not make the exit code a failure by themselves.
    for (const CellPlace& place : result.uncheckedTotals)
        say(QCoreApplication::translate("ExportCommand",
            "page %1, line %2: unchecked (its label has no total line before it and no rows "
            "stand before it, or it has no figure in a number column)")
                .arg(place.page)
                .arg(place.line));
    if (!result.totalDifferences.empty()) {
        reportError(QCoreApplication::translate(
            "ExportCommand", "the totals differ from the rows; %1 was written.")
                        .arg(escapedName(label)));
        return kExitFailure;
    }
    say(QCoreApplication::translate(
        "ExportCommand", "Totals agree: %1 of %2 total lines (%3 figures)")
            .arg(result.agreeingTotalLines)
            .arg(result.totalLines)
            .arg(result.totalFigures));
    return kExitSuccess;
}

// Takes its own copy of the options, since a profile fills in what the command line left open.
// exportCommand's messages go on using the caller's.
int runExport(PrintOptions options)
{
    ExportOptions& exportOptions = options.exportOptions;
    // A named profile is applied before the pages are chosen, as its encoding may decide where
    // they are. "auto" has to wait, because fitting a profile needs the lines of page 1.
    if (!exportOptions.profile.isEmpty() && exportOptions.profile != QLatin1String("auto"))
        applyProfile(loadProfile(profilePath(exportOptions.profile)), options);

    std::optional<ChosenPages> pages = chooseReportPages(options);
    if (!pages)
        return kExitFailure;
    if (exportOptions.profile == QLatin1String("auto")) {
        const std::optional<ExportProfile> profile = findFittingProfile(*pages, options.width);
        if (!profile)
            throw Failure { QCoreApplication::translate(
                "ExportCommand", "No saved profile in \"%1\" fits \"%2\" (by its match=).")
                                .arg(escapedName(exportProfileFolder()),
                                    escapedName(options.report)) };
        // Copied before applyProfile can set it. Only a change from false to true means the
        // encoding came from the profile; one given on the command line leaves the pages as
        // chosen.
        const bool encodingGiven = options.encodingGiven;
        applyProfile(*profile, options);
        // The profile's encoding may change which bytes are read, and so where the pages are.
        if (options.encodingGiven && !encodingGiven) {
            pages = chooseReportPages(options);
            if (!pages)
                return kExitFailure;
        }
    }

    // Opened after the last choice of pages, so that the path, the index and the range all come
    // from the same call.
    ReportFile report(pages->path);
    const MiningSource source { pages->inUse, options.width,
        { pages->range.first, pages->range.last } };
    // The sample comes from the chosen range, unlike the lines for match=, which are page 1's. The
    // plan is made before any output is opened, so a refused range leaves the target as it was.
    const MiningPlan plan
        = makePlan(options, firstRepairedLines(report, pages->index, source, kColumnSampleLines));

    const bool toStandardOutput = exportOptions.file == QLatin1String("-");
    const QString label = toStandardOutput
        ? QCoreApplication::translate("PrintPages", "standard output")
        : exportOptions.file;
    const std::string target = nativeName(exportOptions.file);
    // Checked before the output is opened, as writing over the report would destroy the lines
    // still to be read. Standard output is compared by its descriptor, because a shell redirection
    // gives no name to compare.
    if (toStandardOutput ? isSameFile(STDOUT_FILENO, pages->path) : isSameFile(target, pages->path))
        throw Failure { reportItselfMessage(escapedName(label)) };
    // Read before the commit, for ownerChangeNotice to compare with afterwards.
    const FileOwner owner = toStandardOutput ? FileOwner {} : ownerOf(target);

    // A file size limit is a write that fails, told in one line, not a death by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    // Declared before the spool and the writer, so it is destroyed after them and signals are
    // still only noted while those two clean up.
    const InterruptionGuard guard;
    const QuietLibraryMessages quiet;
    const auto stop = [] { return InterruptionGuard::interruption() != 0; };
    // The spool must outlive the writer, whose CSV callback refers to it; locals are destroyed in
    // reverse order, so it is declared first.
    std::unique_ptr<PrintSpool> spool;
    std::unique_ptr<SheetWriter> writer;
    const CsvFormulas csvFormulas
        = exportOptions.csvRaw ? CsvFormulas::Raw : CsvFormulas::Neutralised;
    if (!toStandardOutput)
        spool = PrintSpool::toFile(target, label, stop);
    if (exportOptions.xlsx) {
        // Made aside and sent down a descriptor, a device or a FIFO as -o sends a PDF: never by
        // opening the name again, which would cut short what a descriptor opened to append holds.
        writer = makeXlsxWriter(spool->namedDocumentPath(), label.toStdString(),
            // A name written in TIS-620 names the sheet in Thai.
            displayName(QFileInfo(options.report).completeBaseName()).toStdString());
    } else if (spool) {
        writer = makeCsvWriter(
            [&spool](std::string_view bytes) {
                spool->write(bytes.data(), static_cast<qint64>(bytes.size()));
                // Checked after each piece, so that a failed write can come out during the mining
                // and not only at the commit.
                spool->checkWritten();
            },
            exportOptions.byteOrderMark, csvFormulas);
    } else {
        writer = makeCsvWriter(writeToStandardOutput, exportOptions.byteOrderMark, csvFormulas);
    }

    const QString interrupted = toStandardOutput
        ? QCoreApplication::translate("ExportCommand", "Interrupted; the export was not finished.")
        : QCoreApplication::translate("ExportCommand", "Interrupted; \"%1\" was not written.")
              .arg(escapedName(exportOptions.file));
    // The order matters. The writer goes first because it may still refer to the spool, then the
    // spool is discarded, and the signal comes last: it ends the process without running
    // destructors, so nothing can be left for them to do.
    const auto dieOfInterruption = [&] {
        writer.reset();
        if (spool)
            spool->discard();
        reportError(interrupted);
        InterruptionGuard::dieOfInterruption();
    };
    MiningResult result;
    try {
        result = mineReport(report, pages->index, source, plan, *writer, stop);
    } catch (const MiningPatternLimit&) {
        // Discarded before the exception goes on, since exportCommand's message for it says that
        // nothing was written.
        writer.reset();
        if (spool)
            spool->discard();
        throw;
    } catch (const Stopped&) {
        // An interrupt can show in three ways: mineReport sees stop and sets the flag itself,
        // standard output throws Stopped, or the spool throws PrintStopped. All end in
        // result.stopped, so one branch below deals with them.
        result.stopped = true;
    } catch (const PrintStopped&) {
        result.stopped = true;
    }
    if (result.stopped) {
        dieOfInterruption();
        // Reached when no signal is on record, as dieOfInterruption then returns; the run still
        // ends as a failure.
        return kExitFailure;
    }
    if (result.rows == 0) {
        // Dropped before finish and commit, so an export without rows does not put an empty sheet
        // in the target's place.
        writer.reset();
        if (spool)
            spool->discard();
        reportError(QCoreApplication::translate("ExportCommand", "no lines matched --records"));
        return kExitFailure;
    }
    if (exportOptions.xlsx) {
        // libxlsxwriter puts the workbook together in one call that cannot be asked to stop; it
        // writes only into the nameless file, so dying there leaves nothing.
        const std::string message = "pimlai-print: " + nativeName(interrupted) + "\n";
        // The signal handler reads this string and message through bare pointers and cannot build
        // text itself, so both are made before dieAtOnce and kept until noteOnly.
        const std::string leftover = spool->documentPath();
        // A path under /proc/self/fd/ is a descriptor, not a name to remove, so null is passed.
        // Any other path names a file on disk that the handler must unlink.
        InterruptionGuard::dieAtOnce(
            message.c_str(), leftover.starts_with("/proc/self/fd/") ? nullptr : leftover.c_str());
        writer->finish();
        InterruptionGuard::noteOnly();
    } else {
        writer->finish();
    }
    // Hears a signal that came after the last check of the mining, while a spooled file can still
    // be discarded.
    if (stop()) {
        dieOfInterruption();
        return kExitFailure;
    }
    if (spool) {
        try {
            spool->commit();
        } catch (const PrintStopped&) {
            dieOfInterruption();
            return kExitFailure;
        }
        const QString notice = ownerChangeNotice(owner, target, escapedName(label));
        if (!notice.isEmpty())
            reportError(notice);
    }

    if (result.spills > 0) {
        QStringList places;
        // Each place reads like "3:14 amount": page, line and the column's name, looked up in the
        // plan by index.
        for (const SpillPlace& place : result.firstSpills)
            places << QStringLiteral("%1:%2 %3")
                          .arg(place.page)
                          .arg(place.line)
                          .arg(QString::fromStdString(plan.columns[place.column].name));
        reportError(QCoreApplication::translate("ExportCommand",
            "%1 value(s) ran over the edge of their column's range, the first at page:line %2; "
            "each such cell holds the whole value unless another column takes a part of it.")
                        .arg(result.spills)
                        .arg(places.join(QLatin1String(", "))));
    }
    // Only the check of totals can change the exit code from here on; spills and bad cells are
    // warnings about a sheet that was written.
    int exitCode = kExitSuccess;
    if (plan.totals)
        exitCode = reportTotals(result, plan, label);
    if (result.badCells > 0)
        reportError(QCoreApplication::translate("ExportCommand",
            "%1 cell(s) of number or date columns did not read as such and were kept "
            "as text, the first at page:line %2.")
                        .arg(result.badCells)
                        .arg(cellPlaces(result)));
    return exitCode;
}

} // namespace

int exportCommand(const PrintOptions& options)
{
    try {
        return runExport(options);
    } catch (const UsageFailure& failure) {
        reportError(failure.message);
        return kExitUsage;
    } catch (const Failure& failure) {
        reportError(failure.message);
        return kExitFailure;
    } catch (const MiningPatternLimit& limit) {
        const QString which = QString::fromStdString(limit.which());
        QString option = QStringLiteral("--") + which;
        // "carry." is six characters, so "carry.branch" becomes "--carry branch". "match" is no
        // option but a profile's key and gets its own wording; another name such as "records"
        // becomes "--records".
        if (which.startsWith(QLatin1String("carry.")))
            option = QStringLiteral("--carry ") + which.mid(6);
        else if (which == QLatin1String("match"))
            option = QStringLiteral("match= (--profile auto)");
        reportError(QCoreApplication::translate("ExportCommand",
            "%1: the pattern reached %2 at page:line %3:%4, where it can neither match nor "
            "fail; nothing was written.")
                        .arg(option, QString::fromStdString(limit.limit()))
                        .arg(limit.page())
                        .arg(limit.line()));
        return kExitFailure;
    } catch (const ReportChanged&) {
        reportError(QCoreApplication::translate(
            "ExportCommand", "Cannot export \"%1\": report changed while exporting.")
                        .arg(escapedName(options.report)));
        return kExitFailure;
    } catch (const IoError& error) {
        // IoError serves both reading and writing, and its file name tells them apart: the
        // report's own name means a failed read, and any other is told as a failed write.
        if (error.fileName() == nativeName(options.report))
            reportUnreadable(options.report, error);
        else
            reportError(
                QCoreApplication::translate("ExportCommand", "Cannot write to %1: %2.")
                    .arg(escapedName(fromNative(error.fileName())), fromNative(error.reason())));
        return kExitFailure;
    } catch (const PrinterError& error) {
        reportError(QString::fromStdString(error.what()));
        return kExitFailure;
    }
}

} // namespace pimlai
