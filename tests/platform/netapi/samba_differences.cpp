// The conformance tests that cannot hold on a Samba domain controller, and why. The list of
// differences from the embedded database in docs/real-domain.md says the same.

#include <string>
#include <string_view>

#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {

// Returns the reason why `test` cannot hold on Samba, or null when the test has no entry and is
// expected to hold there as well. The name must be spelled as in the table, suite and test joined
// by a dot, and for a table-driven test a slash and the row's name after that. The reason points
// to a string literal, so it stays valid for the whole run and must not be freed.
const char* SambaDifference(const std::string& test) {
    // Local to the function, as nothing else needs the pairing. The name is a string_view so that
    // it compares with the std::string argument by content, and the table can still be built at
    // compile time.
    struct Difference {
        std::string_view test;
        const char* why;
    };
    // The entries are of several kinds. Some calls are absent from libnetapi and answer 50, some
    // statuses differ from those of Windows, and some results are paged or spelled differently.
    // Others would work but must not run: they would change the password policy or the
    // administrators of a domain that is shared. Of a table-driven test only the rows that differ
    // are listed: RefusedUserNameTest has three entries here, and its other rows still have to
    // pass. An entry must be renamed together with its test, or the lookup no longer finds it.
    static constexpr Difference kDifferences[] = {
        {"BuiltInAccountsTest.DefaultMemberships",
         "primary-group members are not listed by libnetapi's NetGroupGetUsers"},
        {"BuiltInAccountsTest.WellKnownSids", "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"PolicyCallsTest.PolicyReadsBackAfterASet",
         "would change the shared domain's password policy"},
        {"PolicyCallsTest.OutOfRangeValuesAreNamed",
         "would change the shared domain's password policy"},
        {"ShareCallsTest.AddedShareReadsBack",
         "shares belong to the file server, not the account domain"},
        {"ShareCallsTest.ShareStatuses",
         "shares belong to the file server, not the account domain"},
        {"ServerNameTest.OnlyThisComputerIsServed",
         "the samba provider serves any server it can reach"},
        {"ComputerCallsTest.ThisComputerIsTheControllerOfItsOwnDomain",
         "this computer is not the domain's controller"},
        {"ComputerCallsTest.WorkstationInfoNamesThisComputerAndItsDomain",
         "the server answering is the DC, not this computer"},
        {"ComputerCallsTest.LoggedOnUsersComeInOnePageWhenAllFit",
         "libnetapi has no NetWkstaUserEnum (50)"},
        {"GroupCallsTest.NameHeldByAnyAccountIsTaken",
         "Samba answers a taken name with the status of the kind being added"},
        {"UserCallsTest.NameHeldByAnyAccountIsTaken",
         "Samba answers a taken name with the status of the kind being added"},
        {"LocalGroupCallsTest.NameStatuses",
         "Samba answers a taken name with the status of the kind being added, and takes "
         "U+FFFD as a name"},
        {"GroupCallsTest.BadNamesAreNotProperlyFormed", "Samba answers bad names with 1358 or 31"},
        {"GroupCallsTest.BuiltInGroupsCannotBeDeleted",
         "Samba answers 31 or 5 for built-in accounts"},
        {"LocalGroupCallsTest.BuiltInLocalGroupsCannotBeDeleted",
         "Samba answers 31 or 5 for built-in accounts"},
        {"UserCallsTest.BuiltInUsersCannotBeDeleted",
         "Samba answers 31 or 5 for built-in accounts"},
        {"GroupCallsTest.MembershipStatuses",
         "Samba answers a group named as a member with 2221, as for a missing user"},
        {"GroupCallsTest.UserStaysInItsPrimaryGroup",
         "Samba answers 1168 for a user's primary group"},
        {"GroupCallsTest.PrimaryGroupMustBeOneOfTheUsersGroups",
         "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"GroupCallsTest.GroupUsersPageThroughEveryMember",
         "libnetapi pages by entry counts of its own, not by bytes"},
        {"GroupCallsTest.GroupEnumerationPagesAtLevel1",
         "libnetapi pages by entry counts of its own, not by bytes"},
        {"GroupCallsTest.UserGroupsThatDoNotFitGiveMoreData",
         "libnetapi pages by entry counts of its own, not by bytes"},
        {"LocalGroupCallsTest.MemberListingPagesAtEveryLevel",
         "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"LocalGroupCallsTest.AddedLocalGroupReadsBackAndIsRenamed",
         "Samba keeps the case a local group was asked for"},
        {"UserCallsTest.Level0GivesTheNameAsStored", "Samba gives the name as asked for"},
        {"LocalGroupCallsTest.MembersByTheirSids",
         "libnetapi has no NetLocalGroupGetMembers (50) to read a member's SID, and well-known "
         "principals are not domain accounts"},
        {"LocalGroupCallsTest.HoldsUsersGlobalGroupsAndWellKnownPrincipals",
         "well-known principals are not domain accounts"},
        {"LocalGroupCallsTest.UserLocalGroupsDirectAndThroughGlobalGroups",
         "libnetapi lists no domain-local groups of a user (1301)"},
        {"LocalGroupCallsTest.AdministratorsKeepAnEnabledMember",
         "would take the domain's administrators out of Administrators"},
        {"UserCallsTest.SetInfoStoresLogonHoursAndFlags", "libnetapi sends no logon hours"},
        {"UserCallsTest.PasswordShorterThanThePolicyIsRefused",
         "would change the shared domain's password policy"},
        {"UserCallsTest.LastEnabledAdministratorStays",
         "would disable the domain's only administrator"},
        {"GroupCallsTest.SetInfoChangesTheCommentOrTheName",
         "Samba answers a rename onto a taken name with 8305"},
        {"UserCallsTest.NewUserIsInDomainUsersAndThroughItInUsers",
         "libnetapi lists no members of a primary group, and Users as a direct local group"},
        {"UserCallsTest.EnumerationPagesThroughEveryUserOnce",
         "libnetapi pages by entry counts of its own, not by bytes, and gives no total (0)"},
        {"UserCallsTest.TinyPreferredSizeStillGivesOneEntryPerPage",
         "libnetapi pages by entry counts of its own, not by bytes, and gives no total (0)"},
        {"UserCallsTest.OnlyNormalAccountsAndWholeWeeksOfLogonHours",
         "Samba answers other account kinds with 31, and takes any units per week (no logon hours "
         "are sent)"},
        {"RefusedUserNameTest.FollowsWindowsRules/TwentyOneCharacters",
         "Samba takes names of 21 characters"},
        {"RefusedUserNameTest.FollowsWindowsRules/OnlyDotsAndSpaces", "Samba takes \" . \""},
        {"RefusedUserNameTest.FollowsWindowsRules/ReplacementCharacter", "Samba takes U+FFFD"},
    };
    // A plain search in table order, which is enough for a list this short. The comparison is
    // exact, with no prefix matching: the name "RefusedUserNameTest.FollowsWindowsRules" without a
    // row finds nothing, although three entries begin with it. If a test were listed twice, the
    // first reason would be given.
    for (const auto& difference : kDifferences) {
        if (difference.test == test) return difference.why;
    }
    // Null is the only sign of "no difference". An empty reason in the table would still be a
    // non-null pointer and so count as a difference.
    return nullptr;
}

}  // namespace netapi::testing
