// Whole runs and connection tests started from the window, against a fresh embedded account
// database, with every box and dialog answered as an operator would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>

#include "platform/system/computer_name.h"
#include "platform/system/sleep.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "program/ui/frm_completion.h"
#include "tests/support/account_queries.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

using ::testing::ElementsAre;

class WindowRunTest : public MainWindowTest {
  protected:
    WindowRunTest() {
        platform::system::SetSleeperForTesting([this](uint32_t milliseconds) {
            pauses.push_back(milliseconds);
            if (onPause) onPause();
        });
    }
    ~WindowRunTest() override { platform::system::SetSleeperForTesting({}); }

    static void Type(QLineEdit* box, const std::string& text) {
        box->clear();
        QTest::keyClicks(box, QString::fromStdString(text));
    }

    // Answers the completion dialog with `button`, keeping its text; `whileOpen` looks at
    // the window behind it first.
    void AnswerCompletion(const char* button, std::function<void()> whileOpen = {}) {
        modals.Then([this, button, whileOpen](QWidget& modal) {
            if (auto* dialog = qobject_cast<frmCompletion*>(&modal)) {
                completionText = dialog->txtMessage->toPlainText();
            }
            if (whileOpen) whileOpen();
            ClickButton(modal, button);
        });
    }

    void AnswerAWholeRun() {
        modals.Press(QMessageBox::Ok);
        AnswerCompletion("cmdOK");
    }

    void PressOK() { QTest::mouseClick(window.cmdOK, Qt::LeftButton); }

    std::string ConfirmationText(int changes) const {
        return "Orvenda is about to attempt at least " + std::to_string(changes) +
               " change(s) to the target SAM database on " + server +
               ".\n\nDo you want to continue?";
    }

    const std::string server = "\\\\" + platform::system::ComputerName();
    std::vector<uint32_t> pauses;
    std::function<void()> onPause;
    QString completionText;
};

TEST_F(WindowRunTest, BlankFileNamesOnlyAskForOne) {
    Type(window.txtGroups, "   ");
    modals.Press(QMessageBox::Ok);
    PressOK();
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].text, "One or more data files must be specified.");
    EXPECT_EQ(modals.seen()[0].title, "SAM Orvenda");
    EXPECT_EQ(modals.seen()[0].icon, QMessageBox::Information);
    EXPECT_TRUE(window.cmdOK->isVisible());
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf(kLogFileName)));
}

