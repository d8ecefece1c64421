/*
 * These tests check the run log byte for byte: how OpenLog starts or continues the file and how
 * WriteLog lays out its lines. OpenLog has to come first, since it sets the path in gsLogFile.
 * Times are either matched by pattern or masked, so that the rest can be compared exactly. The
 * last fixture puts something other than a regular file in the log's place and expects a refusal
 * that leaves the file elsewhere unharmed.
 */
#include "program/run/run_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "program/run/run_state.h"
#include "tests/support/impostor_file.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_error_text.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::ImpostorFile;
using testing::ImpostorFiles;
using testing::IndentedLine;
using testing::LogHeader;
using testing::MaskedLog;
using testing::ReadFileBytes;
using testing::RowName;
using testing::RunErrorText;
using testing::TempFolder;
using testing::TempProgramFolder;
using testing::TimedLine;

class RunLogTest : public ::testing::Test {
  protected:
    TempProgramFolder folder;
    std::string logPath = folder.PathOf("Orvenda.Log");
};

TEST_F(RunLogTest, OpenLogStartsTheFileWithItsHeader) {
    OpenLog();
    EXPECT_EQ(gsLogFile, logPath);
    const std::string content = ReadFileBytes(logPath);
    EXPECT_TRUE(std::regex_match(
        content, std::regex("_{25}mordanix Orvenda Log : \\d\\d-[A-Z][a-z]+-\\d{4}_{25}\r\n\r\n")))
        << content;
    EXPECT_EQ(content, LogHeader());
}

TEST_F(RunLogTest, WritesTimedAndIndentedLines) {
    OpenLog();
    WriteLog("Action: Delete");
    // An empty first column replaces the time, so the text is only indented.
    WriteLog("The above error(s) occurred on line 7", "");
    WriteLog("text \"as is\", with commas");

    const std::string content = ReadFileBytes(logPath);
    // The time takes 8 characters and is followed by 6 spaces, so the text starts after column 14.
    EXPECT_TRUE(
        std::regex_search(content, std::regex("\n\\d\\d:\\d\\d:\\d\\d {6}Action: Delete\r\n")))
        << content;
    EXPECT_EQ(MaskedLog(logPath), LogHeader() + TimedLine("Action: Delete") +
                                      IndentedLine("The above error(s) occurred on line 7") +
                                      TimedLine("text \"as is\", with commas"));
}

TEST_F(RunLogTest, FirstColumnPadsToTheNextFourteenCharacterZone) {
    OpenLog();
    WriteLog("a", "x");
    // A first column that exactly fills a zone moves on by a whole one, so text never touches it:
    // 1 character gets 13 spaces, 14 get 14 more, and 15 get 13 to reach 28.
    WriteLog("b", "exactly-14-chr");
    WriteLog("c", "fifteen-chars-x");
    EXPECT_EQ(ReadFileBytes(logPath), LogHeader() + "x" + std::string(13, ' ') + "a\r\n" +
                                          "exactly-14-chr" + std::string(14, ' ') + "b\r\n" +
                                          "fifteen-chars-x" + std::string(13, ' ') + "c\r\n");
}

TEST_F(RunLogTest, SecondOpenLogReplacesTheFirstLog) {
    OpenLog();
    WriteLog("first run");
    OpenLog();
    WriteLog("second run");
    EXPECT_EQ(MaskedLog(logPath), LogHeader() + TimedLine("second run"));
}

TEST_F(RunLogTest, AResumedRunAppendsToTheLogOfTheInterruptedOne) {
    OpenLog();
    WriteLog("first part");
    // Appending keeps the earlier lines and writes no second header.
    OpenLog(LogStart::Append);
    WriteLog("second part");
    EXPECT_EQ(MaskedLog(logPath), LogHeader() + TimedLine("first part") + TimedLine("second part"));

    std::filesystem::remove(logPath);
    OpenLog(LogStart::Append);
    EXPECT_EQ(MaskedLog(logPath), LogHeader()) << "no log to go on with: a fresh one";
}

// Logging without an open log is silently dropped: no file is made and no error is raised.
TEST_F(RunLogTest, WriteLogBeforeAnyRunWritesNothing) {
    WriteLog("lost");
    EXPECT_FALSE(std::filesystem::exists(logPath));
}

TEST_F(RunLogTest, IsAFreshFileOfMode0644WhateverTheUmaskAndTheFileBefore) {
    folder.WriteFile("Orvenda.Log", "an earlier log\r\n");
    // The old file's mode and the cleared umask would each allow 0666, so 0644 can only come from
    // the log code setting it.
    std::filesystem::permissions(logPath, std::filesystem::perms(0666));
    // The umask belongs to the whole process, so the old value is put back before the checks,
    // where a failed ASSERT would leave the test early.
    const mode_t previousMask = ::umask(0);
    OpenLog();
    WriteLog("first line");
    ::umask(previousMask);
    struct stat info {};
    ASSERT_EQ(::stat(logPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(MaskedLog(logPath), LogHeader() + TimedLine("first line"));
}

class RunLogImpostorTest : public RunLogTest, public ::testing::WithParamInterface<ImpostorFile> {
  protected:
    TempFolder elsewhere;
    // This file lies outside the program folder and is handed to make() along with the log path.
    // Its bytes show whether anything was written through the impostor.
    std::string victim = elsewhere.WriteFile("precious.txt", "keep me\n");
    std::string refusal = "The run log '" + logPath + "' is " + GetParam().kind +
                          ", not a regular file. Remove it or move it away, then start again.";
};

TEST_P(RunLogImpostorTest, IsRefusedAtTheStartOfARun) {
    // Appending must refuse as strictly as starting afresh. The impostor is removed after each
    // round, as the next one is made at the same path; remove_all also copes with a directory.
    for (const LogStart start : {LogStart::Fresh, LogStart::Append}) {
        GetParam().make(logPath, victim);
        EXPECT_EQ(RunErrorText([start] { OpenLog(start); }), refusal);
        EXPECT_EQ(ReadFileBytes(victim), "keep me\n");
        std::filesystem::remove_all(logPath);
    }
}

// The check at the start is not enough: WriteLog has to look at the path again for a later line,
// and refuse with the same message.
TEST_P(RunLogImpostorTest, IsRefusedWhenItAppearsDuringARun) {
    OpenLog();
    std::filesystem::remove(logPath);
    GetParam().make(logPath, victim);
    EXPECT_EQ(RunErrorText([] { WriteLog("next line"); }), refusal);
    EXPECT_EQ(ReadFileBytes(victim), "keep me\n");
}

// Both refusal tests run once for each kind of impostor that ImpostorFiles() lists.
INSTANTIATE_TEST_SUITE_P(RunLog, RunLogImpostorTest, ::testing::ValuesIn(ImpostorFiles()),
                         RowName());

}  // namespace
}  // namespace orvenda
