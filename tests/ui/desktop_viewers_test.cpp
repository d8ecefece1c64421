#include "program/ui/desktop_viewers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/program_folder.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

using ::testing::ElementsAre;
using Command = std::vector<std::string>;

class TextViewerTest : public MainWindowTest {
  protected:
    const std::string log = "/var/tmp/a b;$(touch x)/Orvenda.Log";
    orvenda::testing::ScopedEnvironment visual{"VISUAL", nullptr};
    orvenda::testing::ScopedEnvironment editor{"EDITOR", nullptr};
};

TEST_F(TextViewerTest, TheDesktopOpensTheLogAsOneArgument) {
    window.ViewLog(log);
    EXPECT_THAT(started.commands(), ElementsAre(Command{"xdg-open", log}));
}

TEST_F(TextViewerTest, WithoutTheDesktopOpenerVisualThenEditorNameTheViewer) {
    orvenda::testing::ScopedEnvironment visualEditor("VISUAL", "emacsclient  -c");
    orvenda::testing::ScopedEnvironment plainEditor("EDITOR", "nano");
    started.FailToStart("xdg-open");
    started.FailToStart("emacsclient");
    window.ViewLog(log);
    EXPECT_THAT(started.commands(),
                ElementsAre(Command{"xdg-open", log}, Command{"emacsclient", "-c", log},
                            Command{"nano", log}));
    EXPECT_TRUE(modals.seen().empty());
}

TEST_F(TextViewerTest, WhenNothingStartsABoxNamesEveryCommandTried) {
    orvenda::testing::ScopedEnvironment plainEditor("EDITOR", "nano");
    started.FailToStart("xdg-open");
    started.FailToStart("nano", "Permission denied");
    modals.Press(QMessageBox::Ok);
    window.ViewLog(log);
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].title, "SAM Orvenda");
    EXPECT_EQ(modals.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(modals.seen()[0].text.toStdString(),
              "Cannot open the run log " + log + ".\n\"xdg-open " + log +
                  "\" could not be started: No such file or directory.\n\"nano " + log +
                  "\" could not be started: Permission denied.\nInstall xdg-utils, or set "
                  "VISUAL or EDITOR to a text editor.");
}

TEST_F(MainWindowTest, HelpOpensTheHelpFileBesideTheProgram) {
    const std::string help = programFolder.WriteFile("Orvenda.html", "<html></html>");
    QTest::mouseClick(window.cmdHelp, Qt::LeftButton);
    EXPECT_THAT(started.commands(), ElementsAre(Command{"xdg-open", help}));
}

TEST_F(MainWindowTest, AMissingHelpFileIsNamedInABox) {
    modals.Press(QMessageBox::Ok);
    QTest::mouseClick(window.cmdHelp, Qt::LeftButton);
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].text.toStdString(),
              "The help file " + programFolder.PathOf("Orvenda.html") +
                  " was not found.\nIt belongs beside the program: install or build Orvenda "
                  "again to put it back.");
    EXPECT_TRUE(started.commands().empty());
}

TEST_F(MainWindowTest, HelpWithoutTheDesktopOpenerSaysWhatToInstall) {
    const std::string help = programFolder.WriteFile("Orvenda.html", "<html></html>");
    started.FailToStart("xdg-open");
    modals.Press(QMessageBox::Ok);
    QTest::mouseClick(window.cmdHelp, Qt::LeftButton);
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].text.toStdString(),
              "Cannot open the help file " + help + ".\n\"xdg-open " + help +
                  "\" could not be started: No such file or directory.\nInstall xdg-utils, or "
                  "open the file in a web browser.");
}

// The build puts the help file in the program folder, where these tests run.
TEST(HelpFileTest, TheBuiltHelpDocumentsTheFilesAndTheRun) {
    std::ifstream in(HelpFilePath());
    ASSERT_TRUE(in) << HelpFilePath();
    std::ostringstream contents;
    contents << in.rdbuf();
    for (const char* topic :
         {"#GLOBAL", "#LOCAL", "#USER_IN_GROUPS", "#GROUP_HAS_USERS", "#GROUP_IN_GROUPS",
          "#GROUP_HAS_GROUPS", "Add (ignore existing)", "Add (update existing)", "Delete",
          "Orvenda.Log", "UserPass.txt", "ORVENDA_NETAPI", "ORVENDA_SAM_DB", "smb.conf"}) {
        EXPECT_THAT(contents.str(), ::testing::HasSubstr(topic));
    }
}

}  // namespace
}  // namespace orvenda::ui::testing
