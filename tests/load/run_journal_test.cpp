/*
 * Saves run journals and reads them back through the program's own functions, then writes damaged
 * or forged texts straight to the journal's path and expects them to be refused. Neither function
 * takes a path, so the fixture's temporary program folder decides where the journal lies. A
 * journal is lines of text ended by a digest of those lines, and the tests cover both guards: the
 * digest against damage, and the checks on content for text whose digest is right.
 */
#include "program/load/run_journal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "program/datafiles/content_seal.h"
#include "program/run/run_error.h"
#include "tests/support/log_file.h"
#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using ::testing::HasSubstr;
using testing::ReadFileBytes;
using testing::RunErrorText;
using testing::TempProgramFolder;

class RunJournalTest : public ::testing::Test {
  protected:
    // Declared before path, which is initialised from it.
    TempProgramFolder folder;
    std::string path = folder.PathOf("Orvenda.Journal");
};

TEST_F(RunJournalTest, ReadsBackWhatWasSavedWhateverTheNamesHold) {
    RunJournal saved;
    // The leading blank, backslash and newline would be lost or would break the line-by-line
    // format if names were written unescaped.
    saved.target = {true, " CORP\\sales\n", false};
    saved.action = kActionAddUpdateExisting;
    saved.passwordOption = kPasswordRandom;
    saved.mustChange = false;
    // 250 of 400 lines are loaded and 7 have failed. The size, 123456789012, does not fit in 32
    // bits. Index 0, the group file, stays empty, as a run need not have every kind.
    saved.files[1] = {
        "/data/new\nusers\\ 1.txt", 123456789012, std::string(64, 'a'), 400, 250, 7, false, {}};
    saved.files[2] = {"/data/rel.txt", 10, std::string(64, 'b'), 3, 3, 0, true, {}};
    SaveRunJournal(saved);
    EXPECT_EQ(ReadRunJournal(), saved);

    // A load gone on on another controller, with lines held back for the dead one.
    saved.server = "\\\\DC2";
    saved.awaitedServer = "\\\\DC1";
    // Held lines rise and may reach the last line loaded, here 250, but not go past it.
    saved.files[1].heldLines = {1, 249, 250};
    saved.files[2].heldLines = {2};
    SaveRunJournal(saved);
    EXPECT_EQ(ReadRunJournal(), saved);

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "the copy written aside is left";

    saved.complete = true;
    SaveRunJournal(saved);
    EXPECT_EQ(ReadRunJournal(), saved);

    for (const int32_t policy :
         {kPasswordNone, kPasswordUserName, kPasswordRandom, kPasswordStrong}) {
        saved.passwordOption = policy;
        SaveRunJournal(saved);
        EXPECT_EQ(ReadRunJournal(), saved) << "password policy " << policy;
    }
}

// While it lives, no file this process writes may grow past `bytes`: as a full disk, each write
// past it fails.
class FileSizeLimit {
  public:
    // A write past the limit raises SIGXFSZ, which by default ends the process. Ignoring it first
    // makes the write fail with an error that the code under test can handle.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Just the soft limit is lowered. An unprivileged process cannot raise its hard limit
        // again, so the destructor could not put that one back.
        const rlimit limit{bytes, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        // Comes after the limit is restored, so that no write can meet the low limit with the
        // signal at its default.
        std::signal(SIGXFSZ, SIG_DFL);
    }

  private:
    rlimit before_{};
};

