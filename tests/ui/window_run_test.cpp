// Whole runs and connection tests started from the window, against a fresh embedded account
// database, with every box and dialog answered as an operator would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QTest>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/system/computer_name.h"
#include "platform/system/sleep.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "program/ui/frm_completion.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_environment.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

using ::testing::ElementsAre;

// Runs do not really sleep here: each pause is recorded and handed to onPause, which gives a test
// a fixed point in the load at which to act. Answers, onPause and file names must be in place
// before the run starts, since the click that starts it returns after the run is over.
class WindowRunTest : public MainWindowTest {
  protected:
    WindowRunTest() {
        platform::system::SetSleeperForTesting([this](uint32_t milliseconds) {
            pauses.push_back(milliseconds);
            if (onPause) onPause();
        });
    }
    // The sleeper captures this fixture and would otherwise outlive it.
    ~WindowRunTest() override { platform::system::SetSleeperForTesting({}); }

    static void Type(QLineEdit* box, const std::string& text) {
        // Typed keys are inserted into what the box already holds, so the old text has to go
        // first.
        box->clear();
        QTest::keyClicks(box, QString::fromStdString(text));
    }

    // Answers the completion dialog with `button`, keeping its text; `whileOpen` looks at
    // the window behind it first.
    void AnswerCompletion(const char* button, std::function<void()> whileOpen = {}) {
        // The answer runs long after this function has returned, so button and whileOpen are
        // captured by value. The order inside matters too: the text is kept and whileOpen called
        // before the click, which closes the dialog.
        modals.Then([this, button, whileOpen](QWidget& modal) {
            if (auto* dialog = qobject_cast<frmCompletion*>(&modal)) {
                completionText = dialog->txtMessage->toPlainText();
            }
            if (whileOpen) whileOpen();
            ClickButton(modal, button);
        });
    }

    // Queues replies for the two windows of an undisturbed run, in the order they appear: the
    // question before the load, then the report. Any other box in between would take the wrong
    // reply and fail the test.
    void AnswerAWholeRun() {
        modals.Press(QMessageBox::Ok);
        AnswerCompletion("cmdOK");
    }

    void PressOK() { QTest::mouseClick(window.cmdOK, Qt::LeftButton); }

    // A group file of `lines` groups, Group1 to GroupN, whose load pauses at every hundredth.
    std::string GroupFile(int lines) {
        std::string groups;
        for (int line = 1; line <= lines; ++line) {
            groups += "Group" + std::to_string(line) + ",\r\n";
        }
        return data.WriteFile("groups.txt", groups);
    }

    // The number is the count of data lines to load: one group line and two user lines make 3.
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
    // A name made of spaces counts as no name at all.
    Type(window.txtGroups, "   ");
    modals.Press(QMessageBox::Ok);
    PressOK();
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].text, "One or more data files must be specified.");
    EXPECT_EQ(modals.seen()[0].title, "SAM Orvenda");
    EXPECT_EQ(modals.seen()[0].icon, QMessageBox::Information);
    EXPECT_TRUE(window.cmdOK->isVisible());
    // The request is turned down before a run begins, so not even a log is created.
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf(kLogFileName)));
}

TEST_F(WindowRunTest, ARunLoadsTheFilesAndTellsWhereTheGeneratedPasswordsAre) {
    Type(window.txtGroups, data.WriteFile("groups.txt", "Sales Staff, All sales people\r\n"));
    Type(window.txtUsers,
         data.WriteFile("users.txt", "jsmith, John Smith,,,,,\r\nmbrown,,,,,,\r\n"));
    // With this option chosen the report also names the file that holds the generated passwords.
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
    // The report was closed with OK, not View Log, so nothing may reach the desktop's opener.
    EXPECT_TRUE(desktop.calls().empty()) << "the log opens only when asked for";
    EXPECT_TRUE(window.cmdOK->isVisible());
    EXPECT_FALSE(window.pbFileProgress->isVisible());
    // The choices made before the run are still there after it.
    EXPECT_TRUE(window.optPasswd[2]->isChecked());
}

