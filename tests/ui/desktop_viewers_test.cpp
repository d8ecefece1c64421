/*
 * Tests how the run log and the help page are shown: first through the desktop's xdg-open, played
 * by a fake, and in the program's own viewers when that fails. Opening is asynchronous, so the
 * tests start it, then poll with Soon until a viewer, a box or the end of the opener can be seen.
 * Failure cases set up the fake and queue modal answers before they trigger the opening. The last
 * test reads the real built help file instead.
 */
#include "program/ui/desktop_viewers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "program/ui/desktop_opener.h"
#include "tests/support/row_name.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kHelpPage =
    "<html><head><title>Orvenda Help</title></head><body><h1>Data files</h1></body></html>";

// Lets the window's events run for up to 10 s, until `condition` holds.
bool Soon(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

class DesktopViewerTest : public MainWindowTest {
  protected:
    // Null when the window has no such child, which is how the tests tell that a viewer was not
    // opened or has gone.
    QDialog* Viewer(const char* name) { return window.findChild<QDialog*>(name); }

    // Every xdg-open started has ended and been answered.
    bool Settled() {
        // An opener is a child of the window while it works, so having none left means that the
        // outcome has been handled.
        return Soon([this] { return window.findChildren<DesktopOpener*>().isEmpty(); });
    }

    // A box the operator closed, shown without the window waiting for it.
    bool BoxesAnswered(std::size_t count) {
        // Both conditions are needed: a box may already be counted while it is still on screen.
        return Soon([&] {
            return modals.seen().size() == count && QApplication::activeModalWidget() == nullptr;
        });
    }

    // The name holds spaces, a semicolon and a command substitution, which a shell would split or
    // run. It arrives unchanged only if it is passed as a single argument. The CRLF line ends let
    // the viewer test check how they are shown.
    const std::string log = data.WriteFile("run log; $(touch x).Log",
                                           "__header__\r\n\r\n10:00:00      Action: Delete\r\n");
    const std::string help = programFolder.WriteFile("Orvenda.html", kHelpPage);
};

TEST_F(DesktopViewerTest, TheDesktopOpensEachFileAsOneArgument) {
    window.ViewLog(log);
    // Waiting here before the help is opened keeps the two calls in a known order for the
    // comparison below.
    ASSERT_TRUE(Settled());
    QTest::mouseClick(window.cmdHelp, Qt::LeftButton);
    ASSERT_TRUE(Settled());
    EXPECT_THAT(desktop.calls(), ElementsAre(log, help));
    EXPECT_EQ(Viewer("frmLogViewer"), nullptr);
    EXPECT_EQ(Viewer("frmHelpViewer"), nullptr);
    EXPECT_TRUE(modals.seen().empty());
}

// One way for the desktop to fail; breakIt puts the fake into that state before anything is
// opened.
struct DesktopFailureRow {
    const char* name;
    std::function<void(FakeDesktopOpener&)> breakIt;
};

class DesktopFailureTest : public DesktopViewerTest,
                           public ::testing::WithParamInterface<DesktopFailureRow> {};

TEST_P(DesktopFailureTest, TheProgramsOwnViewersShowTheLogAndTheHelp) {
    GetParam().breakIt(desktop);
    window.ViewLog(log);
    // The viewer comes up only after the failure has been noticed, so it has to be waited for.
    ASSERT_TRUE(Soon([this] { return Viewer("frmLogViewer") != nullptr; }));
    QDialog* logViewer = Viewer("frmLogViewer");
    const auto* text = logViewer->findChild<QPlainTextEdit*>("txtLog");
    ASSERT_NE(text, nullptr);
    // The text widget turns each CRLF of the file into a single line feed.
    EXPECT_EQ(text->toPlainText(), "__header__\n\n10:00:00      Action: Delete\n");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(logViewer->windowTitle().toStdString(), log);
    EXPECT_TRUE(logViewer->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window stays free";

    QTest::mouseClick(window.cmdHelp, Qt::LeftButton);
    ASSERT_TRUE(Soon([this] { return Viewer("frmHelpViewer") != nullptr; }));
    QDialog* helpViewer = Viewer("frmHelpViewer");
    const auto* browser = helpViewer->findChild<QTextBrowser*>("brwHelp");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(helpViewer->windowTitle(), "Orvenda Help");
    EXPECT_THAT(browser->toPlainText().toStdString(), HasSubstr("Data files"));
    EXPECT_TRUE(modals.seen().empty());

    logViewer->close();
    // The dialog has to be deleted, and not just hidden, for the lookup to return null.
    EXPECT_TRUE(Soon([this] { return Viewer("frmLogViewer") == nullptr; })) << "gone once closed";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopFailureTest,
    ::testing::ValuesIn(std::vector<DesktopFailureRow>{
        {"NoXdgOpen", [](FakeDesktopOpener& desktop) { desktop.Uninstall(); }},
        {"NothingToOpenItWith", [](FakeDesktopOpener& desktop) { desktop.EndWith(3); }},
        {"XdgOpenCrashes", [](FakeDesktopOpener& desktop) { desktop.Crash(); }},
    }),
    orvenda::testing::RowName());

TEST_F(DesktopViewerTest, WaitsForTheDesktopWithoutHoldingUpTheWindow) {
    // The fake is held before the log is opened, so it records its call but does not end. That
    // gives a stable moment in which the viewer must be absent and the window must still take
    // typing.
    desktop.Hold();
    desktop.EndWith(4);
    window.ViewLog(log);
    ASSERT_TRUE(Soon([this] { return desktop.calls().size() == 1; }));
    EXPECT_EQ(Viewer("frmLogViewer"), nullptr) << "xdg-open has not ended yet";
    QTest::keyClicks(window.txtGroups, "groups.txt");
    EXPECT_EQ(window.txtGroups->text(), "groups.txt");

    // The fake now ends with its failure status, and the program's own viewer takes over.
    desktop.Release();
    EXPECT_TRUE(Soon([this] { return Viewer("frmLogViewer") != nullptr; }));
}

TEST_F(DesktopViewerTest, AnXdgOpenStillStartingWhenItsWindowGoesIsLetFinish) {
    desktop.TakeTime();
    {
        // The owner is destroyed at the end of this block, while the opener is still at work. The
        // check after the block does not poll, so the call must have finished by the time the
        // destructor returns; an opener killed along with its owner would not be listed as ended.
        QWidget owner;
        OpenLogFile(log, &owner);
        ASSERT_TRUE(Soon([this] { return desktop.calls().size() == 1; }));
    }
    EXPECT_THAT(desktop.endedCalls(), ElementsAre(log));
}

TEST_F(DesktopViewerTest, ALogThatNoViewerCanReadIsNamedInABox) {
    desktop.EndWith(3);
    // This file is never written, so after the desktop fails the program's own viewer cannot read
    // it either, and the box is the last resort.
    const std::string gone = programFolder.PathOf("Orvenda.Log");
    modals.Press(QMessageBox::Ok);
    window.ViewLog(gone);
    ASSERT_TRUE(BoxesAnswered(1));
    EXPECT_EQ(modals.seen()[0].title, "SAM Orvenda");
    EXPECT_EQ(modals.seen()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(modals.seen()[0].text.toStdString(),
              "Cannot show the run log " + gone +
                  ": No such file or directory.\nEach run writes it afresh: start a run to write "
                  "a new one.");
    EXPECT_EQ(Viewer("frmLogViewer"), nullptr);
}

TEST_F(DesktopViewerTest, AMissingHelpFileIsNamedInABox) {
    // The fixture wrote this file, and help still holds its path for the expected message.
    std::filesystem::remove(help);
    modals.Press(QMessageBox::Ok);
    QTest::mouseClick(window.cmdHelp, Qt::LeftButton);
    ASSERT_TRUE(BoxesAnswered(1));
    EXPECT_EQ(modals.seen()[0].text.toStdString(),
              "The help file " + help +
                  " was not found.\nIt belongs beside the program: install or build Orvenda "
                  "again to put it back.");
    // The missing file is noticed before the desktop is asked, unlike the log, which is handed
    // over first.
    EXPECT_TRUE(desktop.calls().empty());
}

// The build puts the help file in the program folder, where these tests run.
TEST(HelpFileTest, TheBuiltHelpDocumentsTheFilesAndTheRun) {
    std::ifstream in(HelpFilePath());
    // Stops here if the file cannot be opened, as the topic checks would otherwise all fail on
    // empty text.
    ASSERT_TRUE(in) << HelpFilePath();
    std::ostringstream contents;
    contents << in.rdbuf();
    for (const char* topic :
         {"#GLOBAL", "#LOCAL", "#USER_IN_GROUPS", "#GROUP_HAS_USERS", "#GROUP_IN_GROUPS",
          "#GROUP_HAS_GROUPS", "Add (ignore existing)", "Add (update existing)", "Delete",
          "Orvenda.Log", "UserPass.txt", "ORVENDA_NETAPI", "ORVENDA_SAM_DB", "smb.conf"}) {
        // A failed expectation does not end the loop, so one run reports every topic that is
        // absent.
        EXPECT_THAT(contents.str(), ::testing::HasSubstr(topic));
    }
}

}  // namespace
}  // namespace orvenda::ui::testing
