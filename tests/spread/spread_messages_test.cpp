/*
 * Encodes a request, an outcome and a setup, decodes them and compares field by field, then
 * expects damaged requests to be refused with RunError. The other tests send frames through a
 * connected socket pair, whose ends can be closed one at a time. One thread uses both ends, so
 * each test writes and closes before it reads.
 */
#include "program/spread/spread_messages.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "program/run/run_error.h"

namespace orvenda {
namespace {

LineRequest MembershipRequest() {
    LineRequest request;
    request.kind = FileKind::Relationship;
    request.state = {GroupType::Local, RelationshipMode::GroupHasUsers};
    request.fields = {{"Item", "Sales"}, {std::nullopt, "jsmith"}, {std::nullopt, ""}};
    // The explicit length of 6 keeps the zero byte and the two letters after it. Built from the
    // literal alone, the string would end after 3 bytes and the test would not show that zero
    // bytes survive.
    request.password = std::string("p\r\n\0ss", 6);
    request.passwordSlot = 3;
    request.awaited = {{"jsmith", AwaitedAccount::Kind::User},
                       {"Staff", AwaitedAccount::Kind::LocalGroup}};
    return request;
}

TEST(SpreadMessagesTest, ALineAndItsOutcomeReadAsTheyWereWritten) {
    const LineRequest request = MembershipRequest();
    const LineRequest read = DecodeRequest(Encode(request));
    EXPECT_EQ(read.kind, request.kind);
    EXPECT_EQ(read.state.groupType, request.state.groupType);
    EXPECT_EQ(read.state.mode, request.state.mode);
    EXPECT_EQ(read.fields, request.fields);
    EXPECT_EQ(read.password, request.password);
    EXPECT_EQ(read.passwordSlot, request.passwordSlot);
    EXPECT_EQ(read.awaited, request.awaited);

    // Some texts hold line breaks and one log entry is empty, so an encoding that split at
    // newlines or dropped empty items would fail here.
    AppliedLine applied;
    applied.result.calls = {{CallStep::Lookup, "jsmith", "", 0, "", 0},
                            {CallStep::AddMember, "jsmith", "Sales", 1320, "in it\nalready", 2}};
    applied.result.failed = true;
    applied.result.errors = {"Failed to add user 'jsmith' to global group 'Sales': in it"};
    applied.passwordHeld = true;
    applied.log = {"10:00:00      Failed to add user\r\n", ""};
    applied.problems = {"Check the server's name."};
    const AppliedLine back = DecodeApplied(Encode(applied));
    EXPECT_EQ(back.result.calls, applied.result.calls);
    EXPECT_TRUE(back.result.failed);
    EXPECT_EQ(back.result.errors, applied.result.errors);
    EXPECT_FALSE(back.result.accountCreated);
    EXPECT_TRUE(back.passwordHeld);
    EXPECT_EQ(back.log, applied.log);
    EXPECT_EQ(back.problems, applied.problems);

    const WorkerSetup setup{"\\\\dc2", 1, "/var/state", kActionDelete, false};
    const WorkerSetup setupBack = DecodeSetup(Encode(setup));
    EXPECT_EQ(setupBack.server, setup.server);
    EXPECT_EQ(setupBack.dcIndex, 1);
    EXPECT_EQ(setupBack.stateFolder, setup.stateFolder);
    EXPECT_EQ(setupBack.action, kActionDelete);
    EXPECT_FALSE(setupBack.mustChange);
}

TEST(SpreadMessagesTest, AMessageCutShortOrWithMoreThanItsFieldsIsRefused) {
    const std::string whole = Encode(MembershipRequest());
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, whole.size() - 1}) {
        EXPECT_THROW(DecodeRequest(whole.substr(0, cut)), RunError) << cut;
    }
    EXPECT_THROW(DecodeRequest(whole + "x"), RunError);
}

class SocketPair {
  public:
    SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
    ~SocketPair() {
        Close(0);
        Close(1);
    }
    int end(int index) const { return ends_[index]; }
    // The -1 marks the end as closed, so the destructor does not close the same number again after
    // another descriptor may have taken it.
    void Close(int index) {
        if (ends_[index] >= 0) ::close(ends_[index]);
        ends_[index] = -1;
    }

  private:
    int ends_[2] = {-1, -1};
};

TEST(SpreadMessagesTest, FramesArriveWholeAndTheEndOfTheStreamIsNoFrame) {
    SocketPair pair;
    ASSERT_TRUE(WriteFrame(pair.end(0), "first"));
    ASSERT_TRUE(WriteFrame(pair.end(0), ""));
    // Bytes already sent can still be read after this close. Without it the third read would wait
    // instead of meeting the end of the stream.
    pair.Close(0);
    EXPECT_EQ(ReadFrame(pair.end(1)), "first");
    EXPECT_EQ(ReadFrame(pair.end(1)), "");
    EXPECT_EQ(ReadFrame(pair.end(1)), std::nullopt);
}

TEST(SpreadMessagesTest, AStreamCutWithinAFrameIsAnErrorAndAClosedPeerNoSignal) {
    SocketPair pair;
    // Written by hand as a raw 4-byte length: it promises 10 bytes, but only 3 follow before the
    // stream ends.
    const int32_t promised = 10;
    ASSERT_EQ(::write(pair.end(0), &promised, sizeof promised), 4);
    ASSERT_EQ(::write(pair.end(0), "abc", 3), 3);
    pair.Close(0);
    EXPECT_THROW(ReadFrame(pair.end(1)), RunError);

    // Writing to a stream socket whose peer has closed raises SIGPIPE by default, which would end
    // the whole test process; a plain false is expected instead.
    SocketPair gone;
    gone.Close(1);
    EXPECT_FALSE(WriteFrame(gone.end(0), "to nobody"));
}

}  // namespace
}  // namespace orvenda
