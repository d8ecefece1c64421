/*
 * Checks how user passwords are generated and how the list of them survives a load that stops
 * midway. A password is first held in a pending record on disk, and settling it then either adds a
 * line to the list or drops it. A record left by an earlier run is settled when the next
 * PasswordFile opens, by asking a callback that FakeTarget plays here. The tests act out a crash
 * by letting a PasswordFile go with a password still held, then compare the raw bytes of the list
 * and the record. The password policy and the resume settings are globals, so the fixtures reset
 * them after each test.
 */
#include "program/load/passwords.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <vector>

#include "program/run/run_state.h"
#include "tests/support/impostor_file.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using ::testing::HasSubstr;
using testing::ImpostorFile;
using testing::ImpostorFiles;
using testing::ReadFileBytes;
using testing::RowName;
using testing::RunErrorText;
using testing::TempFolder;
using testing::TempProgramFolder;

// "User" and its ten spaces fill 14 characters, so a password starts at offset 14 under its
// heading. Expected rows must match this byte for byte, including the CRLF line ends.
constexpr const char* kHeading = "User          Password\r\n----          --------\r\n";

// Uses lstat, so a symbolic link reports its own mode and not that of the file it points to. The
// mask keeps the permission bits and drops the file type. A path that cannot be read gives 0,
// which fails a comparison with 0600.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The target as the password file asks it: the users it holds; or no answer at all.
class FakeTarget {
  public:
    // One set serves all servers, so two servers that both answer always agree about a user.
    std::set<std::string> users;
    bool answers = true;
    std::set<std::string> deadServers;  // which do not answer, when the others do
    std::vector<std::string> asked;     // "server user password", in the order asked

    // The callback keeps a pointer to this object, which must therefore outlive each PasswordFile
    // given it. A question is noted before it is answered, so `asked` also shows those that got no
    // answer. An empty optional means the target cannot tell, which differs from false, where it
    // says the user does not exist.
    CreateFinisher Finisher() {
        return [this](const HeldPassword& held) {
            asked.push_back(held.server + " " + held.userName + " " + held.password);
            return answers && !deadServers.contains(held.server)
                       ? std::optional<bool>(users.contains(held.userName))
                       : std::nullopt;
        };
    }
};

class PasswordsTest : public ::testing::Test {
  protected:
    // The policy is a global, so one left set here would carry over into the next test.
    ~PasswordsTest() override { glPasswordOption = 0; }

    // Opening does work of its own: left-over records are settled before the constructor returns,
    // so a test must set up `target` and the files first.
    PasswordFile Open(PasswordFile::Start start = PasswordFile::Start::Fresh) {
        return PasswordFile(start, target.Finisher());
    }
    // A load stopped, killed or its target gone, with `password` of `user` held.
    void StoppedWhileHolding(const std::string& user, const std::string& password) {
        // The temporary PasswordFile is destroyed at the end of this statement without a Settle,
        // which leaves the pending record on disk as a killed load would.
        Open().Hold("\\\\DC1", user, password);
    }
    std::string Record() const { return ReadFileBytes(recordPath); }

    // Members are initialised in the order declared, so the folder has to come before the two
    // paths built from it.
    TempProgramFolder folder;
    FakeTarget target;
    std::string filePath = folder.PathOf("UserPass.txt");
    std::string recordPath = folder.PathOf("Orvenda.PendingPassword");
};

TEST_F(PasswordsTest, OnlyRandomAndStrongPoliciesGeneratePasswords) {
    glPasswordOption = kPasswordNone;
    EXPECT_EQ(MakePassword("JSmith"), "");
    EXPECT_FALSE(GeneratesPasswords());
    // This policy hands back the user name unchanged, so it yields a password yet does not count
    // as generating one.
    glPasswordOption = kPasswordUserName;
    EXPECT_EQ(MakePassword("JSmith"), "JSmith");
    EXPECT_FALSE(GeneratesPasswords());
    glPasswordOption = 0;
    EXPECT_EQ(MakePassword("JSmith"), "");
    for (const int policy : {kPasswordRandom, kPasswordStrong}) {
        glPasswordOption = policy;
        EXPECT_TRUE(GeneratesPasswords());
    }
}