TEST_F(WindowRunTest, ARunLoadsTheFilesAndTellsWhereTheGeneratedPasswordsAre) {
    Type(window.txtGroups, data.WriteFile("groups.txt", "Sales Staff, All sales people\r\n"));
    Type(window.txtUsers,
         data.WriteFile("users.txt", "jsmith, John Smith,,,,,\r\nmbrown,,,,,,\r\n"));
    ClickOption(window.optPasswd[2]);
    AnswerAWholeRun();
    PressOK();

    EXPECT_EQ(modals.seen()[0].text.toStdString(), ConfirmationText(3));
    EXPECT_EQ(modals.seen()[0].icon, QMessageBox::Question);
    EXPECT_EQ(modals.seen()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(completionText.toStdString(),
              "Data load completed successfully. Generated passwords have been recorded in '" +
                  programFolder.PathOf("UserPass.txt") + "'");
    EXPECT_EQ(orvenda::testing::FindUser("jsmith")->fullName, "John Smith");
    EXPECT_TRUE(orvenda::testing::FindUser("mbrown"));
    EXPECT_TRUE(orvenda::testing::GlobalGroupExists("Sales Staff"));
    EXPECT_TRUE(started.commands().empty()) << "the log opens only when asked for";
    EXPECT_TRUE(window.cmdOK->isVisible());
    EXPECT_FALSE(window.pbFileProgress->isVisible());
    EXPECT_TRUE(window.optPasswd[2]->isChecked());
}

TEST_F(WindowRunTest, ViewLogOpensTheLogOnceTheDialogHasClosed) {
    Type(window.txtGroups, data.WriteFile("groups.txt", "Admins\r\n"));
    bool dialogOpenAtStart = true;
    started.onStart = [&] { dialogOpenAtStart = QApplication::activeModalWidget() != nullptr; };
    AnswerCompletion("cmdViewLog");
    PressOK();

    EXPECT_EQ(completionText.toStdString(), "Errors encountered during pre-processing.\n\nSee " +
                                                programFolder.PathOf("Orvenda.Log") +
                                                " for details.");
    EXPECT_THAT(started.commands(), ElementsAre(std::vector<std::string>{"xdg-open", gsLogFile}));
    EXPECT_FALSE(dialogOpenAtStart);
    EXPECT_TRUE(window.cmdOK->isVisible());
}

// Cancel clicks reach the load pass only through its own event processing: the pauses at
// lines 100 and 200 post a click, and the next step of the load handles it.
TEST_F(WindowRunTest, CancelAsksFirstAndNoLetsTheLoadGoOn) {
    std::string groups;
    for (int line = 1; line <= 250; ++line) groups += "Group" + std::to_string(line) + ",\r\n";
    Type(window.txtGroups, data.WriteFile("groups.txt", groups));
    onPause = [this] {
        if (pauses.size() == 2 || pauses.size() == 3) {
            QTimer::singleShot(0, window.cmdCancel,
                               [this] { QTest::mouseClick(window.cmdCancel, Qt::LeftButton); });
        }
    };
    int barAtCompletion = -1;
    modals.Press(QMessageBox::Ok);
    modals.Press(QMessageBox::No);
    modals.Press(QMessageBox::Yes);
    AnswerCompletion("cmdOK", [&] { barAtCompletion = window.pbFileProgress->value(); });
    PressOK();

    ASSERT_EQ(modals.seen().size(), 4u);
    const QString cancelQuestion =
        "Cancelling will stop processing the current file and any remaining files.\n"
        "Are you sure you want to cancel ?";
    for (const std::size_t question : {1u, 2u}) {
        EXPECT_EQ(modals.seen()[question].text, cancelQuestion);
        EXPECT_EQ(modals.seen()[question].icon, QMessageBox::Warning);
        EXPECT_EQ(modals.seen()[question].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_EQ(completionText.toStdString(), "Data load abandoned after line 201\n\nSee " +
                                                programFolder.PathOf("Orvenda.Log") +
                                                " for details.");
    EXPECT_EQ(barAtCompletion, 201) << "the bar stays at the line reached";
    EXPECT_THAT(pauses, ElementsAre(1000, 1000, 1000));
    EXPECT_TRUE(orvenda::testing::GlobalGroupExists("Group201"));
    EXPECT_FALSE(orvenda::testing::GlobalGroupExists("Group202"));
    EXPECT_FALSE(window.cmdCancel->isVisible());
}

TEST_F(WindowRunTest, AfterADeleteRunThePasswordOptionsStayDisabled) {
    const std::string users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    Type(window.txtUsers, users);
    AnswerAWholeRun();
    PressOK();
    ASSERT_TRUE(orvenda::testing::FindUser("jsmith"));

    ClickOption(window.optAction[2]);
    AnswerAWholeRun();
    PressOK();
    EXPECT_EQ(completionText, "Data load completed successfully.");
    EXPECT_FALSE(orvenda::testing::FindUser("jsmith"));
    EXPECT_FALSE(window.optPasswd[0]->isEnabled());
    EXPECT_FALSE(window.chkMustChange->isEnabled());
}

TEST_F(WindowRunTest, TheTargetKindDecidesThePdcBoxAfterARun) {
    const std::string groups = data.WriteFile("groups.txt", "Sales Staff,\r\n");
    Type(window.txtGroups, groups);
    ClickOption(window.optSelect[1]);
    Type(window.txtName, platform::system::ComputerName());
    AnswerAWholeRun();
    PressOK();
    EXPECT_EQ(modals.seen()[0].text.toStdString(), ConfirmationText(1));
    EXPECT_TRUE(window.chkPDC->isChecked());
    EXPECT_FALSE(window.chkPDC->isEnabled());

    ClickOption(window.optSelect[0]);
    ClickOption(window.chkPDC);
    ASSERT_FALSE(window.chkPDC->isChecked());
    AnswerAWholeRun();
    PressOK();
    EXPECT_TRUE(window.chkPDC->isEnabled());
    EXPECT_FALSE(window.chkPDC->isChecked());
}

TEST_F(WindowRunTest, TestReportsItsOutcomeInABox) {
    modals.Press(QMessageBox::Ok);
    QTest::mouseClick(window.cmdTest, Qt::LeftButton);
    ClickOption(window.chkPDC);
    Type(window.txtName, "NO-SUCH-SERVER");
    modals.Press(QMessageBox::Ok);
    QTest::mouseClick(window.cmdTest, Qt::LeftButton);

    ASSERT_EQ(modals.seen().size(), 2u);
    EXPECT_EQ(modals.seen()[0].text, "Successfully added and removed a test user.");
    EXPECT_EQ(modals.seen()[0].title, "SAM Orvenda");
    EXPECT_EQ(modals.seen()[0].icon, QMessageBox::Information);
    EXPECT_TRUE(modals.seen()[1].text.startsWith("Failed to add test user: "))
        << modals.seen()[1].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf(kLogFileName)));
}

TEST_F(WindowRunTest, TheDatabasesExplanationOfAFailureHasItsOwnBoxAtEachTest) {
    const std::string unusable = programFolder.WriteFile("plain-file", "") + "/sam.db";
    const orvenda::testing::ScopedEnvironment samDb("ORVENDA_SAM_DB", unusable.c_str());
    for (int test = 0; test < 2; ++test) {
        modals.Press(QMessageBox::Ok);
        modals.Press(QMessageBox::Ok);
        QTest::mouseClick(window.cmdTest, Qt::LeftButton);
    }

    ASSERT_EQ(modals.seen().size(), 4u);
    for (const std::size_t box : {0u, 2u}) {
        EXPECT_TRUE(modals.seen()[box].text.startsWith(
            QString::fromStdString("account database " + unusable + ": ")))
            << modals.seen()[box].text.toStdString();
        EXPECT_EQ(modals.seen()[box].icon, QMessageBox::Warning);
        EXPECT_TRUE(modals.seen()[box + 1].text.startsWith("Failed to add test user: "));
    }
}

}  // namespace
}  // namespace orvenda::ui::testing
