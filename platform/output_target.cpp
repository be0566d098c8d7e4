/*
 * Compares output targets with the report file by what the file system says of them, and tells
 * when a replaced file changed hands. Both isSameFile overloads fetch the target's status their
 * own way and share sameAsReport. Ownership takes two steps: ownerOf before the replacement,
 * ownerChangeNotice after it.
 */
#include "output_target.h"

#include "platform/printer_error.h"

#include <QCoreApplication>

#include <sys/stat.h>

namespace pimlai {

namespace {

bool sameAsReport(const struct stat& st, const std::string& reportFileName)
{
    struct stat report { };
    // An inode number is unique only within its device, so both must match. If the report cannot
    // be examined, the answer is false.
    return ::stat(reportFileName.c_str(), &report) == 0 && st.st_dev == report.st_dev
        && st.st_ino == report.st_ino;
}

} // namespace

bool isSameFile(const std::string& target, const std::string& reportFileName)
{
    struct stat st { };
    return ::stat(target.c_str(), &st) == 0 && sameAsReport(st, reportFileName);
}

bool isSameFile(int fd, const std::string& reportFileName)
{
    struct stat st { };
    return ::fstat(fd, &st) == 0 && sameAsReport(st, reportFileName);
}

QString reportItselfMessage(const QString& label)
{
    return QCoreApplication::translate(
        "OutputTarget", "Cannot write to %1: it is the report itself.")
        .arg(label);
}

void refuseReportItself(
    const std::string& target, const QString& label, const std::string& reportFileName)
{
    if (isSameFile(target, reportFileName))
        throw PrinterError(reportItselfMessage(label).toStdString());
}

FileOwner ownerOf(const std::string& target)
{
    struct stat st { };
    // A missing target, a device or a pipe leaves known false, which later suppresses the notice.
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return { true, st.st_uid, st.st_gid };
}

QString ownerChangeNotice(const FileOwner& before, const std::string& target, const QString& label)
{
    // Looks the name up again, so it must run once the new file is in place.
    const FileOwner after = ownerOf(target);
    if (!before.known || !after.known || (after.uid == before.uid && after.gid == before.gid))
        return {};
    return QCoreApplication::translate(
        "OutputTarget", "The owner of %1 could not be kept; the new file belongs to you.")
        .arg(label);
}

} // namespace pimlai