TEST_F(PasswordsTest, RandomPasswordIsTheLowerCasePrefixAndANumber) {
    glPasswordOption = kPasswordRandom;
    struct Case {
        const char* name;
        const char* prefix;
    };
    // The prefix is at most five characters in lower case: "JSMITHSON" gives "jsmit", while "Bob"
    // is short enough to be used whole. The last name starts with a two-byte UTF-8 letter, and its
    // expected prefix is five characters in six bytes, so the cut counts characters and not bytes.
    const Case cases[] = {
        {"Bob", "bob"}, {"JSMITHSON", "jsmit"}, {"\xc3\x96lafsson", "\xc3\xb6lafs"}};
    for (const Case& row : cases) {
        const std::string password = MakePassword(row.name);
        // regex_match has to match the whole string, so nothing may follow the three digits.
        EXPECT_TRUE(
            std::regex_match(password, std::regex(std::string(row.prefix) + "[1-9][0-9]{2}")))
            << password;
    }
}

TEST_F(PasswordsTest, RandomNumbersStayWithinTheirRangeAndVary) {
    glPasswordOption = kPasswordRandom;
    std::set<int> numbers;
    // The prefix of "ab" is two characters long, so substr(2) leaves just the number.
    for (int i = 0; i < 5000; ++i) numbers.insert(std::stoi(MakePassword("ab").substr(2)));
    // A std::set is sorted, so its first and last elements are the smallest and largest number
    // drawn.
    EXPECT_GE(*numbers.begin(), 100);
    EXPECT_LE(*numbers.rbegin(), 998);
    // 100 to 998 is 899 numbers. With even draws, 5000 of them miss about 899 * e^(-5000/899), or
    // three to four, so a limit of 800 leaves ample room against a chance failure.
    EXPECT_GT(numbers.size(), 800u) << "5000 draws should reach most of the 899 numbers";
}

// A password is on disk, readable by its owner only, before its create is sent; the file gets
// its line only when the create made the account, in columns that keep a space between.
TEST_F(PasswordsTest, AHeldPasswordIsListedOnlyWhenItsCreateMadeTheAccount) {
    {
        PasswordFile file = Open();
        file.Hold("\\\\DC1", "fourteen-chars", "pw1");
        EXPECT_EQ(Record(), "server: \\\\DC1\nuser: fourteen-chars\npassword: pw1\n");
        EXPECT_EQ(ModeOf(recordPath), 0600u);
        EXPECT_EQ(ReadFileBytes(filePath), kHeading) << "listed before the account exists";
        file.Settle(true);
        EXPECT_EQ(Record(), "");
        file.Hold("\\\\DC1", "refused", "pw2");
        // A refused create drops the password: "refused" appears nowhere in the list checked
        // below.
        file.Settle(false);
        file.Hold("\\\\DC1", "four", "pw3");
        file.Settle(true);
    }
    // The 14-character name fills its column completely, so it is padded by another 14 and its
    // password starts at offset 28. "four" needs ten spaces to reach offset 14.
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "fourteen-chars" +
                                           std::string(14, ' ') + "pw1\r\n" + "four" +
                                           std::string(10, ' ') + "pw3\r\n");
    EXPECT_FALSE(std::filesystem::exists(recordPath)) << "left behind with nothing pending";
    // Settle was told each outcome, so there was nothing to ask the target.
    EXPECT_TRUE(target.asked.empty());
}

TEST_F(PasswordsTest, AResumedRunAppendsToTheFileItFinds) {
    // Each call opens and closes its own PasswordFile, so it stands for one complete run.
    const auto created = [&](const char* user, const char* password) {
        PasswordFile file = Open(PasswordFile::Start::Append);
        file.Hold("\\\\DC1", user, password);
        file.Settle(true);
    };
    created("first", "first123");
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "first         first123\r\n")
        << "no file to go on with: a fresh one";
    created("second", "secon456");
    EXPECT_EQ(ReadFileBytes(filePath),
              std::string(kHeading) + "first         first123\r\n" + "second        secon456\r\n");
    // A single entry in the folder means neither a dated copy nor a pending record lies beside the
    // list.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a copy was kept aside";
}

// A load stopped between holding a password and settling it: the next run asks the target
// on the server the user was found missing on, and lists the user only when it exists now.
struct LeftOverRow {
    const char* name;
    PasswordFile::Start start;
    bool userExists;
    bool listedAlready;       // stopped between writing the line and clearing the record
    const char* earlierFile;  // the interrupted load's file afterwards, after its heading
};

// In the third row the line was already written when the load stopped, and the expected text still
// holds it once. In the fresh rows the left-over password belongs to the interrupted load's list,
// which is set aside, and not to the new one.
const LeftOverRow kLeftOvers[] = {
    {"ResumedMade", PasswordFile::Start::Append, true, false, "bob           bob456\r\n"},
    {"ResumedNotMade", PasswordFile::Start::Append, false, false, ""},
    {"ResumedListedAlready", PasswordFile::Start::Append, true, true, "bob           bob456\r\n"},
    {"FreshRunAfterItMade", PasswordFile::Start::Fresh, true, false, "bob           bob456\r\n"},
    {"FreshRunAfterItNotMade", PasswordFile::Start::Fresh, false, false, ""},
};

