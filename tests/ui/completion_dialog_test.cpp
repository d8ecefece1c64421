/*
 * Tests the dialog shown at the end of a run: how it reports the operator's choice through the
 * global gbViewLog, and how it lays out its message. The parameterized test opens the dialog
 * modally and lets a queued handler pick a way out; the others show it without blocking and
 * inspect its widgets.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "program/run/run_state.h"
#include "program/ui/frm_completion.h"
#include "tests/support/row_name.h"
#include "tests/ui/modal_answerer.h"

namespace orvenda::ui::testing {
namespace {

// One way of leaving the dialog and the value that gbViewLog must have afterwards.
struct ChoiceRow {
    const char* name;
    std::function<void(frmCompletion& dialog)> choose;
    bool viewLog;
};

class CompletionChoiceTest : public ::testing::TestWithParam<ChoiceRow> {
  protected:
    // The flag is global, so it is reset here to keep a View Log choice from reaching later tests.
    ~CompletionChoiceTest() override { gbViewLog = false; }
    ModalAnswerer modals;
};

TEST_P(CompletionChoiceTest, RecordsWhetherTheLogIsToBeViewed) {
    gbViewLog = true;  // left from an earlier run
    frmCompletion dialog(nullptr);
    EXPECT_FALSE(gbViewLog) << "loading the dialog clears the choice";
    dialog.SetMessage(QStringLiteral("Data load completed successfully."));
    // Queued first, because exec below does not return until something closes the dialog. The
    // handler checks the initial focus before it makes the row's choice, since the choice may move
    // it.
    modals.Then([](QWidget& modal) {
        auto& shown = static_cast<frmCompletion&>(modal);
        EXPECT_EQ(QApplication::focusWidget(), shown.cmdOK);
        GetParam().choose(shown);
    });
    dialog.exec();
    EXPECT_EQ(gbViewLog, GetParam().viewLog);
    EXPECT_FALSE(dialog.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CompletionChoiceTest,
    ::testing::ValuesIn(std::vector<ChoiceRow>{
        {"OK", [](frmCompletion& d) { ClickButton(d, "cmdOK"); }, false},
        {"Escape", [](frmCompletion& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"Enter", [](frmCompletion& d) { QTest::keyClick(&d, Qt::Key_Return); }, false},
        {"ViewLog", [](frmCompletion& d) { ClickButton(d, "cmdViewLog"); }, true},
        {"TabThenEnter",
         [](frmCompletion& d) {
             // Focus starts on OK and Tab moves it to View Log. Return is then sent to whichever
             // widget has the focus, so it presses View Log, whereas Return sent to the dialog in
             // the Enter row accepts OK.
             QTest::keyClick(&d, Qt::Key_Tab);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
         },
         true},
    }),
    orvenda::testing::RowName());

TEST(CompletionDialogTest, ShowsItsCaptionsAndNoTabStopButTheButtons) {
    frmCompletion dialog(nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Orvenda Report");
    EXPECT_EQ(dialog.size(), QSize(264, 90));
    EXPECT_EQ(dialog.cmdOK->text(), "OK");
    EXPECT_EQ(dialog.cmdViewLog->text(), "&View Log");
    EXPECT_LT(dialog.cmdViewLog->x(), dialog.cmdOK->x());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog.txtMessage->focusPolicy() & Qt::TabFocus);
    // Together with the check above that the message takes no Tab focus, this fixes the order that
    // the TabThenEnter row relies on.
    EXPECT_EQ(dialog.cmdOK->nextInFocusChain(), dialog.cmdViewLog);
}

TEST(CompletionDialogTest, ALongMessageWrapsAndTheDialogGrowsToShowItAll) {
    frmCompletion dialog(nullptr);
    // The run of 60 letters offers no space to break at, so the text fits the fixed width only if
    // it can wrap inside a word.
    const QString path = QStringLiteral("/home/operator/programs/orvenda/") + QString(60, u'x') +
                         QStringLiteral("/UserPass.txt");
    dialog.SetMessage(
        QStringLiteral("Data load completed successfully. Generated passwords have been "
                       "recorded in '") +
        path + QStringLiteral("'"));
    dialog.show();
    EXPECT_EQ(dialog.width(), 264);
    EXPECT_GT(dialog.height(), 90);
    EXPECT_FALSE(dialog.txtMessage->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(dialog.txtMessage->verticalScrollBar()->isVisible());
    const auto textHeight = static_cast<int>(dialog.txtMessage->document()->size().height());
    // The box must hold the whole text with less than one line to spare. With a text height of 70
    // and a line spacing of 15, heights from 70 to 84 pass.
    EXPECT_GE(dialog.txtMessage->height(), textHeight);
    EXPECT_LT(dialog.txtMessage->height() - textHeight, dialog.fontMetrics().lineSpacing())
        << "no taller than the text needs";

    // Selectable, but not to be changed.
    dialog.txtMessage->setFocus();
    // Everything is selected first, so in an editable box the typing would replace the whole
    // message. The unchanged ending shows that it did not.
    QTest::keyClick(dialog.txtMessage, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog.txtMessage, "typed");
    EXPECT_TRUE(dialog.txtMessage->textCursor().hasSelection());
    EXPECT_TRUE(dialog.txtMessage->toPlainText().endsWith("/UserPass.txt'"));
}

}  // namespace
}  // namespace orvenda::ui::testing
