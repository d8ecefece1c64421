/*
 * Checks the mapping from a status number to the sentence shown to the user. Codes with an entry
 * must give exactly their text, and every other code tried, negative ones and zero included, falls
 * back to "Error " and the decimal number. One parameterised test compares each row of a table, so
 * a new code needs only a new row.
 */
#include "program/accounts/net_error_text.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/support/row_name.h"

namespace orvenda {
namespace {

struct ErrorTextCase {
    const char* name;
    int32_t code;
    const char* text;
};

// The rows without an entry guard the lookup itself: 1211 and 1213 lie within the range of known
// codes but must not pick up a neighbour's text, and 0 gets no text of its own. The two int32_t
// limits check that the whole number is printed; INT32_MIN has no positive counterpart in that
// type.
const ErrorTextCase kCases[] = {
    {"UserNotFound", 2221, "The user name could not be found."},
    {"GroupNotFound", 2220, "The group name could not be found."},
    {"FirstEntry", 5, "Access denied."},
    {"DcNotFound", 2453, "Could not find domain controller for this domain."},
    {"LastEntry", 8208, "The directory service was unable to allocate a relative identifier."},
    {"WrongMemberType", 1388, "The member has the wrong account type."},
    {"LastAdmin", 1322, "The last remaining administration account cannot be disabled or deleted."},
    {"NotPrimary", 2226,
     "This operation is only allowed on the primary domain controller of the domain."},
    {"TextTooLong", 111,
     "A name, comment or other text of this item is longer than 255 characters; shorten it in "
     "the data file."},
    {"NoSuchLocalGroup", 1376, "The specified local group does not exist."},
    {"NotInLocalGroup", 1377, "The specified account name is not a member of the group."},
    {"AlreadyInLocalGroup", 1378, "The specified account name is already a member of the group."},
    {"LocalGroupExists", 1379, "The specified local group already exists."},
    {"NotInTable", 87, "Error 87"},
    {"BetweenEntries1211", 1211, "Error 1211"},
    {"BetweenEntries1213", 1213, "Error 1213"},
    {"Success", 0, "Error 0"},
    {"Negative", -1, "Error -1"},
    {"Smallest", INT32_MIN, "Error -2147483648"},
    {"Largest", INT32_MAX, "Error 2147483647"},
};

class NetErrorTextTest : public ::testing::TestWithParam<ErrorTextCase> {};

TEST_P(NetErrorTextTest, GivesTheTextForTheCode) {
    EXPECT_EQ(NetErrorText(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, NetErrorTextTest, ::testing::ValuesIn(kCases), testing::RowName());

}  // namespace
}  // namespace orvenda