class LeftOverPasswordTest : public PasswordsTest,
                             public ::testing::WithParamInterface<LeftOverRow> {};

TEST_P(LeftOverPasswordTest, IsSettledByAskingTheTarget) {
    StoppedWhileHolding("bob", "bob456");
    if (GetParam().listedAlready) {
        // Puts the line in the list while the record still stands, as if the load had stopped
        // between the two steps.
        folder.WriteFile("UserPass.txt", std::string(kHeading) + "bob           bob456\r\n");
    }
    if (GetParam().userExists) target.users.insert("bob");
    {
        PasswordFile file = Open(GetParam().start);
        // The question goes out once, to the server named in the record, even when the user is
        // already listed.
        EXPECT_THAT(target.asked, ::testing::ElementsAre("\\\\DC1 bob bob456"));
        EXPECT_EQ(Record(), "");
    }
    // A resumed run goes on with the same list, so that is the one to read. A fresh run moves it
    // to a dated name, which the loop below looks up.
    std::string earlier = filePath;
    if (GetParam().start == PasswordFile::Start::Fresh) {
        EXPECT_EQ(ReadFileBytes(filePath), kHeading);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().starts_with("UserPass-")) earlier = entry.path();
        }
    }
    EXPECT_EQ(ReadFileBytes(earlier), kHeading + std::string(GetParam().earlierFile));
}

INSTANTIATE_TEST_SUITE_P(Passwords, LeftOverPasswordTest, ::testing::ValuesIn(kLeftOvers),
                         RowName());

// A spread load killed while its workers held passwords: each record is settled on the DC it
// names, and goes.
TEST_F(PasswordsTest, WhatASpreadLoadsWorkersLeftHeldIsSettledEachOnItsDc) {
    // Each temporary leaves its record behind when it goes, as a killed worker would.
    PendingPassword(WorkerPendingPasswordFileName(0, 1)).Hold({"\\\\DC1", "ann", "ann111"});
    PendingPassword(WorkerPendingPasswordFileName(1, 3)).Hold({"\\\\DC2", "bob", "bob222"});
    // Only bob exists, so ann's record must vanish without a line in the list.
    target.users = {"bob"};
    {
        PasswordFile file = Open(PasswordFile::Start::Append);
        // The order in which the records are found is left open, so the match ignores it.
        EXPECT_THAT(target.asked, ::testing::UnorderedElementsAre("\\\\DC1 ann ann111",
                                                                  "\\\\DC2 bob bob222"));
    }
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "bob           bob222\r\n");
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(kPendingPasswordFileName))
            << entry.path();
    }
}

TEST_F(PasswordsTest, ALeftOverPasswordTheTargetCannotSettleStopsTheRunAndStaysPending) {
    StoppedWhileHolding("bob", "bob456");
    const std::string record = Record();
    target.answers = false;
    EXPECT_EQ(RunErrorText([&] { Open(PasswordFile::Start::Append); }),
              "Cannot tell whether the user 'bob' was created before the load stopped: the target "
              "does not answer. Its password is kept in '" +
                  recordPath + "'. Start again once the target answers.");
    // The record must stay byte for byte the same, since it is the copy of the password that the
    // error message points to.
    EXPECT_EQ(Record(), record);
    EXPECT_EQ(ReadFileBytes(filePath), kHeading);
}

// A create that lost its target leaves its password held; the next user's is held only once
// the target has told whether that one was made.
TEST_F(PasswordsTest, APasswordStillHeldIsSettledBeforeTheNextIsHeld) {
    PasswordFile file = Open();
    file.Hold("\\\\DC1", "lost", "lost123");
    // The account was made although the load never heard so, and only asking the target can reveal
    // it.
    target.users.insert("lost");
    file.Hold("\\\\DC1", "next", "next456");
    EXPECT_THAT(target.asked, ::testing::ElementsAre("\\\\DC1 lost lost123"));
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "lost          lost123\r\n");
    EXPECT_THAT(Record(), HasSubstr("user: next\n"));
}

