/*
 * Opens message boxes through the window's ShowMessage and compares what Qt displayed, and the
 * answer that came back, with a table of expected results. ShowMessage does not return until its
 * box closes, so the reply has to be queued on the ModalAnswerer first; it then runs inside the
 * open box. What ModalAnswerer recorded about the box is checked after the call, while properties
 * it does not record are read by the queued reply itself.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "program/ui/frm_orvenda.h"
#include "tests/support/row_name.h"
#include "tests/ui/modal_answerer.h"

namespace orvenda::ui::testing {
namespace {

struct BoxRow {
    const char* name;
    MessageBoxRequest request;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    std::function<void(QMessageBox& box)> answer;
    // In the two Escape rows the request carries Ok or Yes as its last field while Cancel or No is
    // expected here, so a ShowMessage that merely handed that field back would fail.
    MessageAnswer expected;
};

class MessageBoxTest : public ::testing::TestWithParam<BoxRow> {
  protected:
    ModalAnswerer modals;
    frmOrvenda window;
};

TEST_P(MessageBoxTest, ShowsTheEnginesBoxAndGivesTheAnswer) {
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    modals.Then([&](QWidget& modal) {
        auto& box = static_cast<QMessageBox&>(modal);
        // Read while the box is open, because it is out of reach once ShowMessage has returned.
        // Without a default button this gives NoButton, which the last check refuses.
        defaultButton = box.standardButton(box.defaultButton());
        GetParam().answer(box);
    });
    EXPECT_EQ(window.ShowMessage(GetParam().request), GetParam().expected);
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].title.toStdString(), GetParam().request.title);
    EXPECT_EQ(modals.seen()[0].icon, GetParam().icon);
    EXPECT_EQ(modals.seen()[0].buttons, GetParam().buttons);
    EXPECT_EQ(modals.seen()[0].className, "QMessageBox");
    EXPECT_NE(defaultButton, QMessageBox::NoButton);
}

void Press(QMessageBox& box, QMessageBox::StandardButton button) {
    QTest::mouseClick(box.button(button), Qt::LeftButton);
}

// The Escape rows need Qt to find a button to cancel with, and the last row presses Return, which
// works through the default button rather than a click on a named one.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxTest,
    ::testing::ValuesIn(std::vector<BoxRow>{
        {"Information",
         {"Done.", "SAM Orvenda", MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok},
         QMessageBox::Information,
         QMessageBox::Ok,
         [](QMessageBox& box) { Press(box, QMessageBox::Ok); },
         MessageAnswer::Ok},
        {"QuestionOk",
         {"Go?", "SAM Orvenda", MessageIcon::Question, MessageButtons::OkCancel, MessageAnswer::Ok},
         QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel,
         [](QMessageBox& box) { Press(box, QMessageBox::Ok); },
         MessageAnswer::Ok},
        {"QuestionEscapeIsCancel",
         {"Go?", "SAM Orvenda", MessageIcon::Question, MessageButtons::OkCancel, MessageAnswer::Ok},
         QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
         MessageAnswer::Cancel},
        {"ExclamationYes",
         {"Sure?", "SAM Orvenda", MessageIcon::Exclamation, MessageButtons::YesNo,
          MessageAnswer::Yes},
         QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No,
         [](QMessageBox& box) { Press(box, QMessageBox::Yes); },
         MessageAnswer::Yes},
        {"ExclamationEscapeIsNo",
         {"Sure?", "SAM Orvenda", MessageIcon::Exclamation, MessageButtons::YesNo,
          MessageAnswer::Yes},
         QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); },
         MessageAnswer::No},
        {"StopWithItsOwnTitle",
         {"Unable to establish the PDC name.", "Test Fail", MessageIcon::Critical,
          MessageButtons::Ok, MessageAnswer::Ok},
         QMessageBox::Critical,
         QMessageBox::Ok,
         [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); },
         MessageAnswer::Ok},
    }),
    orvenda::testing::RowName());

TEST(MessageBoxTextTest, TextIsShownAsItIsWithItsLineBreaks) {
    ModalAnswerer modals;
    frmOrvenda window;
    // Starts as a value the test does not accept, so a reply that did not run fails the check too.
    // Under AutoText Qt would take the <b> for markup and hide the tags.
    Qt::TextFormat format = Qt::AutoText;
    modals.Then([&format](QWidget& modal) {
        auto& box = static_cast<QMessageBox&>(modal);
        format = box.textFormat();
        QTest::keyClick(&box, Qt::Key_Return);
    });
    window.ShowMessage({"Line <b>1</b>\r\nLine 2", "SAM Orvenda", MessageIcon::Information,
                        MessageButtons::Ok, MessageAnswer::Ok});
    ASSERT_EQ(modals.seen().size(), 1u);
    EXPECT_EQ(modals.seen()[0].text, "Line <b>1</b>\nLine 2");
    EXPECT_EQ(format, Qt::PlainText) << "a name with markup in it is shown as it is";
}

}  // namespace
}  // namespace orvenda::ui::testing
