// The paging of the enumerations against a scripted enumeration. Every page the fake hands
// out is a malloc block, as the platform's are; the sanitizer build's leak check proves that
// each one is released.

#include "library/paging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/row_name.h"

namespace halvern {
namespace {

using netapi::USER_INFO_0;
using Names = std::vector<std::string>;

// One answer of the scripted enumeration.
struct Reply {
    // The status alone decides how the loop goes on; a page is handed out with a failing status
    // too.
    NET_API_STATUS status;
    Names names;
    // False leaves the caller's resume handle as it was, like an enumeration that makes no
    // progress.
    bool advancesResumeHandle = true;
};

// A result block as the platform makes one: the entries, then the names they point to.
uint8_t* MakePage(const Names& names) {
    // For alice and bob the block holds two entries, then 6 + 4 bytes of text with the
    // terminators.
    std::size_t size = names.size() * sizeof(USER_INFO_0);
    for (const std::string& name : names) size += name.size() + 1;
    // An empty page still needs a block to release, and malloc(0) may return null, so at least one
    // byte is asked for.
    auto* block = static_cast<uint8_t*>(std::malloc(size == 0 ? 1 : size));
    auto* entries = reinterpret_cast<USER_INFO_0*>(block);
    // The texts start right behind the last entry, so one free releases entries and names
    // together.
    char* text = reinterpret_cast<char*>(block + names.size() * sizeof(USER_INFO_0));
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::memcpy(text, names[i].c_str(), names[i].size() + 1);
        entries[i].usri0_name = text;
        text += names[i].size() + 1;
    }
    return block;
}

// Answers with its replies in order, handing out a page with every one of them.
class ScriptedEnumeration {
  public:
    explicit ScriptedEnumeration(std::vector<Reply> replies) : replies_(std::move(replies)) {}

    PagedCall Paged() {
        // The callable keeps a pointer to this object, which must therefore outlive every use of
        // it.
        return [this](uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                      uint32_t* totalentries, uint32_t* resume_handle) {
            // Recorded before the handle moves on, so the list shows what the caller passed in and
            // not what it got back.
            resumeHandlesSeen.push_back(*resume_handle);
            const Reply& reply = Next(bufptr, prefmaxlen, entriesread, totalentries);
            if (reply.advancesResumeHandle) *resume_handle += 1;
            return reply.status;
        };
    }

    SinglePageCall Single() {
        return [this](uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                      uint32_t* totalentries) {
            // A single-page call has no resume handle, so advancesResumeHandle has no effect here.
            return Next(bufptr, prefmaxlen, entriesread, totalentries).status;
        };
    }

    std::size_t calls() const { return preferredSizes.size(); }

    std::vector<uint32_t> preferredSizes;
    std::vector<uint32_t> resumeHandlesSeen;

  private:
    // Shared by both kinds of call. It counts the call first, through preferredSizes, and then
    // uses that count to pick the reply.
    const Reply& Next(uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                      uint32_t* totalentries) {
        preferredSizes.push_back(prefmaxlen);
        // The count already includes this call: with three replies the fourth call throws, so a
        // loop that runs on fails the test instead of reading past the script.
        if (calls() > replies_.size()) throw std::logic_error("asked once too often");
        const Reply& reply = replies_[calls() - 1];
        *bufptr = MakePage(reply.names);
        *entriesread = static_cast<uint32_t>(reply.names.size());
        *totalentries = 999;
        return reply;
    }