// Preview shows its report, counts included, in a window of its own, changes nothing, and
// leaves the window ready for OK.
TEST_F(WindowRunTest, PreviewShowsTheReportAndChangesNothing) {
    // The same user twice: the second line has to be reported as existing although the database is
    // never touched, so the preview must take its own earlier lines into account.
    Type(window.txtUsers, data.WriteFile("users.txt", "jsmith,,,,,,\r\njsmith,,,,,,\r\n"));
    QTest::mouseClick(window.cmdPreview, Qt::LeftButton);

    // The report window is a child of the main window and not modal, so it needs no queued answer
    // and is looked up after the click has returned.
    const auto* report = window.findChild<QPlainTextEdit*>(QStringLiteral("txtReport"));
    ASSERT_NE(report, nullptr);
    const std::string text = report->toPlainText().toStdString();
    EXPECT_THAT(text, ::testing::HasSubstr("  Line 1: user 'jsmith': create\n"
                                           "  Line 2: user 'jsmith': exists\n"));
    EXPECT_THAT(text, ::testing::HasSubstr("  Users: 2 line(s): 1 create, 1 exists\n"));
    EXPECT_FALSE(orvenda::testing::FindUser("jsmith"));
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf("Orvenda.Log")));
    EXPECT_TRUE(window.cmdOK->isVisible());
    EXPECT_TRUE(window.cmdPreview->isVisible());
    EXPECT_TRUE(window.txtUsers->isEnabled());
}

// A preview shows its progress as a load does: the phase, the mark beside the file it reads and
// a bar over that file's lines, filling as it goes.
TEST_F(WindowRunTest, APreviewShowsItsPhaseFileAndBar) {
    Type(window.txtGroups, GroupFile(250));
    // What the window shows each time the preview lets its events run, and the bar's values.
    std::set<std::string> shown;
    std::vector<int> linesRead;
    QTimer watch;
    // A timer with interval 0 fires each time the preview processes events, which makes every such
    // moment a sample. Samples taken while Cancel is hidden are skipped, as no preview is running
    // then.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.cmdCancel->isVisible()) return;
        const bool besideTheGroups =
            window.lblActiveFile->isVisible() && window.lblActiveFile->y() == window.lblGroups->y();
        // Equal samples collapse in the set, so finding a single entry afterwards proves that
        // phase, mark and line count were the same in all of them.
        shown.insert(window.lblProgress->text().toStdString() +
                     (besideTheGroups ? " beside the groups, " : " no file, ") +
                     std::to_string(window.pbFileProgress->lineCount()) + " lines");
        linesRead.push_back(window.pbFileProgress->value());
    });
    // Started before the click, because the click returns only when the preview has ended.
    watch.start(0);
    QTest::mouseClick(window.cmdPreview, Qt::LeftButton);
    watch.stop();

    EXPECT_THAT(shown, ElementsAre("Previewing... beside the groups, 250 lines"));
    // Must stop the test here, since front() and back() need at least one sample.
    ASSERT_FALSE(linesRead.empty());
    // The first sample must come before the bar is full and the last one close to its end. The
    // exact 250 is not asked for, because the last sample may be taken before the final line is
    // counted.
    EXPECT_LT(linesRead.front(), 250);
    EXPECT_GT(linesRead.back(), 200) << "the bar fills as the lines are read";
    EXPECT_NE(window.findChild<QPlainTextEdit*>(QStringLiteral("txtReport")), nullptr);
}

// Closing the window during a preview stops it, as Cancel does, and ends the program: a
// preview changes nothing, so there is nothing to ask and no report to wait for.
TEST_F(WindowRunTest, ClosingTheWindowDuringAPreviewEndsTheProgram) {
    Type(window.txtGroups, GroupFile(250));
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Cancel being visible shows that the preview is under way; a close before that would not
        // test an interruption.
        if (window.cmdCancel->isVisible()) window.close();
    });
    closer.start(0);
    QTest::mouseClick(window.cmdPreview, Qt::LeftButton);
    closer.stop();

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.findChild<QPlainTextEdit*>(QStringLiteral("txtReport")), nullptr);
    // An unexpected question would have been recorded here, and would have failed the test by
    // itself.
    EXPECT_TRUE(modals.seen().empty());
}

