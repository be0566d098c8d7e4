#pragma once

#include "printing/print_job.h"
#include "report/encoding.h"
#include "report/page_index.h"
#include "tools/print_options.h"

#include <optional>
#include <string>

namespace pimlai {

class IoError;

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The program pimlai-print hands printing and PDF export to.
inline constexpr char kPrintingProgram[] = "pimlai-print-pages";

// Names the application for Qt and keeps Qt's own notes off standard error, which carries the
// program's one-line messages for scripts to read. Call before the application object exists.
void prepareApplication();
// Sets the name and version once the application object exists.
void setApplicationNames();

// Answers everything but printing: help, version, a usage error, and --text. Needs a
// QCoreApplication.
int answerCommandLine(const CommandLine& commandLine);

// True when the command line asks for a printer or a PDF file.
bool needsPrinting(const CommandLine& commandLine);

// How the one-line messages on standard error look: after the program's name, for a user or a
// script, or as the "ERROR:" and "INFO:" lines a CUPS filter gives the scheduler, which logs them
// and shows them with the job.
enum class MessageForm { Program, CupsFilter };
void setMessageForm(MessageForm form);
MessageForm messageForm();

// One line on standard error about a failure.
void reportError(const QString& message);
// One line on standard error about a job that is still done.
void reportNotice(const QString& message);
// The report cannot be read: its name as given and the system's reason.
void reportUnreadable(const QString& report, const IoError& error);
// The report is no longer the file its pages were found in.
void reportChanged(const QString& report);

struct ChosenPages {
    std::string path; // the report's name for the file system
    PageIndex index;
    PageRange range;
    EncodingInUse inUse;
};

// Scans the report, resolves the options' pages against it and settles its encoding. Reports an
// unreadable report or a range that selects no page itself and returns nothing then.
std::optional<ChosenPages> chooseReportPages(const PrintOptions& options);

} // namespace pimlai
