#pragma once

#include <string>

namespace orvenda::testing {

// The password hash that the embedded database at `databasePath` keeps for the user, read past
// the library (which never hands out a password); empty for a user without a password.
std::string StoredPasswordHash(const std::string& databasePath, const std::string& name);

// Whether `password` is the one whose hash the embedded database keeps for the user.
bool PasswordMatches(const std::string& databasePath, const std::string& name,
                     const std::string& password);

}  // namespace orvenda::testing