TEST_F(WindowRunTest, ViewLogOpensTheLogOnceTheDialogHasClosed) {
    // The line lacks its comma and is refused in pre-processing. The question before the load is
    // therefore not asked, and the report is the only window to answer.
    Type(window.txtGroups, data.WriteFile("groups.txt", "Admins\r\n"));
    // Starts as true so that the test fails if the check inside the dialog does not run.
    bool openedBeforeTheDialogClosed = true;
    AnswerCompletion("cmdViewLog", [&] {
        QTest::qWait(200);
        openedBeforeTheDialogClosed = !desktop.calls().empty();
    });
    PressOK();

    EXPECT_EQ(completionText.toStdString(), "Errors encountered during pre-processing.\n\nSee " +
                                                programFolder.PathOf("Orvenda.Log") +
                                                " for details.");
    // The log is opened from the event loop some time after the run has returned, so the test lets
    // events run until the call arrives, for at most 10 seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !desktop.calls().empty(); }, 10000));
    EXPECT_THAT(desktop.calls(), ElementsAre(gsLogFile));
    EXPECT_FALSE(openedBeforeTheDialogClosed);
    EXPECT_TRUE(window.cmdOK->isVisible());
}

TEST_F(WindowRunTest, ARunStartedFromTheKeyboardEndsWithTheFocusOnOK) {
    Type(window.txtGroups, data.WriteFile("groups.txt", "Sales Staff,\r\n"));
    window.cmdOK->setFocus(Qt::TabFocusReason);
    AnswerAWholeRun();
    QTest::keyClick(window.cmdOK, Qt::Key_Return);
    ASSERT_EQ(completionText, "Data load completed successfully.");
    // The control that has the focus once the window is active again.
    EXPECT_EQ(window.focusWidget(), window.cmdOK);
}

TEST_F(WindowRunTest, ARunWithoutALogSaysWhereItWasToBeAndOffersNoLog) {
    const std::string log = programFolder.PathOf(kLogFileName);
    // A folder in the log's place makes opening the log fail for every account, even one that file
    // permissions do not hold back.
    std::filesystem::create_directory(log);
    Type(window.txtGroups, data.WriteFile("groups.txt", "Sales Staff,\r\n"));
    bool viewLogOffered = true;
    // Only the report is answered: without a log the run stops before it asks whether to continue.
    AnswerCompletion("cmdOK", [&] {
        const auto* dialog = qobject_cast<frmCompletion*>(QApplication::activeModalWidget());
        // A missing dialog counts as offering the log, so the check cannot pass by accident.
        viewLogOffered = dialog == nullptr || dialog->cmdViewLog->isVisible();
    });
    PressOK();

    ASSERT_EQ(modals.seen().size(), 1u) << "the report alone, no box about the log besides";
    EXPECT_EQ(completionText.toStdString(),
              "The run log '" + log +
                  "' is a folder, not a regular file. Remove it or move it away, then start "
                  "again.\n\nNothing was changed: a run stops when it cannot write its log '" +
                  log + "'. Make sure you can write that file, then start the run again.");
    EXPECT_FALSE(viewLogOffered);
    EXPECT_FALSE(orvenda::testing::GlobalGroupExists("Sales Staff"));
}

