#pragma once

// Where the account database lives, and creating its file safely on first use.

#include <optional>
#include <stdexcept>
#include <string>

namespace netapi::embedded {

// A failure of the file system around the database file, with the errno that caused it.
class DatabaseFileError : public std::runtime_error {
  public:
    DatabaseFileError(int error, const std::string& message);
    int error() const { return error_; }

  private:
    int error_;
};

// The database file this process uses now: ORVENDA_SAM_DB when set, else
// $XDG_DATA_HOME/orvenda/sam.db, else $HOME/.local/share/orvenda/sam.db; none when none of the
// three is set. Read at every call, so that a test can name a fresh file while the provider
// lives on.
std::optional<std::string> DatabasePath();

// Creates the missing folders above `path` (mode 0700) and the file itself (mode 0600, whatever
// the umask) when it does not exist yet. An existing file is left as it is.
void EnsureDatabaseFile(const std::string& path);

}  // namespace netapi::embedded
