// Finding the writable DCs of the two-DC test domain (label `multidc`), and what a load and a
// resume do with them while dc1, the PDC emulator, is dead.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>

#include "platform/system/program_folder.h"
#include "program/accounts/domain_controllers.h"
#include "program/accounts/halvern_binding.h"
#include "program/datafiles/content_seal.h"
#include "program/datafiles/data_file.h"
#include "program/load/run_journal.h"
#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/log_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_domain.h"

namespace orvenda {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using testing::Dc;
using testing::ProgramResult;

// Gives each test its own program copy and data folder, and undoes in TearDown what the test did
// to the shared domain. The helpers note what needs undoing in dc1Killed_ and madeUser_, so tests
// should kill dc1 and name their user through them.
class DcLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping here keeps the test body from running, so the bodies can use domain_ unchecked.
        // TearDown still runs, but with both notes unset it does not touch domain_.
        if (!domain_) GTEST_SKIP() << testing::kNoTwoDcDomain;
        halvern::SetHalvernLibraryForTesting("");
    }
    void TearDown() override {
        // Comes first because the replication below needs both DCs up. The checks are non-fatal,
        // so one failed step does not keep the later ones from being tried.
        if (dc1Killed_) {
            EXPECT_TRUE(domain_->Start(Dc::First));  // for the next test
        }
        // The user may exist on dc2 alone, so it is replicated before it is removed, and the
        // second replication settles the removal on both DCs.
        if (!madeUser_.empty()) {
            EXPECT_TRUE(domain_->Replicate());
            EXPECT_TRUE(domain_->RemoveAccountsNamed(madeUser_));
            EXPECT_TRUE(domain_->Replicate());
        }
    }

    void KillDc1() {
        ASSERT_TRUE(domain_->Kill(Dc::First));
        // Set only once the kill has succeeded, so TearDown does not start a DC that never
        // stopped.
        dc1Killed_ = true;
    }
    // For a DC named DC2 this gives \\DC2, the form in which the program's messages name a server.
    std::string Server(Dc dc) const { return "\\\\" + domain_->ServerName(dc); }

    // A user file of one user, whom the test removes from the domain at its end.
    std::string OneUserFile(const std::string& name) {
        // Noted before any load runs, so the user is cleaned up even if the test fails halfway.
        // There is room for one name: a second call replaces the first.
        madeUser_ = name;
        return data_.WriteFile("users.txt", name + ",,,,,,\r\n");
    }

    // The journal of a load of `users` into `target` that stopped before its first line.
    void JournalOfInterruptedLoad(const TargetSettings& target, const std::string& users) const {
        RunJournal journal;
        journal.target = target;
        ContentSeal seal;
        // The seal has to take in the file's bytes before its byte count and the fingerprint are
        // read below; both then describe the very file that the resume will open.
        seal.Append(testing::ReadFileBytes(users));
        journal.files[1] = {
            users, seal.byteCount(), DataFile::FingerprintOf(users, seal), 1, 0, 0, false, {}};
        // The journal has to land in the folder of the program copy, where the resume looks for
        // it. The setting belongs to the test process, so it is taken back right after the save.
        platform::system::SetStateFolder(copy_.PathOf(""));
        SaveRunJournal(journal);
        platform::system::SetStateFolder(std::nullopt);
    }

    ProgramResult RunOrvenda(const std::vector<std::string>& arguments) const {
        return testing::RunProgram(copy_.program(), arguments);
    }
    std::string Log() const { return testing::ReadFileBytes(copy_.PathOf("Orvenda.Log")); }

    // Empty when the environment describes no two-DC domain.
    const std::optional<testing::TestDomain> domain_ = testing::TestDomain::FromEnvironment();
    // Lives as long as the fixture, so every program the test starts runs with the samba provider.
    const testing::ScopedEnvironment provider_{"ORVENDA_NETAPI", "samba"};
    const testing::TempFolder data_;
    // A fresh copy for each test keeps one test's log and journal out of the next.
    const testing::ProgramCopy copy_;
    bool dc1Killed_ = false;
    std::string madeUser_;
};

