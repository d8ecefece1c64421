/*
 * These tests save run journals to a temporary program folder, read them back and compare the
 * whole structure, then feed the reader damaged text. A missing journal is an ordinary empty
 * result, while an unreadable one is an error that tells the operator what to do.
 */
#include "program/run/run_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::RunErrorText;
using testing::TempProgramFolder;

class RunJournalTest : public ::testing::Test {
  protected:
    TempProgramFolder folder;
    std::string path = folder.PathOf("Orvenda.Journal");
};

TEST_F(RunJournalTest, ReadsBackWhatWasSavedWhateverTheNamesHold) {
    RunJournal saved;
    // The leading space, backslash and line break would be lost or split the entry if names were
    // written unescaped into this line-based format.
    saved.target = {true, " CORP\\sales\n", false};
    saved.action = kActionAddUpdateExisting;
    saved.passwordOption = kPasswordRandom;
    saved.mustChange = false;
    // The size does not fit in 32 bits. Entry 0 stays at its default, so an unused file has to
    // survive the round trip too.
    saved.files[1] = {"/data/new\nusers\\ 1.txt", 123456789012, std::string(64, 'a'), 250, false};
    saved.files[2] = {"/data/rel.txt", 10, std::string(64, 'b'), 3, true};
    SaveRunJournal(saved);
    EXPECT_EQ(ReadRunJournal(), saved);

    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Only the owner may read or write the journal; the mask also catches any special mode bits.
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

TEST_F(RunJournalTest, NoneWhenThereIsNoJournal) { EXPECT_EQ(ReadRunJournal(), std::nullopt); }

TEST_F(RunJournalTest, RefusesWhatIsNotAJournalSayingWhatToDo) {
    // Each text breaks one thing: no heading, an unknown state, an action out of range, a count
    // that is not a number, a missing path, an unaccepted escape, an unknown key.
    const char* const texts[] = {
        "",
        "Orvenda run journal 1\nstate: maybe\n",
        "Orvenda run journal 1\naction: 7\n",
        "Orvenda run journal 1\nuser file: 12 abc many no /u.txt\n",
        "Orvenda run journal 1\nuser file: 12 abc 3 no \n",
        "Orvenda run journal 1\nname: a\\tb\n",
        "Orvenda run journal 1\ncolour: blue\n",
    };
    for (const char* text : texts) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the journal is read.
        std::ofstream(path, std::ios::trunc) << text;
        const std::string refusal = RunErrorText([] { ReadRunJournal(); });
        EXPECT_EQ(refusal.find("The run journal '" + path + "' cannot be read"), 0u) << text;
        EXPECT_NE(refusal.find("load the files as a new run"), std::string::npos) << refusal;
    }
}

}  // namespace
}  // namespace orvenda
