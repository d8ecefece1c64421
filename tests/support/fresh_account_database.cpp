/*
 * Places the database file in folder_, which is declared, and so built, before database_.
 */
#include "tests/support/fresh_account_database.h"

namespace orvenda::testing {

FreshAccountDatabase::FreshAccountDatabase()
    : database_("ORVENDA_SAM_DB", folder_.PathOf("sam.db").c_str()) {}

}  // namespace orvenda::testing