TEST_F(DcLocatorTest, ThePdcIsListedFirstAndADeadOneIsPassedOverAtOnce) {
    const std::vector<std::string> listed = WritableDomainControllers(domain_->domain());
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(SameController(listed[0], Server(Dc::First))) << listed[0];
    EXPECT_TRUE(SameController(listed[1], Server(Dc::Second))) << listed[1];
    // The realm and the short domain name must lead to the same list in the same order.
    EXPECT_EQ(WritableDomainControllers(domain_->realm()), listed);

    KillDc1();
    // A steady clock, so a change of the system time cannot distort the figure, which is printed
    // and recorded for the reader.
    const auto start = std::chrono::steady_clock::now();
    const std::optional<std::string> found = FindWritableDomainController(domain_->domain(), {});
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::cout << "finding a writable DC with dc1 dead took " << took.count() << " ms\n";
    RecordProperty("find_ms_with_dc1_dead", static_cast<int>(took.count()));
    ASSERT_TRUE(found);
    EXPECT_TRUE(SameController(*found, Server(Dc::Second))) << *found;
    // The second argument lists controllers to pass over. With dc2 excluded and dc1 dead none is
    // left, and the answer is nullopt, not the dead one.
    EXPECT_EQ(FindWritableDomainController(domain_->domain(), {Server(Dc::Second)}),
              std::nullopt);
    EXPECT_FALSE(ControllerAnswers(Server(Dc::First)));
    // Asked of dc2, because a dead machine cannot say which domain it is in.
    EXPECT_EQ(DomainOfServer(Server(Dc::Second)), domain_->domain());
}

TEST_F(DcLocatorTest, ALoadStartedWhileThePdcIsDeadGoesToDc2AndSaysSo) {
    const std::string users = OneUserFile("standin1");
    KillDc1();
    const ProgramResult load = RunOrvenda({"--domain", domain_->domain(), "--users", users, "--yes"});
    ASSERT_EQ(load.status, 0) << load.err;
    // The locator's cache may still name dc1, which does not answer, or have dropped it.
    EXPECT_THAT(Log(), ContainsRegex("The primary domain controller (\\\\\\\\DC1 does not answer|of " +
                                     domain_->domain() +
                                     " cannot be found); the load goes to \\\\\\\\DC2, a writable "
                                     "domain controller of " +
                                     domain_->domain() + "\\."));
    // Eight backslashes in the source are four in the pattern, which match the two in front of a
    // server name.
    EXPECT_THAT(load.err, ContainsRegex("target SAM database on \\\\\\\\DC2 \\(standing in for "
                                        "the primary domain controller"));
    EXPECT_EQ(domain_->AccountsNamed(Dc::Second, "standin1"), 1);
}

TEST_F(DcLocatorTest, ResumeAtDc2TakesTheLoadOfTheDeadDc1ButNotOneOfAnotherDomain) {
    const std::string users = OneUserFile("resumed1");
    const std::vector<std::string> atDc2 = {"--resume", "--machine", domain_->ServerName(Dc::Second),
                                            "--no-pdc", "--yes"};
    // The refusal is tried first, while dc1 still runs, so it can only come from the domain in the
    // journal and not from a dead controller.
    JournalOfInterruptedLoad({true, "ELSEWHERE", true}, users);
    const ProgramResult refused = RunOrvenda(atDc2);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "orvenda: " + Server(Dc::Second) + " is in the domain " +
                               domain_->domain() +
                               ", but the interrupted load went to the domain ELSEWHERE: resume "
                               "on a domain controller of ELSEWHERE (--machine NAME or --domain "
                               "ELSEWHERE).\n");
    // Besides showing that the refusal made nothing, this ensures that the account counted at the
    // end comes from the second resume.
    EXPECT_EQ(domain_->AccountsNamed(Dc::Second, "resumed1"), 0);

    KillDc1();
    // This journal names dc1 as a machine, not its domain, so the resume has to accept dc2 in its
    // place although dc1 can no longer be asked.
    JournalOfInterruptedLoad({false, domain_->ServerName(Dc::First), false}, users);
    const ProgramResult resumed = RunOrvenda(atDc2);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_THAT(resumed.err, HasSubstr("target SAM database on " + Server(Dc::Second) + "."));
    EXPECT_EQ(domain_->AccountsNamed(Dc::Second, "resumed1"), 1);
}

}  // namespace
}  // namespace orvenda