TEST_F(RunJournalTest, ASaveThatCannotBeWrittenLeavesTheLastJournalAndNothingAside) {
    RunJournal saved;
    saved.files[1].name = "/data/users.txt";
    saved.files[1].fingerprint = std::string(64, 'a');
    SaveRunJournal(saved);
    RunJournal next = saved;
    next.files[1].linesLoaded = 100;
    {
        // 16 bytes is less than the journal's first line, so the save fails however short the rest
        // is. The block ends the limit before the checks below.
        const FileSizeLimit full(16);
        EXPECT_THROW(SaveRunJournal(next), RunError);
    }
    // The copy is written aside under the name ending in ".new", so the failed save has not
    // touched the journal with its earlier linesLoaded.
    EXPECT_EQ(ReadRunJournal(), saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

// A missing journal is an ordinary answer, unlike an unreadable one, which throws.
TEST_F(RunJournalTest, NoneWhenThereIsNoJournal) { EXPECT_EQ(ReadRunJournal(), std::nullopt); }

// A journal's text ended by the digest of its lines, as a save writes it.
std::string Sealed(const std::string& content) {
    // The digest covers the content up to and including its last newline, and not the check line
    // itself.
    return content + "check: " + Sha256Hex(content) + "\n";
}

// But for the empty text and the one with a newline after its check line, the texts carry a right
// digest, so the refusal must come from what the lines say.
TEST_F(RunJournalTest, RefusesWhatIsNotAJournalSayingWhatToDo) {
    const std::string settings =
        "Orvenda run journal 3\nstate: interrupted\ntarget: machine\nname: PC1\npdc: no\n"
        "action: 1\npasswords: 3\nmust change: yes\nserver: \\\\PC1\n";
    const std::string fingerprint(64, 'c');
    std::ofstream(path, std::ios::trunc)
        << Sealed(settings + "user file: 12 " + fingerprint + " 3 4 0 no /u.txt\n");
    ASSERT_TRUE(ReadRunJournal()) << "the sound journal the others are made from";
    const std::string texts[] = {
        "",
        Sealed("Orvenda run journal 1\nstate: interrupted\n"),
        Sealed(settings),  // no data file
        Sealed(std::regex_replace(settings, std::regex("state: \\w+"), "state: maybe") +
               "user file: 12 " + fingerprint + " 3 4 0 no /u.txt\n"),
        Sealed(std::regex_replace(settings, std::regex("action: 1"), "action: 7") +
               "user file: 12 " + fingerprint + " 3 4 0 no /u.txt\n"),
        Sealed(std::regex_replace(settings, std::regex("action: 1\n"), "") + "user file: 12 " +
               fingerprint + " 3 4 0 no /u.txt\n"),
        Sealed(std::regex_replace(settings, std::regex("name: PC1"), "name: a\\tb") +
               "user file: 12 " + fingerprint + " 3 4 0 no /u.txt\n"),
        Sealed(settings + "colour: blue\nuser file: 12 " + fingerprint + " 3 4 0 no /u.txt\n"),
        Sealed(settings + "user file: 12 abc 3 4 0 no /u.txt\n"),
        Sealed(settings + "user file: 12 " + fingerprint + " many 4 0 no /u.txt\n"),
        Sealed(settings + "user file: 12 " + fingerprint + " 3 4 0 no \n"),
        Sealed(settings + "user file: 12 " + fingerprint + " 5 4 0 no /u.txt\n"),  // past the end
        Sealed(settings + "user file: 12 " + fingerprint + " 3 4 4 no /u.txt\n"),  // failures
        Sealed(settings + "user file: 12 " + fingerprint + " 3 4 0 no /u.txt\n") + "\n",
        // The format before held lines.
        Sealed("Orvenda run journal 2\nstate: interrupted\ntarget: machine\nname: PC1\npdc: no\n"
               "action: 1\npasswords: 3\nmust change: yes\nuser file: 12 " +
               fingerprint + " 3 4 0 no /u.txt\n"),
        // Held lines: without the controller they wait for, past the lines loaded, not rising,
        // of a file the load has not, or none.
        Sealed(settings + "user file: 12 " + fingerprint + " 3 4 0 no /u.txt\nheld user file: 2\n"),
        Sealed(settings + "user file: 12 " + fingerprint +
               " 3 4 0 no /u.txt\nawaited: \\\\DC1\nheld user file: 4\n"),
        Sealed(settings + "user file: 12 " + fingerprint +
               " 3 4 0 no /u.txt\nawaited: \\\\DC1\nheld user file: 2 1\n"),
        Sealed(settings + "user file: 12 " + fingerprint +
               " 3 4 0 no /u.txt\nawaited: \\\\DC1\nheld group file: 1\n"),
        Sealed(settings + "user file: 12 " + fingerprint +
               " 3 4 0 no /u.txt\nawaited: \\\\DC1\nheld user file: \n"),
    };
    for (const std::string& text : texts) {
        std::ofstream(path, std::ios::trunc) << text;
        const std::string refusal = RunErrorText([] { ReadRunJournal(); });
        // Position 0 means that the message begins with these words and names the path.
        EXPECT_EQ(refusal.find("The run journal '" + path + "' cannot be read"), 0u) << text;
        EXPECT_NE(refusal.find("load the files as a new run"), std::string::npos) << refusal;
    }
}

// Any line lost or changed in a saved journal fails its digest.
TEST_F(RunJournalTest, RefusesAJournalWithAnyLineLostOrChanged) {
    // Sets the server, the awaited server and a held line as well, so that those optional lines
    // are among the ones damaged below.
    RunJournal saved;
    saved.target = {true, "CORP", false};
    saved.passwordOption = kPasswordRandom;
    saved.server = "\\\\DC2";
    saved.awaitedServer = "\\\\DC1";
    saved.files[0] = {"/data/groups.txt", 30, std::string(64, 'a'), 3, 3, 0, true, {}};
    saved.files[1] = {"/data/users.txt", 3000, std::string(64, 'b'), 300, 120, 2, false, {7}};
    SaveRunJournal(saved);
    const std::string text = ReadFileBytes(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        // The end is taken past the newline, so that joining the pieces gives the text back
        // exactly. This relies on the text ending in a newline.
        const std::size_t end = text.find('\n', at) + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    // The check line takes its turn too, so a journal that has lost its digest is also refused.
    for (std::size_t lost = 0; lost < lines.size(); ++lost) {
        std::string without;
        std::string changed;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != lost) without += lines[i];
            // Overwrites the second character, as in "Oxvenda", which keeps the line's length, so
            // a check of size alone would not notice.
            changed += i != lost ? lines[i] : lines[i].substr(0, 1) + "x" + lines[i].substr(2);
        }
        for (const std::string& damaged : {without, changed}) {
            std::ofstream(path, std::ios::trunc) << damaged;
            EXPECT_THAT(RunErrorText([] { ReadRunJournal(); }), HasSubstr("cannot be read"))
                << damaged;
        }
    }
}

}  // namespace
}  // namespace orvenda
