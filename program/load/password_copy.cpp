/*
 * Writes generated passwords to a file the operator names, refusing a path where something already
 * stands. The constructor creates the file and its heading, and Add then appends one line per
 * user. PasswordFile uses the same heading function for its own file.
 */
#include "program/load/password_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "program/run/program_file.h"
#include "program/run/run_error.h"
#include "program/run/two_column_line.h"

namespace orvenda {
namespace {

constexpr std::string_view kWhat = "password copy";

// Only the operator who ran the load may read the passwords; an existing file is the
// operator's, and is left alone.
FileDescriptor CreateNewCopy(const std::string& path) {
    if (const std::string refusal = PasswordCopyRefusal(path); !refusal.empty()) {
        throw RunError(refusal);
    }
    // O_EXCL makes creation fail if a file appeared at the path after the check above, which
    // serves to give the clearer message.
    FileDescriptor file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL, 0600, kWhat);
    // The umask can take bits from the mode given at creation: 0200 would leave 0400. This sets
    // exactly 0600.
    if (::fchmod(file.get(), 0600) != 0) {
        throw SystemError("Cannot set the mode of the " + std::string(kWhat) + " '" + path + "'",
                          errno);
    }
    return file;
}

}  // namespace

std::string PasswordCopyRefusal(const std::string& path) {
    struct stat status {};
    // lstat looks at a link itself, so a dangling link counts as an existing file.
    if (::lstat(path.c_str(), &status) != 0) return {};
    return "The file '" + path +
           "' exists already, and the passwords are not written over it: name another file "
           "with --passwords-out, or move that one away.";
}

std::string PasswordFileHeading() {
    return TwoColumnLine("User", "Password") + TwoColumnLine("----", "--------");
}

std::string PasswordLine(PasswordCopyFormat format, const std::string& userName,
                         const std::string& password) {
    if (format == PasswordCopyFormat::Chpasswd) return userName + ":" + password + "\n";
    return TwoColumnLine(userName, password);
}

// CreateNewCopy reads path_, which must stay declared before fd_ because members are initialised
// in declaration order.
PasswordCopy::PasswordCopy(std::string path, PasswordCopyFormat format)
    : path_(std::move(path)), format_(format), fd_(CreateNewCopy(path_)) {
    // The chpasswd format gets no heading, since chpasswd would read it as entries.
    if (format_ == PasswordCopyFormat::UserPass) {
        AppendSaved(fd_, length_, PasswordFileHeading(), path_, kWhat);
    }
    // Saving the file's content does not save its name in the folder; this does.
    SyncFolderOf(path_, kWhat);
}

void PasswordCopy::Add(const std::string& userName, const std::string& password) {
    AppendSaved(fd_, length_, PasswordLine(format_, userName, password), path_, kWhat);
}

}  // namespace orvenda
