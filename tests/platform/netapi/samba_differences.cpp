// The conformance tests that cannot hold on a Samba domain controller, and why. The README's
// list of differences from the embedded database says the same.

#include <string>
#include <string_view>

#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {

const char* SambaDifference(const std::string& test) {
    struct Difference {
        std::string_view test;
        const char* why;
    };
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
         "Samba answers a taken name with the status of the kind being added"},
        {"GroupCallsTest.BadNamesAreNotProperlyFormed", "Samba answers bad names with 1358 or 31"},
        {"GroupCallsTest.BuiltInGroupsCannotBeDeleted",
         "Samba answers 31 or 5 for built-in accounts"},
        {"LocalGroupCallsTest.BuiltInLocalGroupsCannotBeDeleted",
         "Samba answers 31 or 5 for built-in accounts"},
        {"UserCallsTest.BuiltInUsersCannotBeDeleted",
         "Samba answers 31 or 5 for built-in accounts"},
        {"GroupCallsTest.MembershipStatuses",
         "Samba does not tell a group named as a member from a missing user"},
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
        {"LocalGroupCallsTest.MissingLocalGroupIsNotFound",
         "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"LocalGroupCallsTest.MembersByTheirSids", "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"LocalGroupCallsTest.OneBadMemberChangesNothing",
         "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"LocalGroupCallsTest.HoldsUsersGlobalGroupsAndWellKnownPrincipals",
         "well-known principals are not domain accounts"},
        {"LocalGroupCallsTest.MemberStatuses",
         "members are looked up by name in the DC's own domain only"},
        {"LocalGroupCallsTest.UserLocalGroupsDirectAndThroughGlobalGroups",
         "libnetapi lists no domain-local groups of a user (1301)"},
        {"LocalGroupCallsTest.AdministratorsKeepAnEnabledMember",
         "would take the domain's administrators out of Administrators"},
        {"LocalGroupCallsTest.UnsupportedLevelsAndMissingBuffers",
         "libnetapi has no NetLocalGroupGetMembers (50)"},
        {"UserCallsTest.AddedUserReadsBackAtLevel3",
         "libnetapi sends no account expiry, logon hours or storage limits"},
        {"UserCallsTest.SetInfoStoresLogonHoursAndFlags",
         "libnetapi sends no account expiry, logon hours or storage limits"},
        {"UserCallsTest.PasswordShorterThanThePolicyIsRefused",
         "would change the shared domain's password policy"},
        {"UserCallsTest.LastEnabledAdministratorStays",
         "would disable the domain's only administrator"},
        {"GroupCallsTest.SetInfoChangesTheCommentOrTheName",
         "Samba answers a rename onto a taken name with 8305"},
        {"UserCallsTest.NewUserIsInDomainUsersAndThroughItInUsers",
         "libnetapi lists a user's local groups reached through Domain Users as direct ones"},
        {"UserCallsTest.EnumerationPagesThroughEveryUserOnce",
         "libnetapi pages by entry counts of its own, not by bytes"},
        {"UserCallsTest.TinyPreferredSizeStillGivesOneEntryPerPage",
         "libnetapi pages by entry counts of its own, not by bytes"},
        {"UserCallsTest.UnsupportedLevelsAndMissingBuffers",
         "libnetapi does not name the refused member in parm_err"},
        {"UserCallsTest.OnlyNormalAccountsAndWholeWeeksOfLogonHours",
         "Samba answers other account kinds with 31 and sends no logon hours"},
        {"RefusedUserNameTest.FollowsWindowsRules",
         "Samba refuses bad names with 1358, 31 or 87, and takes 21 characters and \" . \""},
    };
    for (const auto& difference : kDifferences) {
        if (difference.test == test) return difference.why;
    }
    return nullptr;
}

}  // namespace netapi::testing
