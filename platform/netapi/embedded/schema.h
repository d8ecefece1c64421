#pragma once

// The tables of the account database and the accounts it is born with.

#include <stdexcept>

#include "platform/netapi/embedded/sqlite_database.h"

namespace netapi::embedded {

// The file is a database, but not one this provider made or can read.
class ForeignDatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Creates the tables, the domain and the built-in accounts in a new (empty) database, or checks
// that an existing one is ours; throws ForeignDatabaseError when it is not.
void PrepareSchema(Database& database);

}  // namespace netapi::embedded