// Cancel clicks reach the load pass only through its own event processing: the pauses at
// lines 100 and 200 post a click, and the next step of the load handles it.
TEST_F(WindowRunTest, CancelAsksFirstAndNoLetsTheLoadGoOn) {
    Type(window.txtGroups, GroupFile(250));
    onPause = [this] {
        if (pauses.size() == 2 || pauses.size() == 3) {
            // The pause happens inside a step of the load, so the click is posted instead of made
            // here, and arrives when the load next processes events.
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
    // Window 0 is the question before the load and window 3 the report, which leaves 1 and 2 for
    // the cancel questions.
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

// Closing the window asks as Cancel does. No lets the load go on, and a later cancel ends only
// the load; Yes ends the program once the report is closed.
TEST_F(WindowRunTest, ClosingTheWindowDuringALoadEndsTheProgramOnceConfirmed) {
    Type(window.txtGroups, GroupFile(250));
    onPause = [this] {
        if (pauses.size() == 2) QTimer::singleShot(0, &window, [this] { window.close(); });
        if (pauses.size() == 3) {
            QTimer::singleShot(0, window.cmdCancel,
                               [this] { QTest::mouseClick(window.cmdCancel, Qt::LeftButton); });
        }
    };
    modals.Press(QMessageBox::Ok);
    modals.Press(QMessageBox::No);
    modals.Press(QMessageBox::Yes);
    AnswerCompletion("cmdOK");
    PressOK();
    EXPECT_EQ(completionText.toStdString(),
              "Data load abandoned after line 201\n\nSee " + gsLogFile + " for details.");
    EXPECT_TRUE(window.isVisible()) << "the close was declined";

    pauses.clear();
    bool openAtTheReport = false;
    modals.Press(QMessageBox::Ok);
    modals.Press(QMessageBox::Yes);
    AnswerCompletion("cmdOK", [&] { openAtTheReport = window.isVisible(); });
    PressOK();
    EXPECT_EQ(completionText.toStdString(),
              "Data load abandoned after line 101\n\nSee " + gsLogFile + " for details.");
    EXPECT_TRUE(openAtTheReport);
    EXPECT_FALSE(window.isVisible());
    // Four windows in the first run (start, close question, cancel question, report) and three in
    // the second, which has only the close question between the other two.
    EXPECT_EQ(modals.seen().size(), 7u);
}

// After a close confirmed during a load, View Log in the report still shows the log before the
// program ends: through xdg-open, or, when that fails or is missing, in the program's own
// viewer, whose closing ends the program.
struct LogAfterCloseRow {
    const char* name;
    std::function<void(FakeDesktopOpener&)> setUp;
    // Tells which checks apply: the program's own viewer showed the log, or the desktop's opener
    // did and was waited for.
    bool ownViewer;
};

// WindowRunTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LogAfterCloseTest : public WindowRunTest,
                          public ::testing::WithParamInterface<LogAfterCloseRow> {};

TEST_P(LogAfterCloseTest, ShowsTheLogBeforeTheProgramEnds) {
    GetParam().setUp(desktop);
    Type(window.txtGroups, GroupFile(250));
    onPause = [this] {
        if (pauses.size() == 2) QTimer::singleShot(0, &window, [this] { window.close(); });
    };
    modals.Press(QMessageBox::Ok);
    modals.Press(QMessageBox::Yes);
    AnswerCompletion("cmdViewLog");
    // The operator reads the log in the program's own viewer, then closes it.
    QString shownLog;
    bool windowShownWithTheLog = true;
    QTimer reader;
    // The viewer is not answered through modals, so this timer looks for it every 20 ms, reads it
    // once it is visible and closes it, which is what lets the program end.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* viewer = window.findChild<QDialog*>(QStringLiteral("frmLogViewer"));
        if (viewer == nullptr || !viewer->isVisible()) return;
        shownLog = viewer->findChild<QPlainTextEdit*>(QStringLiteral("txtLog"))->toPlainText();
        windowShownWithTheLog = window.isVisible();
        viewer->close();
    });
    reader.start(20);
    // Posted so that the whole run takes place inside exec() below; the end of the program then
    // shows as exec() returning.
    QTimer::singleShot(0, &window, [this] { PressOK(); });
    // Keeps a program that does not end from hanging the test: after 20 seconds exec() returns 1
    // instead of the expected 0.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });

    EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
    EXPECT_EQ(completionText.toStdString(),
              "Data load abandoned after line 101\n\nSee " + gsLogFile + " for details.");
    EXPECT_FALSE(window.isVisible());
    if (GetParam().ownViewer) {
        // Ending with the report's own line shows that the log was complete when the viewer read
        // it.
        EXPECT_TRUE(shownLog.endsWith("Data load abandoned after line 101\n"))
            << "shown: " << shownLog.toStdString();
        EXPECT_FALSE(windowShownWithTheLog);
    } else {
        EXPECT_TRUE(shownLog.isEmpty());
        // Looks at calls that have ended, not merely begun: the program must outlast the opener it
        // started.
        EXPECT_THAT(desktop.endedCalls(), ElementsAre(gsLogFile)) << "xdg-open was let finish";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, LogAfterCloseTest,
    ::testing::Values(
        LogAfterCloseRow{"XdgOpenFails", [](FakeDesktopOpener& d) { d.EndWith(3); }, true},
        LogAfterCloseRow{"XdgOpenMissing", [](FakeDesktopOpener& d) { d.Uninstall(); }, true},
        LogAfterCloseRow{"XdgOpenOpensIt", [](FakeDesktopOpener& d) { d.TakeTime(); }, false}),
    orvenda::testing::RowName());

// Ctrl-C in the terminal that started the window is the Cancel button; a second one, at the
// question, answers it Yes. The window stays.
TEST_F(WindowRunTest, CtrlCAsksAsCancelDoesAndASecondOneAnswersYes) {
    Type(window.txtGroups, GroupFile(250));
    onPause = [this] {
        if (pauses.size() == 2) std::raise(SIGINT);
    };
    modals.Press(QMessageBox::Ok);
    // Presses no button: the second signal has to close the question by itself, and ModalAnswerer
    // fails the test if the box stays open.
    modals.Then([](QWidget&) { std::raise(SIGINT); });
    AnswerCompletion("cmdOK");
    PressOK();
    ASSERT_EQ(modals.seen().size(), 3u);
    EXPECT_EQ(modals.seen()[1].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(completionText.toStdString(),
              "Data load abandoned after line 101\n\nSee " + gsLogFile + " for details.");
    // Unlike a confirmed close of the window, this ends the load but not the program.
    EXPECT_TRUE(window.isVisible());
}

// A shutdown or a closed session during a run is Cancel answered Yes at once: the load stops
// after the current line, nothing waits for an operator (a box already open is answered as
// one who wants to stop would), and the program ends with its log complete.
struct EndSignalRow {
    const char* name;
    int signal;
    enum { MidLoad, AtTheCancelQuestion, AtTheStartQuestion, AtTheReport } when;
    // No report appears when the load is cut short, so a signal in mid-load leaves 1, the question
    // before the load. At the cancel question it is 2, at the start question 1, and at the report
    // 2, the start question and the report itself.
    std::size_t modalsSeen;
    const char* outcome;  // the run log's last line
};

class EndSignalTest : public WindowRunTest, public ::testing::WithParamInterface<EndSignalRow> {};

TEST_P(EndSignalTest, StopsTheRunAsCancelYesAndEndsTheProgram) {
    const EndSignalRow& row = GetParam();
    const auto sendSignal = [&row] { std::raise(row.signal); };
    Type(window.txtGroups, GroupFile(row.when == EndSignalRow::AtTheReport ? 1 : 250));
    if (row.when == EndSignalRow::AtTheStartQuestion) {
        // Takes the place of pressing OK, so the signal is the only thing that can close this
        // question.
        modals.Then([&](QWidget&) { sendSignal(); });
    } else {
        modals.Press(QMessageBox::Ok);
    }
    onPause = [&] {
        if (pauses.size() != 2) return;
        if (row.when == EndSignalRow::MidLoad) sendSignal();
        if (row.when == EndSignalRow::AtTheCancelQuestion) {
            QTimer::singleShot(0, window.cmdCancel,
                               [this] { QTest::mouseClick(window.cmdCancel, Qt::LeftButton); });
            // Queued during the pause, before the posted click can open the question, so the reply
            // is ready when the box appears.
            modals.Then([&](QWidget&) { sendSignal(); });
        }
    };
    // Second in the queue, behind the OK that starts the load, and so meant for the report.
    if (row.when == EndSignalRow::AtTheReport) modals.Then([&](QWidget&) { sendSignal(); });
    PressOK();

    EXPECT_EQ(modals.seen().size(), row.modalsSeen);
    // Checking the end of the log proves both that the outcome was written and that nothing
    // follows it.
    EXPECT_TRUE(
        orvenda::testing::MaskedLog(gsLogFile).ends_with(orvenda::testing::TimedLine(row.outcome)))
        << orvenda::testing::MaskedLog(gsLogFile);
    const bool loaded =
        row.when == EndSignalRow::MidLoad || row.when == EndSignalRow::AtTheCancelQuestion;
    EXPECT_EQ(orvenda::testing::GlobalGroupExists("Group101"), loaded);
    EXPECT_FALSE(orvenda::testing::GlobalGroupExists("Group102"));
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Window, EndSignalTest,
    ::testing::Values(EndSignalRow{"SigtermMidLoad", SIGTERM, EndSignalRow::MidLoad, 1,
                                   "Data load abandoned after line 101"},
                      EndSignalRow{"SighupMidLoad", SIGHUP, EndSignalRow::MidLoad, 1,
                                   "Data load abandoned after line 101"},
                      EndSignalRow{"SigtermAtTheCancelQuestion", SIGTERM,
                                   EndSignalRow::AtTheCancelQuestion, 2,
                                   "Data load abandoned after line 101"},
                      EndSignalRow{"SigtermAtTheStartQuestion", SIGTERM,
                                   EndSignalRow::AtTheStartQuestion, 1,
                                   "Pre-processing complete. Data load cancelled."},
                      EndSignalRow{"SigtermAtTheReport", SIGTERM, EndSignalRow::AtTheReport, 2,
                                   "Data load completed successfully."}),
    orvenda::testing::RowName());

TEST_F(WindowRunTest, AfterADeleteRunThePasswordOptionsStayDisabled) {
    const std::string users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    Type(window.txtUsers, users);
    AnswerAWholeRun();
    PressOK();
    // Without the user in place the delete run below would prove nothing, so the test stops here
    // if the first load failed.
    ASSERT_TRUE(orvenda::testing::FindUser("jsmith"));

    ClickOption(window.optAction[2]);
    AnswerAWholeRun();
    PressOK();
    EXPECT_EQ(completionText, "Data load completed successfully.");
    EXPECT_FALSE(orvenda::testing::FindUser("jsmith"));
    // The end of a run makes the inputs usable again, but these must follow the chosen action and
    // stay disabled for a delete.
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
    // For a target named by the operator the box is ticked and locked, and the run must leave it
    // so instead of enabling it with the other controls.
    EXPECT_TRUE(window.chkPDC->isChecked());
    EXPECT_FALSE(window.chkPDC->isEnabled());

    ClickOption(window.optSelect[0]);
    ClickOption(window.chkPDC);
    // Makes sure that the click really unticked the box; otherwise the last check would not show
    // that the second run kept the operator's choice.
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
    // Only the beginning is compared, since the reason after it comes from the failed connection.
    EXPECT_TRUE(modals.seen()[1].text.startsWith("Failed to add test user: "))
        << modals.seen()[1].text.toStdString();
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf(kLogFileName)));
}

TEST_F(WindowRunTest, TheDatabasesExplanationOfAFailureHasItsOwnBoxAtEachTest) {
    // The parent of this path is a regular file, so the database can be neither opened nor created
    // there, whatever rights the account has.
    const std::string unusable = programFolder.WriteFile("plain-file", "") + "/sam.db";
    const orvenda::testing::ScopedEnvironment samDb("ORVENDA_SAM_DB", unusable.c_str());
    // Two rounds show that the explanation is given again at the second test and not just the
    // first time. Each round needs two replies, one for the explanation and one for the outcome.
    for (int test = 0; test < 2; ++test) {
        modals.Press(QMessageBox::Ok);
        modals.Press(QMessageBox::Ok);
        QTest::mouseClick(window.cmdTest, Qt::LeftButton);
    }

    ASSERT_EQ(modals.seen().size(), 4u);
    // The explanation comes first in each pair, at 0 and 2, and the outcome follows at 1 and 3.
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
