#pragma once

#include <QString>

#include <string>
#include <sys/types.h>

namespace pimlai {

// Whatever a report is written out to (a PDF, text, a spreadsheet) must not be the report itself:
// replacing it would lose the report, and a stream appended to it would feed the job its own
// output. The same file is the same device and inode once every link is followed, so a symbolic
// link, a hard link and /dev/stdout all count.

// True when target (bytes, as the file system takes them) is the report's file. A name that does
// not lead to a file is not the report.
bool isSameFile(const std::string& target, const std::string& reportFileName);
// The same for an open descriptor, such as standard output.
bool isSameFile(int fd, const std::string& reportFileName);

// The one line refusing to write to label, the report's own file.
QString reportItselfMessage(const QString& label);
// Throws PrinterError with reportItselfMessage(label) when target is the report's file; call it
// before anything is written.
void refuseReportItself(
    const std::string& target, const QString& label, const std::string& reportFileName);

// Who owns the regular file a name leads to, taken before the file is replaced, so that a
// replacement which could not keep its owner or group (a user cannot give a file away) is told.
struct FileOwner {
    bool known = false;
    uid_t uid = 0;
    gid_t gid = 0;
};
FileOwner ownerOf(const std::string& target);
// The line telling that label now has another owner or group than before, or an empty string.
QString ownerChangeNotice(const FileOwner& before, const std::string& target, const QString& label);

} // namespace pimlai
