#pragma once

// First passwords for new users, and the generated-password file that records random ones.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_descriptor.h"
#include "program/load/password_copy.h"
#include "program/load/pending_password.h"

namespace orvenda {

using platform::system::FileDescriptor;

inline constexpr const char* kPasswordFileName = "UserPass.txt";

// Whether the user of `held`, found missing before its create was sent, exists now; when it
// does, that create is finished (the account made to have the held password). Nothing when
// the target cannot tell (the reason in the run log).
using CreateFinisher = std::function<std::optional<bool>(const HeldPassword& held)>;

// "UserPass.txt" beside the program, created afresh so that only the account running the
// program can read or write it. An earlier one is kept beside it under a name with its date and
// time. A password is held pending, saved to disk, before the create of its user is sent, and
// goes into the file only once that create has made the account, so the file names exactly the
// accounts the run created, each with its password. A password left pending by a run that
// stopped before the create's outcome was known is settled by asking the target, as are those
// the workers of a spread load left; one whose create was in flight on a controller that died
// waits, unconfirmed, until it answers.
class PasswordFile {
  public:
    // Fresh: a new file, the earlier one kept aside. Append: the file of the interrupted load
    // that this run resumes, kept as it is and added to (a new one when there is none).
    enum class Start { Fresh, Append };

    // Creates or opens the file, which begins with two heading lines, after settling the
    // password an earlier run left pending, in the earlier file: it goes there when
    // `finishCreate` finds its user made, else nowhere. Raises a RunError with the system's
    // reason when it cannot, or when the target cannot tell whether that user exists.
    PasswordFile(Start start, CreateFinisher finishCreate);
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;

    const std::string& path() const { return path_; }

    // Holds `password` of the user about to be created on `server`, saved to disk. A password
    // still pending from an earlier create whose outcome never came is settled first.
    void Hold(const std::string& server, const std::string& userName, const std::string& password);

    // The held password's create came out: its line goes into the file, saved to disk, when
    // the create made the account, else nowhere.
    void Settle(bool created);

    // The held password's server died with its create in flight, and `server` took over:
    // settled by asking `server` when it holds the user (replicated there), else kept
    // unconfirmed until its own server answers again. Whether `server` holds the user.
    bool SettleOnOrKeep(const std::string& server);

    // The line of a user whose create, with `password` held in a spread load worker's record,
    // made the account; saved to disk before that record is cleared.
    void Record(const std::string& userName, const std::string& password);

  private:
    // A new file with its heading, the earlier one kept aside.
    void StartNewFile();
    // Settles `held` by asking its server whether its user exists; false, with `held` left
    // pending, when the server cannot tell.
    bool SettleByAsking(const HeldPassword& held);
    // Whether `server` holds the user of `held`; when it does, the password is settled: listed
    // (once) and its record dropped. Nothing when `server` cannot tell.
    std::optional<bool> FindMadeOn(const HeldPassword& held, const std::string& server);
    // Settles the password an earlier run left pending: one that server cannot tell about
    // stops the run, unless it waits for a controller that died, or the run resumes on another
    // controller of the domain that can tell (a user missing there waits unconfirmed).
    void SettleLeftOver(const HeldPassword& held);
    // Whether the file holds `line` already.
    bool Lists(const std::string& line) const;
    // Appends the line of `userName` with `password`, saved to disk, to the file and its copy.
    // A line that cannot be written whole is not left half-written.
    void WritePassword(const std::string& userName, const std::string& password);

    std::string path_;
    CreateFinisher finishCreate_;
    PendingPassword pending_;
    FileDescriptor fd_;
    off_t length_ = 0;                  // what has been written and saved
    std::optional<PasswordCopy> copy_;  // batch --passwords-out, of a new load
};

// Whether the run's password policy makes passwords that the password file records.
bool GeneratesPasswords();

// The password for a new user under the run's password policy (glPasswordOption): empty, the
// user's name, or a random or strong one. A strong password holds no part of `fullName`.
std::string MakePassword(const std::string& userName, std::string_view fullName = {});

}  // namespace orvenda