// A create in flight when its controller died: a controller taking over that holds the user
// settles it; one that does not leaves it unconfirmed, kept through later creates and runs
// (which it does not stop) until its own controller answers.
TEST_F(PasswordsTest, AnUnconfirmedPasswordWaitsForItsOwnControllerBesideLaterOnes) {
    {
        PasswordFile file = Open();
        file.Hold("\\DC1", "made", "made123");
        target.users.insert("made");
        // True means the other controller holds the user, so the password is listed and leaves the
        // record.
        EXPECT_TRUE(file.SettleOnOrKeep("\\DC2"));
        file.Hold("\\DC1", "lost", "lost456");
        // DC2 answers that it lacks the user, which does not prove that DC1 never made it. The
        // password therefore stays, marked unconfirmed.
        EXPECT_FALSE(file.SettleOnOrKeep("\\DC2"));
        // Holding the next password does not ask about an unconfirmed one: `asked` below has just
        // the two questions put to DC2.
        file.Hold("\\DC2", "next", "next789");
        EXPECT_EQ(Record(),
                  "server: \\DC1\nuser: lost\npassword: lost456\nunconfirmed\n"
                  "server: \\DC2\nuser: next\npassword: next789\n");
        // Settles the newest password alone; the unconfirmed entry stays, so closing the file does
        // not remove the record.
        file.Settle(true);
    }
    EXPECT_THAT(target.asked, ::testing::ElementsAre("\\DC2 made made123", "\\DC2 lost lost456"));
    EXPECT_EQ(Record(), "server: \\DC1\nuser: lost\npassword: lost456\nunconfirmed\n");
    EXPECT_EQ(ModeOf(recordPath), 0600u);

    // With DC1 silent, opening neither fails nor changes the entry, unlike a left-over password
    // without the unconfirmed mark.
    target.deadServers.insert("\\DC1");
    Open(PasswordFile::Start::Append);
    EXPECT_EQ(Record(), "server: \\DC1\nuser: lost\npassword: lost456\nunconfirmed\n");
    target.deadServers.clear();
    target.users.insert("lost");
    Open(PasswordFile::Start::Append);
    EXPECT_FALSE(std::filesystem::exists(recordPath));
    // The list follows the order of settling, not of holding: "lost" was held before "next" but is
    // confirmed two runs later.
    EXPECT_EQ(ReadFileBytes(filePath), std::string(kHeading) + "made          made123\r\n" +
                                           "next          next789\r\n" +
                                           "lost          lost456\r\n");
}

// A resume at another controller of the domain, with the create in flight on one that does
// not answer: the controller resumed on settles the password when it holds the user (listed
// once); when it answers that it does not, the password waits unconfirmed for its own
// controller instead of stopping the run; when neither can tell, the run stops as before.
struct TakeoverRow {
    const char* name;
    bool takeoverAnswers;
    bool takeoverHoldsUser;
    bool stops;
    const char* record;  // the pending record afterwards
    const char* listed;  // the file after its heading
};

// DC1 is silent in each row, so the outcome rests on DC2. In the last row the record gains no
// unconfirmed mark, because no controller has said anything about the user.
const TakeoverRow kTakeovers[] = {
    {"HeldThere", true, true, false, "", "bob           bob456\r\n"},
    {"MissingThere", true, false, false,
     "server: \\\\DC1\nuser: bob\npassword: bob456\nunconfirmed\n", ""},
    {"NoneAnswers", false, false, true, "server: \\\\DC1\nuser: bob\npassword: bob456\n", ""},
};

class ResumedElsewhereTest : public PasswordsTest,
                             public ::testing::WithParamInterface<TakeoverRow> {
  protected:
    // Both globals would otherwise make later tests open their files as resumed runs on DC2.
    ~ResumedElsewhereTest() override {
        gbResumed = false;
        gsServer.clear();
    }
};

TEST_P(ResumedElsewhereTest, ALeftOverPasswordIsSettledOnTheControllerResumedOn) {
    StoppedWhileHolding("bob", "bob456");
    target.deadServers.insert("\\\\DC1");
    if (!GetParam().takeoverAnswers) target.deadServers.insert("\\\\DC2");
    if (GetParam().takeoverHoldsUser) target.users.insert("bob");
    // Set only after the interrupted load has been acted out, so that just the second opening
    // counts as resumed.
    gbResumed = true;
    gsServer = "\\\\DC2";
    const std::string error = RunErrorText([&] { Open(PasswordFile::Start::Append); });
    EXPECT_EQ(error.starts_with("Cannot tell whether the user 'bob' was created"),
              GetParam().stops)
        << error;
    // The record file may be gone once its password is settled, which counts as an empty record
    // here.
    EXPECT_EQ(std::filesystem::exists(recordPath) ? Record() : "", GetParam().record);
    EXPECT_EQ(ReadFileBytes(filePath), kHeading + std::string(GetParam().listed));
}

INSTANTIATE_TEST_SUITE_P(Passwords, ResumedElsewhereTest, ::testing::ValuesIn(kTakeovers),
                         RowName());

