/*
 * Tests the About box and its System Info button. The first tests open the box from the main
 * window and let queued modal handlers act on it; SysInfoTest builds the box directly over a fake
 * registry and checks which program is started. In both, the handlers for expected boxes are
 * queued before the click that opens them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "program/ui/frm_splash.h"
#include "tests/support/row_name.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/fake_registry.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kUnavailable = "System Information Is Unavailable At This Time";

// One way of closing the box; the name becomes the suffix of the test's name.
struct CloseRow {
    const char* name;
    std::function<void(QWidget& box)> close;
};

class AboutBoxTest : public MainWindowTest, public ::testing::WithParamInterface<CloseRow> {};

TEST_P(AboutBoxTest, ShowsTheTitleVersionAndPictureUntilClosed) {
    modals.Then([](QWidget& modal) {
        // The cast yields null if some other modal came up, and the assertion then stops the
        // handler before box is used.
        auto* box = qobject_cast<frmSplash*>(&modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "About SAM Orvenda");
        EXPECT_EQ(box->lblProdName->text(), "SAM Orvenda");
        EXPECT_EQ(box->lblProdVer->text(), "Version 1.0.1");
        EXPECT_EQ(box->Picture1->pixmap().size(), QSize(300, 191));
        EXPECT_EQ(box->size(), QSize(323, 344));
        EXPECT_FALSE(box->windowIcon().isNull());
        EXPECT_EQ(QApplication::focusWidget(), box->cmdOK);
        // The box has to be closed here, after the checks, or it would stay open.
        GetParam().close(*box);
    });
    QTest::mouseClick(window.cmdAbout, Qt::LeftButton);
    ASSERT_EQ(modals.seen().size(), 1u) << "closed at the first answer";
}

INSTANTIATE_TEST_SUITE_P(Closes, AboutBoxTest,
                         ::testing::ValuesIn(std::vector<CloseRow>{
                             {"Escape",
                              [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
                             {"Enter", [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); }},
                             {"OK", [](QWidget& box) { ClickButton(box, "cmdOK"); }},
                         }),
                         orvenda::testing::RowName());

TEST_F(MainWindowTest, SystemInfoWithoutARegistrySaysItIsUnavailable) {
    // Three modals are expected in this order: the About box, the message box over it, and the
    // About box again once the message is dismissed. That is why the message is at index 1 below
    // and Escape is queued last.
    modals.Then([](QWidget& box) { ClickButton(box, "cmdSysInfo"); });
    modals.Press(QMessageBox::Ok);
    modals.Then([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    QTest::mouseClick(window.cmdAbout, Qt::LeftButton);

    ASSERT_EQ(modals.seen().size(), 3u);
    EXPECT_EQ(modals.seen()[1].text, kUnavailable);
    EXPECT_EQ(modals.seen()[1].title, "SAM Orvenda");
    EXPECT_EQ(modals.seen()[1].icon, QMessageBox::NoIcon);
    EXPECT_EQ(modals.seen()[1].buttons, QMessageBox::Ok);
    EXPECT_TRUE(started.commands().empty());
}

// The box on its own, with the registry a test fills.
class SysInfoTest : public ::testing::Test {
  protected:
    // The box is set up but never shown modally, so a test needs to queue answers just for the
    // message boxes that the button raises.
    void PressSysInfo() {
        frmSplash box(registry, nullptr);
        box.FormSetup();
        QTest::mouseClick(box.cmdSysInfo, Qt::LeftButton);
    }

    void SetFolder(const std::string& path) {
        registry.SetText("SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", path);
    }

    FakeRegistry registry;
    orvenda::testing::TempFolder folder;
    StartedPrograms started;
    ModalAnswerer modals;
};

TEST_F(SysInfoTest, StartsTheProgramThatThePathValueNamesFirst) {
    registry.SetText("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", "/opt/msinfo/run");
    // On this platform a backslash is an ordinary character, so this makes one file named
    // x\MSINFO32.EXE, with no folder x. The folder value ends in x, and adding \MSINFO32.EXE to it
    // gives exactly that path. Both registry values thus lead to a usable program, and the result
    // shows that PATH wins.
    folder.WriteFile("x\\MSINFO32.EXE", "");
    SetFolder(folder.PathOf("x"));
    PressSysInfo();
    EXPECT_THAT(started.commands(), ElementsAre(std::vector<std::string>{"/opt/msinfo/run"}));
}

TEST_F(SysInfoTest, OtherwiseStartsTheProgramInTheFolderValueWhenItIsThere) {
    const std::string program = folder.WriteFile("x\\MSINFO32.EXE", "");
    SetFolder(folder.PathOf("x"));
    PressSysInfo();
    EXPECT_THAT(started.commands(), ElementsAre(std::vector<std::string>{program}));
}

TEST_F(SysInfoTest, AFolderWithoutTheProgramOrAProgramThatFailsIsUnavailable) {
    // The folder exists but holds no such file, so nothing may be started.
    SetFolder(folder.path());
    modals.Press(QMessageBox::Ok);
    PressSysInfo();
    EXPECT_TRUE(started.commands().empty());

    registry.SetText("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", "/opt/msinfo/run");
    // The registry now names a program that fails to start. The earlier folder value is still set
    // and still leads nowhere, so the same message appears a second time.
    started.FailToStart("/opt/msinfo/run");
    modals.Press(QMessageBox::Ok);
    PressSysInfo();
    EXPECT_THAT(modals.texts(), ElementsAre(kUnavailable, kUnavailable));
}

}  // namespace
}  // namespace orvenda::ui::testing
