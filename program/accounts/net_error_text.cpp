/*
 * Turns a numeric status into a sentence by searching a fixed table compiled into the program, and
 * falls back to the bare number for a status the table lacks. The lookup keeps no state and has no
 * failure result: whatever the code, the caller gets text it can append to a log line.
 */
#include "program/accounts/net_error_text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvenda {
namespace {

struct ErrorEntry {
    int32_t code;
    // A view of a string literal, which lasts as long as the program. A view of a temporary string
    // would be left dangling in the table.
    std::string_view text;
};

// The size must be kept in step with the rows. A row too many does not compile, but a row too few
// does: the unused place is filled with code 0 and an empty text, and NetErrorText(0) would then
// return nothing instead of "Error 0". Codes are matched exactly, so near-synonyms such as 1316
// and 2224, both for a user that already exists, each need their own row.
constexpr std::array<ErrorEntry, 53> kErrorTexts{{
    {5, "Access denied."},
    {53, "The network path was not found."},
    // The account library's refusal of text it would otherwise have to cut.
    {111,
     "A name, comment or other text of this item is longer than 255 characters; shorten it "
     "in the data file."},
    {123, "Invalid name specified."},
    {1209, "The format of the specified group name is invalid."},
    {1210, "The format of the specified computer name is invalid."},
    {1212, "The format of the specified domain name is invalid."},
    {1214, "The format of the specified network name is invalid."},
    {1229, "An operation was attempted on a non-existent network connection."},
    {1241, "The network address could not be used for the operation requested."},
    {1314, "A required privilege is not held by the client."},
    {1315, "The name provided is not a properly formed account name."},
    {1316, "The specified user already exists."},
    {1317, "The specified user does not exist."},
    {1318, "The specified group already exists."},
    {1319, "The specified group does not exist."},
    {1320, "The specified user account is already a member of the group."},
    {1321, "The specified user account is not a member of the specified group account."},
    {1322, "The last remaining administration account cannot be disabled or deleted."},
    {1325, "A password update rule has been violated."},
    {1341, "The server is currently disabled."},
    {1355, "The specified domain did not exist."},
    {1371, "Cannot perform this operation on built-in accounts."},
    {1372, "Cannot perform this operation on this built-in special group."},
    {1373, "Cannot perform this operation on this built-in special user."},
    {1376, "The specified local group does not exist."},
    {1377, "The specified account name is not a member of the group."},
    {1378, "The specified account name is already a member of the group."},
    {1379, "The specified local group already exists."},
    {1387, "The member does not exist."},
    {1388, "The member has the wrong account type."},
    {2202, "The specified username is invalid."},
    {2220, "The group name could not be found."},
    {2221, "The user name could not be found."},
    {2222, "The resource name could not be found."},
    {2223, "The group already exists."},
    {2224, "The user account already exists."},
    {2226, "This operation is only allowed on the primary domain controller of the domain."},
    {2227, "The security database has not been started."},
    {2228, "There are too many names in the user accounts database."},
    {2229, "A disk I/O failure occurred."},
    {2231, "Deleting a user with a session is not allowed."},
    {2234, "This operation is not allowed on this special group."},
    {2236, "The user already belongs to this group."},
    {2237, "The user does not belong to this group."},
    {2238, "This user account is undefined."},
    {2239, "This user account has expired."},
    {2243, "The password of this user cannot change."},
    {2245, "The password is shorter than required."},
    {2246, "The password of this user is too recent to change."},
    {2247, "The security database is corrupted."},
    {2453, "Could not find domain controller for this domain."},
    {8208, "The directory service was unable to allocate a relative identifier."},
}};

}  // namespace

std::string NetErrorText(int32_t code) {
    // A linear search from the top: the ascending order of the codes is for the reader, and the
    // lookup does not depend on it. Were a code entered twice, the first row would win.
    const auto entry = std::find_if(kErrorTexts.begin(), kErrorTexts.end(),
                                    [code](const ErrorEntry& e) { return e.code == code; });
    if (entry != kErrorTexts.end()) return std::string(entry->text);
    // Status 1450 has no row, so it reads "Error 1450"; a negative status keeps its sign, as in
    // "Error -1". Success has no row either, and LoggedFailure returns before asking for its text.
    return "Error " + std::to_string(code);
}

}  // namespace orvenda