    std::vector<Reply> replies_;
};

// Copies each name into a string, because the page is released after the visit. The visitor refers
// to the caller's vector, which must outlive it.
PageVisitor CollectInto(Names& names) {
    return [&names](const uint8_t* entries, uint32_t count) {
        for (const USER_INFO_0& entry : EntriesOf<USER_INFO_0>(entries, count)) {
            names.emplace_back(entry.usri0_name);
        }
    };
}

// One row for either paging function: the scripted replies, then the status, names and number of
// calls expected.
struct PagingCase {
    std::string name;
    std::vector<Reply> replies;
    NET_API_STATUS status;
    Names names;
    std::size_t calls;
};

class ForEachPageTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(ForEachPageTest, VisitsThePagesUpToTheLastStatus) {
    const PagingCase& row = GetParam();
    ScriptedEnumeration platform(row.replies);
    Names names;
    EXPECT_EQ(ForEachPage(platform.Paged(), 1024, CollectInto(names)), row.status);
    EXPECT_EQ(names, row.names);
    EXPECT_EQ(platform.calls(), row.calls);
    // Every call must ask for the same preferred size, so the expected list repeats 1024 once per
    // call.
    EXPECT_EQ(platform.preferredSizes, std::vector<uint32_t>(row.calls, 1024));
}

constexpr NET_API_STATUS kMore = netapi::ERROR_MORE_DATA;

// Pages marked "ignored" carry a name along with a failing status, to show that such a page is
// released but not visited. In the last row the second reply reports more data but has no entries
// and leaves the handle alone; the loop must stop there with that status, after two calls, without
// reaching the third reply.
const PagingCase kForEachPageCases[] = {
    {"OnePage", {{0, {"alice", "bob"}}}, 0, {"alice", "bob"}, 1},
    {"ThreePagesInOrder",
     {{kMore, {"alice", "bob"}}, {kMore, {"carol"}}, {0, {"dave", "erin"}}},
     0,
     {"alice", "bob", "carol", "dave", "erin"},
     3},
    {"EmptyResult", {{0, {}}}, 0, {}, 1},
    {"FailureAtOnce", {{netapi::NERR_GroupNotFound, {"ignored"}}}, 2220, {}, 1},
    {"FailureKeepsTheEarlierPages",
     {{kMore, {"alice"}}, {netapi::ERROR_ACCESS_DENIED, {"ignored"}}},
     5,
     {"alice"},
     2},
    {"APageThatBringsNothingEndsTheLoop",
     {{kMore, {"alice"}}, {kMore, {}, false}, {0, {"never asked"}}},
     kMore,
     {"alice"},
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, ForEachPageTest, ::testing::ValuesIn(kForEachPageCases),
                         orvenda::testing::RowName());

// The first call must pass 0, and each later one the handle the call before it left: 0, 1, 2 for
// three pages.
TEST(ForEachPageTest, ResumesWhereThePlatformLeftOff) {
    ScriptedEnumeration platform({{kMore, {"a"}}, {kMore, {"b"}}, {0, {"c"}}});
    Names names;
    ForEachPage(platform.Paged(), 3072, CollectInto(names));
    EXPECT_EQ(platform.resumeHandlesSeen, (std::vector<uint32_t>{0, 1, 2}));
}

class ForOnlyPageTest : public ::testing::TestWithParam<PagingCase> {};

// Unlike ForEachPage, a status of more data is passed back here and its page is not visited.
TEST_P(ForOnlyPageTest, VisitsTheOnePageOnlyOnSuccess) {
    const PagingCase& row = GetParam();
    ScriptedEnumeration platform(row.replies);
    Names names;
    EXPECT_EQ(ForOnlyPage(platform.Single(), 1024, CollectInto(names)), row.status);
    EXPECT_EQ(names, row.names);
    EXPECT_EQ(platform.calls(), row.calls);
}

constexpr NET_API_STATUS kTooSmall = netapi::NERR_BufTooSmall;

// Puts count too-small answers before the last one, so a count of 2 and a final success take three
// calls.
std::vector<Reply> TooSmallReplies(std::size_t count, Reply last) {
    std::vector<Reply> replies(count, Reply{kTooSmall, {"ignored"}});
    replies.push_back(std::move(last));
    return replies;
}

// The last two rows mark the limit from both sides. With one too-small answer fewer than
// kBufTooSmallAttempts, the final attempt succeeds; with as many as that, the status is returned
// and the next reply is never asked for.
const PagingCase kForOnlyPageCases[] = {
    {"Success", {{0, {"Domain Users", "Staff"}}}, 0, {"Domain Users", "Staff"}, 1},
    {"MoreDataAddsNothing", {{kMore, {"Domain Users"}}}, kMore, {}, 1},
    {"FailureAddsNothing", {{netapi::NERR_UserNotFound, {}}}, 2221, {}, 1},
    {"AskedAgainWhileTheBufferIsTooSmall", TooSmallReplies(2, {0, {"Staff"}}), 0, {"Staff"}, 3},
    {"SuccessOnTheLastAttempt",
     TooSmallReplies(kBufTooSmallAttempts - 1, {0, {"Staff"}}),
     0,
     {"Staff"},
     kBufTooSmallAttempts},
    {"GivesUpAfterTheLastAttempt",
     TooSmallReplies(kBufTooSmallAttempts, {0, {"never asked"}}),
     kTooSmall,
     {},
     kBufTooSmallAttempts},
};

INSTANTIATE_TEST_SUITE_P(Cases, ForOnlyPageTest, ::testing::ValuesIn(kForOnlyPageCases),
                         orvenda::testing::RowName());

}  // namespace
}  // namespace halvern