TEST_F(PasswordsTest, AnIncompleteRecordWasNeverSentAndIsDropped) {
    // The cuts fall after the user line, inside the password key and just before the final
    // newline. The last one looks whole, but without its newline the password itself might be cut
    // short, so it is dropped too.
    for (const char* cut : {"server: \\\\DC1\nuser: bob\n", "server: \\\\DC1\nuser: bob\npass",
                            "server: \\\\DC1\nuser: bob\npassword: bob456"}) {
        folder.WriteFile("Orvenda.PendingPassword", cut);
        Open(PasswordFile::Start::Append);
        EXPECT_TRUE(target.asked.empty()) << cut;
        EXPECT_EQ(ReadFileBytes(filePath), kHeading);
    }
}

TEST_F(PasswordsTest, KeepsAnEarlierFileUnderItsDateAndOnlyItsOwnerMayReadEither) {
    folder.WriteFile("UserPass.txt", "old secrets\r\n");
    // Starts the earlier list off readable by everyone, so the 0600 expected of the kept copy has
    // to come from tightening it.
    std::filesystem::permissions(filePath, std::filesystem::perms(0644));
    const auto lastChange = std::filesystem::last_write_time(filePath);
    // With an empty mask a new file gets exactly the mode asked for, so the 0600 below cannot be
    // owed to the process's umask. The mask belongs to the whole process and is put back straight
    // after.
    const mode_t previousMask = ::umask(0);
    EXPECT_EQ(Open().path(), filePath);
    ::umask(previousMask);
    EXPECT_EQ(ModeOf(filePath), 0600u);
    EXPECT_EQ(ReadFileBytes(filePath), kHeading);

    std::vector<std::string> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name != "UserPass.txt") kept.push_back(name);
    }
    // ASSERT ends the test here if nothing was kept, before kept[0] would read past an empty
    // vector.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0], std::regex("UserPass-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt")))
        << kept[0];
    const std::string keptPath = folder.PathOf(kept[0]);
    EXPECT_EQ(ReadFileBytes(keptPath), "old secrets\r\n");
    EXPECT_EQ(ModeOf(keptPath), 0600u);
    // A rename or a change of mode leaves the modification time alone, while a plain copy would
    // carry a new one.
    EXPECT_EQ(std::filesystem::last_write_time(keptPath), lastChange);
}

TEST_F(PasswordsTest, EveryEarlierFileIsKeptEvenWithinOneSecond) {
    // Three quick runs can fall within one second, where a name that is exact only to the second
    // would be the same for each. A user name per run makes the contents differ.
    for (int run = 1; run <= 3; ++run) {
        PasswordFile file = Open();
        file.Hold("\\DC1", "run" + std::to_string(run), "pw");
        file.Settle(true);
    }
    int files = 0;
    std::set<std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        ++files;
        contents.insert(ReadFileBytes(entry.path().string()));
    }
    // Two kept lists and the current one.
    EXPECT_EQ(files, 3);
    EXPECT_EQ(contents.size(), 3u) << "a run's passwords were overwritten";
}

class PasswordFileImpostorTest : public PasswordsTest,
                                 public ::testing::WithParamInterface<ImpostorFile> {
  protected:
    // A folder of its own keeps the victim out of the entry count taken in the program folder.
    TempFolder elsewhere;
    std::string victim = elsewhere.WriteFile("precious.txt", "keep me\n");
};

TEST_P(PasswordFileImpostorTest, IsRefusedAndLeftAsItWas) {
    // The two starts treat an existing list differently, one setting it aside and the other adding
    // to it, so both have to refuse.
    for (const auto start : {PasswordFile::Start::Fresh, PasswordFile::Start::Append}) {
        GetParam().make(filePath, victim);
        const mode_t before = ModeOf(filePath);
        EXPECT_EQ(RunErrorText([&] { Open(start); }),
                  "The password file '" + filePath + "' is " + GetParam().kind +
                      ", not a regular file. Remove it or move it away, then start again.");
        // Tightening the mode before checking the kind of file would show up here.
        EXPECT_EQ(ModeOf(filePath), before);
        EXPECT_EQ(ReadFileBytes(victim), "keep me\n");
        // The one entry is the impostor itself: no list, dated copy or pending record was made
        // before the refusal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                                std::filesystem::directory_iterator()),
                  1);
        // Clears the path for the next start. remove_all also takes a directory with its contents,
        // and removes a symbolic link without following it.
        std::filesystem::remove_all(filePath);
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, PasswordFileImpostorTest, ::testing::ValuesIn(ImpostorFiles()),
                         RowName());

}  // namespace
}  // namespace orvenda
