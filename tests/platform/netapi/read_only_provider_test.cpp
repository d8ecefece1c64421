// The read-only provider: every writing call is refused before the provider behind it sees
// it, and the account database is as it was; reads pass through.

#include "platform/netapi/read_only_provider.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/netapi/diagnostics.h"
#include "tests/platform/netapi/provider_fixture.h"

namespace netapi::testing {
namespace {

using ::testing::HasSubstr;

class ReadOnlyProviderTest : public ProviderTest {};

// Views a structure as the byte pointer that the Net calls take. Nothing is copied, so the
// structure must outlive the call that gets the pointer.
const uint8_t* AsBuffer(const auto& structure) {
    return reinterpret_cast<const uint8_t*>(&structure);
}

// Sets up accounts on the provider behind, sends the writing calls through the read-only wrapper,
// then reads the state back from the provider behind. Reading around the wrapper is what shows
// that nothing reached the database.
TEST_P(ReadOnlyProviderTest, RefusesEveryWriteAndChangesNothing) {
    ASSERT_EQ(AddUser("rouser"), NERR_Success);
    ASSERT_EQ(AddGroup("rogroup", "kept"), NERR_Success);
    ASSERT_EQ(AddLocalGroup("rolocal", "kept"), NERR_Success);
    // Snapshots from before the calls. The database may hold accounts other than the three added
    // here, so the test compares whole lists rather than expecting fixed contents.
    const std::vector<std::string> users = Users();
    const std::vector<std::string> groups = Groups();
    const std::vector<std::string> localGroups = LocalGroups();
    const std::unique_ptr<Provider> readOnly = MakeReadOnlyProvider(provider());

    // Calls that the provider behind would carry out.
    USER_INFO_3 newUser = NewUserInfo("ronew", "Secret#1");
    USER_INFO_3 changedUser = NewUserInfo("rouser", "Secret#2");
    // The structures hold plain char pointers, so the names are writable arrays rather than
    // literals. They must stay alive until the loop over `writes` has run, as the structures only
    // point to them.
    char newGroup[] = "ronewgroup";
    char comment[] = "changed";
    char groupName[] = "rogroup";
    char localName[] = "rolocal";
    char memberName[] = "rouser";
    const GROUP_INFO_0 groupInfo{newGroup};
    const GROUP_INFO_1 groupChange{groupName, comment};
    const LOCALGROUP_INFO_0 localInfo{newGroup};
    const LOCALGROUP_INFO_1 localChange{localName, comment};
    const LOCALGROUP_MEMBERS_INFO_3 member{memberName};
    // Positional fields: a minimum password length of 3 and a maximum password age of 100 seconds,
    // then minimum age, forced logoff and history length at 0.
    const USER_MODALS_INFO_0 policy{3, 100, 0, 0, 0};
    char shareName[] = "roshare";
    char sharePath[] = "/tmp";
    SHARE_INFO_2 share{};
    share.shi2_netname = shareName;
    share.shi2_path = sharePath;
    // The provider is a parameter, so the list itself is not tied to the wrapper. The lambdas
    // capture the structures above by reference and build their buffer pointers only when called.
    // A new writing call of the interface needs an entry here to be covered.
    const std::vector<std::function<NET_API_STATUS(Provider&)>> writes = {
        [&](Provider& p) { return p.NetUserAdd(nullptr, 3, AsBuffer(newUser), nullptr); },
        [&](Provider& p) { return p.NetUserDel(nullptr, "rouser"); },
        [&](Provider& p) {
            return p.NetUserSetInfo(nullptr, "rouser", 3, AsBuffer(changedUser), nullptr);
        },
        [&](Provider& p) { return p.NetUserModalsSet(nullptr, 0, AsBuffer(policy), nullptr); },
        [&](Provider& p) { return p.NetGroupAdd(nullptr, 0, AsBuffer(groupInfo), nullptr); },
        [&](Provider& p) { return p.NetGroupDel(nullptr, "rogroup"); },
        [&](Provider& p) {
            return p.NetGroupSetInfo(nullptr, "rogroup", 1, AsBuffer(groupChange), nullptr);
        },
        [&](Provider& p) { return p.NetGroupAddUser(nullptr, "rogroup", "rouser"); },
        [&](Provider& p) { return p.NetGroupDelUser(nullptr, "rogroup", "rouser"); },
        [&](Provider& p) { return p.NetLocalGroupAdd(nullptr, 0, AsBuffer(localInfo), nullptr); },
        [&](Provider& p) { return p.NetLocalGroupDel(nullptr, "rolocal"); },
        [&](Provider& p) {
            return p.NetLocalGroupSetInfo(nullptr, "rolocal", 1, AsBuffer(localChange), nullptr);
        },
        [&](Provider& p) {
            return p.NetLocalGroupAddMembers(nullptr, "rolocal", 3, AsBuffer(member), 1);
        },
        [&](Provider& p) {
            return p.NetLocalGroupDelMembers(nullptr, "rolocal", 3, AsBuffer(member), 1);
        },
        [&](Provider& p) { return p.NetShareAdd(nullptr, 2, AsBuffer(share), nullptr); },
        [&](Provider& p) { return p.NetShareDel(nullptr, "roshare", 0); },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // Clears what the previous call reported. Otherwise its text could satisfy the check below
        // for a call that was refused without a message.
        ForgetReportedProblems();
        // The index in the message counts from 0 in list order: 4, for example, is NetGroupAdd.
        EXPECT_EQ(writes[i](*readOnly), ERROR_ACCESS_DENIED) << "writing call " << i;
        EXPECT_THAT(ReportedProblems(), HasSubstr(kReadOnlyVariable)) << "writing call " << i;
    }

    EXPECT_EQ(Users(), users);
    EXPECT_EQ(Groups(), groups);
    EXPECT_EQ(LocalGroups(), localGroups);
    // The lists above hold names only, so a changed membership would not show in them. The group
    // was created without members and must still have none.
    EXPECT_TRUE(GroupUsers("rogroup").empty());
    // The comment is not part of the name lists either. It is read at level 1, where "changed" in
    // place of "kept" would reveal a NetGroupSetInfo that got through.
    uint8_t* raw = nullptr;
    ASSERT_EQ(provider().NetGroupGetInfo(nullptr, "rogroup", 1, &raw), NERR_Success);
    const Buffer group(raw);
    EXPECT_STREQ(EntriesOf<GROUP_INFO_1>(group)->grpi1_comment, "kept");
}

TEST_P(ReadOnlyProviderTest, ReadsPassThrough) {
    ASSERT_EQ(AddUser("rouser"), NERR_Success);
    // Declared before the buffers below, so it is destroyed after them: their deleter holds a
    // reference to this pointer and frees through it.
    const std::unique_ptr<Provider> readOnly = MakeReadOnlyProvider(provider());
    // Its buffers go back through it to the provider that made them.
    const auto freed = [&readOnly](uint8_t* buffer) { readOnly->NetApiBufferFree(buffer); };
    uint8_t* raw = nullptr;
    ASSERT_EQ(readOnly->NetUserGetInfo(nullptr, "rouser", 0, &raw), NERR_Success);
    const std::unique_ptr<uint8_t, decltype(freed)> user(raw, freed);
    EXPECT_STREQ(reinterpret_cast<const USER_INFO_0*>(raw)->usri0_name, "rouser");
    // `user` owns the first buffer by now, so clearing `raw` loses nothing, and the failing call
    // starts from null.
    raw = nullptr;
    // A failure of the provider behind must come through with its own status, not as the access
    // denied that refused writes give.
    EXPECT_EQ(readOnly->NetUserGetInfo(nullptr, "nobody", 0, &raw), NERR_UserNotFound);
    ASSERT_EQ(readOnly->NetUserModalsGet(nullptr, 0, &raw), NERR_Success);
    const std::unique_ptr<uint8_t, decltype(freed)> policy(raw, freed);
    EXPECT_NE(policy, nullptr);
}

// Both tests run once for each factory in kProviderFactories, so the wrapper is checked over
// different providers behind it.
INSTANTIATE_TEST_SUITE_P(Providers, ReadOnlyProviderTest, ::testing::ValuesIn(kProviderFactories),
                         FactoryName());

}  // namespace
}  // namespace netapi::testing
