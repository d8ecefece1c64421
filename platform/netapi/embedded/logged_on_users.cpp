#include "platform/netapi/embedded/logged_on_users.h"

#include <paths.h>
#include <utmpx.h>

#include <algorithm>
#include <cstring>

namespace netapi::embedded {
namespace {

// getutxent walks a file that utmpxname chose for the whole process: close it and choose the
// system's file again when done.
class UtmpReader {
  public:
    explicit UtmpReader(const char* path) : opened_(utmpxname(path) == 0) {
        if (opened_) setutxent();
    }
    ~UtmpReader() {
        endutxent();
        utmpxname(_PATH_UTMP);
    }
    UtmpReader(const UtmpReader&) = delete;
    UtmpReader& operator=(const UtmpReader&) = delete;

    const utmpx* Next() { return opened_ ? getutxent() : nullptr; }

  private:
    bool opened_;
};

}  // namespace

std::vector<std::string> LoggedOnUsers(const char* utmpPath) {
    std::vector<std::string> users;
    UtmpReader reader(utmpPath);
    while (const utmpx* record = reader.Next()) {
        if (record->ut_type != USER_PROCESS) continue;
        const std::string name(record->ut_user, strnlen(record->ut_user, sizeof record->ut_user));
        if (!name.empty() && std::find(users.begin(), users.end(), name) == users.end()) {
            users.push_back(name);
        }
    }
    return users;
}

}  // namespace netapi::embedded
