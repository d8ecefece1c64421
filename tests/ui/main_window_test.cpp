/*
 * Drives the shown main window with simulated clicks and keys, and with direct calls to its
 * methods, then checks its controls and the globals it shares with a run. Each test begins with a
 * window newly built by the fixture; the parameterized ones take their input and expected result
 * from a table row. Small helpers turn controls into captions, object names or a compact state, so
 * a failed comparison can say what differed. Shortcuts that press a button act with a delay, so
 * those tests wait before they check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QTest>
#include <functional>

#include "platform/system/computer_name.h"
#include "program/commands/target_server.h"
#include "program/run/run_state.h"
#include "tests/support/row_name.h"
#include "tests/ui/main_window_fixture.h"

namespace orvenda::ui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The three kinds of widget keep their caption under different accessors, and a failed cast gives
// null and moves on to the next kind. Any other widget gives a null string, which compares equal
// to an empty caption.
QString Caption(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) return frame->title();
    return {};
}

// Searches the window's whole tree of children by object name. A name that matches nothing gives
// null, so callers must check the result or be sure of the name.
QWidget* Control(QWidget& window, const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name));
}

struct CaptionRow {
    const char* control;
    const char* caption;
};

// Qt returns the ampersands as part of the text, so a row fixes the accelerator as well as the
// words: "Bro&wse" answers to Alt+W. Names such as "cmdBrowse(1)" are plain object names; the
// brackets index nothing.
constexpr CaptionRow kCaptions[] = {
    {"fraTarget", "Target SAM Database"},
    {"lblSelect", "&Select By:"},
    {"optSelect(1)", "Domain Name"},
    {"optSelect(0)", "Machine Name"},
    {"lblName", "Machine &Name:"},
    {"cmdTest", "&Test"},
    {"chkPDC", "&Apply changes to the PDC"},
    {"lblGroups", "&Groups:"},
    {"lblUsers", "&Users:"},
    {"lblPasswd", "&Passwords:"},
    {"optPasswd(0)", "None"},
    {"optPasswd(1)", "Username"},
    {"optPasswd(2)", "Random"},
    {"chkMustChange", "New users must change at &first logon"},
    {"lblRelationships", "&Relationships:"},
    {"cmdBrowse(0)", "&Browse"},
    {"cmdBrowse(1)", "Bro&wse"},
    {"cmdBrowse(2)", "Brows&e"},
    {"fraAction", "A&ction"},
    {"optAction(0)", "Add (ignore existing)"},
    {"optAction(1)", "Add (update existing)"},
    {"optAction(2)", "Delete"},
    {"cmdAbout", "Ab&out"},
    {"cmdHelp", "&Help"},
    {"cmdOK", "&OK"},
    {"cmdPreview", "Pre&view"},
    {"fraFileNames", "Data Files"},
    {"lblActiveFile", ">"},
    {"cmdCancel", "Cancel"},
    {"lblProgress", "Pre-processing..."},
};

TEST_F(MainWindowTest, StartsAsDesigned) {
    EXPECT_EQ(window.windowTitle(), "SAM Orvenda");
    EXPECT_EQ(window.size(), QSize(446, 368));
    // Equal limits leave no other size to drag to, so the window is fixed at the size checked
    // above.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowIcon().isNull());

    for (const CaptionRow& row : kCaptions) {
        const QWidget* control = Control(window, row.control);
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE(control, nullptr) << row.control;
        EXPECT_EQ(Caption(*control), row.caption) << row.control;
    }
    EXPECT_TRUE(window.lblActiveFile->font().bold());

    EXPECT_EQ(window.txtName->text().toStdString(), platform::system::ComputerName());
    EXPECT_TRUE(window.optSelect[0]->isChecked());
    EXPECT_TRUE(window.chkPDC->isChecked());
    EXPECT_TRUE(window.chkPDC->isEnabled());
    EXPECT_TRUE(window.txtGroups->text().isEmpty());
    EXPECT_TRUE(window.txtUsers->text().isEmpty());
    EXPECT_TRUE(window.txtRelationships->text().isEmpty());
    EXPECT_TRUE(window.optPasswd[0]->isChecked());
    EXPECT_TRUE(window.chkMustChange->isChecked());
    // The casts give the braced list a single element type; a range-for cannot deduce one from
    // radio buttons mixed with a check box.
    for (QWidget* passwordControl :
         {static_cast<QWidget*>(window.optPasswd[0]), static_cast<QWidget*>(window.optPasswd[1]),
          static_cast<QWidget*>(window.optPasswd[2]),
          static_cast<QWidget*>(window.chkMustChange)}) {
        EXPECT_FALSE(passwordControl->isEnabled()) << passwordControl->objectName().toStdString();
    }
    EXPECT_TRUE(window.optAction[0]->isChecked());
    EXPECT_EQ(window.pbFileProgress->minimum(), 0);
    EXPECT_EQ(window.pbFileProgress->maximum(), 100);

    // isVisible also needs every parent to be shown, so these checks rely on the fixture having
    // shown the window.
    for (const QWidget* shown :
         {static_cast<QWidget*>(window.fraAction), static_cast<QWidget*>(window.cmdAbout),
          static_cast<QWidget*>(window.cmdHelp), static_cast<QWidget*>(window.cmdOK),
          static_cast<QWidget*>(window.cmdPreview)}) {
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    }
    for (const QWidget* hidden :
         {static_cast<QWidget*>(window.lblActiveFile), static_cast<QWidget*>(window.lblProgress),
          static_cast<QWidget*>(window.pbFileProgress), static_cast<QWidget*>(window.cmdCancel)}) {
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    }
    // In a Qt dialog, a default button is also pressed by Enter from other controls; no button
    // here may have that role.
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
    }
}

// Notes the focused control before each Tab, so `first` heads the list and the target of the last
// Tab is left out. Some widget must hold the focus at every step, since the result of focusWidget
// is dereferenced.
std::vector<std::string> TabStops(QWidget& window, QWidget* first, int count) {
    first->setFocus(Qt::TabFocusReason);
    std::vector<std::string> stops;
    for (int stop = 0; stop < count; ++stop) {
        stops.push_back(QApplication::focusWidget()->objectName().toStdString());
        QTest::keyClick(&window, Qt::Key_Tab);
    }
    return stops;
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTheirOrder) {
    // Tab skips disabled controls, and the password options are disabled until the users box holds
    // a name. With them enabled the cycle has 17 stops, so asking for 18 also shows that the focus
    // returns to the start.
    QTest::keyClicks(window.txtUsers, "users.txt");
    // A group of options is one stop, at its selected option.
    EXPECT_THAT(TabStops(window, window.optSelect[0], 18),
                ElementsAre("optSelect(0)", "txtName", "cmdTest", "chkPDC", "txtGroups", "txtUsers",
                            "optPasswd(0)", "chkMustChange", "txtRelationships", "cmdBrowse(0)",
                            "cmdBrowse(1)", "cmdBrowse(2)", "optAction(0)", "cmdAbout", "cmdHelp",
                            "cmdPreview", "cmdOK", "optSelect(0)"));
}

struct TabIntoOptionsRow {
    const char* name;
    // Runs after a user file name has been typed and before the focus is put on `from`.
    std::function<void(frmOrvenda&)> prepare;
    const char* from;
    Qt::Key key;
    const char* focused;
};

// GoogleTest builds the fixture anew for each row, so the clicks of one row cannot affect the
// next.
class TabIntoOptionsTest : public MainWindowTest,
                           public ::testing::WithParamInterface<TabIntoOptionsRow> {};

TEST_P(TabIntoOptionsTest, LandsOnTheSelectedOptionOnly) {
    QTest::keyClicks(window.txtUsers, "users.txt");
    GetParam().prepare(window);
    // Comes after prepare, whose clicks and typing can move the focus themselves.
    Control(window, GetParam().from)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(&window, GetParam().key);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), GetParam().focused);
}

// Each group is entered from the control beside it, forwards and backwards, after the
// selection was made by the operator, by the program, or not at all.
INSTANTIATE_TEST_SUITE_P(
    Groups, TabIntoOptionsTest,
    ::testing::ValuesIn(std::vector<TabIntoOptionsRow>{
        {"BackIntoTheActions", [](frmOrvenda&) {}, "cmdAbout", Qt::Key_Backtab, "optAction(0)"},
        {"BackIntoThePasswords", [](frmOrvenda&) {}, "chkMustChange", Qt::Key_Backtab,
         "optPasswd(0)"},
        {"IntoThePasswordsAfterTheProgramChoseNone",
         [](frmOrvenda& window) {
             // Random is chosen first, so that emptying the users box makes the program move the
             // selection from option 2 back to option 0. The name typed afterwards enables the
             // group again, and Tab must land on option 0 and not on the one last clicked.
             ClickOption(window.optPasswd[2]);
             window.txtUsers->clear();
             QTest::keyClicks(window.txtUsers, "users.txt");
         },
         "txtUsers", Qt::Key_Tab, "optPasswd(0)"},
        {"BackIntoTheActionsAfterAPressReleasedOffAnOption",
         [](frmOrvenda& window) {
             // The release falls outside the button, so it is no click: option 0 stays selected
             // although option 2 was the last one touched.
             QTest::mousePress(window.optAction[2], Qt::LeftButton, {}, QPoint(5, 5));
             QTest::mouseRelease(window.optAction[2], Qt::LeftButton, {}, QPoint(-50, -50));
         },
         "cmdAbout", Qt::Key_Backtab, "optAction(0)"},
    }),
    orvenda::testing::RowName());

struct AcceleratorRow {
    const char* name;
    Qt::Key key;
    const char* focused;
};

class AcceleratorTest : public MainWindowTest,
                        public ::testing::WithParamInterface<AcceleratorRow> {};

TEST_P(AcceleratorTest, MovesTheFocusAndChangesNoSelection) {
    // The key goes to the window and not to a control, so Qt's shortcut handling has to find the
    // label or frame that owns the letter.
    QTest::keyClick(&window, GetParam().key, Qt::AltModifier);
    // An accelerator that pressed an option would do so 100 ms later (animateClick).
    QTest::qWait(150);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), GetParam().focused);
    EXPECT_TRUE(window.optSelect[0]->isChecked());
    EXPECT_TRUE(window.optAction[0]->isChecked());
    EXPECT_TRUE(modals.seen().empty());
}

// A label's accelerator moves to the control after it; the frame's to its selected option.
INSTANTIATE_TEST_SUITE_P(Labels, AcceleratorTest,
                         ::testing::ValuesIn(std::vector<AcceleratorRow>{
                             {"SelectBy", Qt::Key_S, "optSelect(0)"},
                             {"Name", Qt::Key_N, "txtName"},
                             {"Groups", Qt::Key_G, "txtGroups"},
                             {"Users", Qt::Key_U, "txtUsers"},
                             {"Relationships", Qt::Key_R, "txtRelationships"},
                             {"Action", Qt::Key_C, "optAction(0)"},
                         }),
                         orvenda::testing::RowName());

// The state of the password options: enabled, the selected one, and the must-change box.
struct PasswordState {
    bool enabled;
    int selected;
    bool mustChange;
    bool operator==(const PasswordState&) const = default;
};

// GoogleTest prints states through this operator, so a failure reads "disabled, option 2, need not
// change" and not a dump of bytes.
std::ostream& operator<<(std::ostream& out, const PasswordState& state) {
    return out << (state.enabled ? "enabled" : "disabled") << ", option " << state.selected
               << (state.mustChange ? ", must change" : ", need not change");
}

class PasswordRuleTest : public MainWindowTest {
  protected:
    // Folds the four password controls into one value. The first option's enabled flag stands for
    // all of them; a control that disagrees is reported as a failure, and the state is returned
    // all the same.
    PasswordState State() const {
        const bool enabled = window.optPasswd[0]->isEnabled();
        for (QWidget* control : {static_cast<QWidget*>(window.optPasswd[1]),
                                 static_cast<QWidget*>(window.optPasswd[2]),
                                 static_cast<QWidget*>(window.chkMustChange)}) {
            EXPECT_EQ(control->isEnabled(), enabled) << control->objectName().toStdString();
        }
        // Stays -1 when no option is checked, which equals none of the expected states. If two
        // were checked, the higher index would win.
        int selected = -1;
        for (int index = 0; index < 3; ++index) {
            if (window.optPasswd[static_cast<std::size_t>(index)]->isChecked()) selected = index;
        }
        return {enabled, selected, window.chkMustChange->isChecked()};
    }

    // Moves both values off their defaults, 0 and true, so that a reset and a kept value can be
    // told apart later. The options must be enabled and the box ticked beforehand, because the
    // second click toggles it. A failed ASSERT leaves only this helper, and the calling test goes
    // on.
    void ChooseRandomWithoutMustChange() {
        ClickOption(window.optPasswd[2]);
        ClickOption(window.chkMustChange);
        ASSERT_EQ(State(), (PasswordState{true, 2, false}));
    }

    // Selects and deletes with a key press, as an operator would, where the options row above
    // calls clear() on the box.
    void ClearUsers() {
        window.txtUsers->setFocus();
        window.txtUsers->selectAll();
        QTest::keyClick(window.txtUsers, Qt::Key_Delete);
    }
};

TEST_F(PasswordRuleTest, AUserFileNameEnablesThePasswordOptionsAndClearingItResetsThem) {
    EXPECT_EQ(State(), (PasswordState{false, 0, true}));
    QTest::keyClicks(window.txtUsers, "users.txt");
    EXPECT_EQ(State(), (PasswordState{true, 0, true}));
    ChooseRandomWithoutMustChange();

    // The state goes from {true, 2, false} to {false, 0, true}: emptying the box drops the choices
    // as well as disabling them.
    ClearUsers();
    EXPECT_EQ(State(), (PasswordState{false, 0, true}));
    QTest::keyClicks(window.txtUsers, "   ");
    EXPECT_EQ(State(), (PasswordState{false, 0, true})) << "blanks are no file name";
    // The box now holds three blanks and a letter, so leading blanks do not hide a name.
    QTest::keyClicks(window.txtUsers, "u");
    EXPECT_EQ(State(), (PasswordState{true, 0, true}));
}

TEST_F(PasswordRuleTest, DeleteDisablesThePasswordOptionsAndKeepsTheirValues) {
    QTest::keyClicks(window.txtUsers, "users.txt");
    ChooseRandomWithoutMustChange();

    // Unlike an emptied users box, Delete only disables: {true, 2, false} becomes {false, 2,
    // false}, and going back to an add action brings the same choices back.
    ClickOption(window.optAction[2]);
    EXPECT_EQ(State(), (PasswordState{false, 2, false}));
    ClickOption(window.optAction[1]);
    EXPECT_EQ(State(), (PasswordState{true, 2, false}));
}

TEST_F(PasswordRuleTest, AnAddActionEnablesThemOnlyWithAUserFileName) {
    // The options need both a user file name and an action other than Delete. Each condition is
    // met here without the other: first a name under Delete, then an add action with an empty box.
    ClickOption(window.optAction[2]);
    QTest::keyClicks(window.txtUsers, "users.txt");
    EXPECT_EQ(State(), (PasswordState{false, 0, true})) << "typing under Delete";
    ClearUsers();
    ClickOption(window.optAction[0]);
    EXPECT_EQ(State(), (PasswordState{false, 0, true}));
}

struct BrowseRow {
    const char* name;
    std::size_t index;
    // A pointer to member, because the table is built before any window exists; Box applies it to
    // the window of the running test.
    QLineEdit* frmOrvenda::*box;
};

class BrowseTest : public MainWindowTest, public ::testing::WithParamInterface<BrowseRow> {
  protected:
    QLineEdit* Box() { return window.*(GetParam().box); }
};

TEST_P(BrowseTest, TheChosenFileFillsItsOwnRow) {
    // One answer for one click: a second dialog would find the queue empty and fail the test.
    openFileAnswers = {QStringLiteral("/data/chosen.txt")};
    QTest::mouseClick(window.cmdBrowse[GetParam().index], Qt::LeftButton);

    ASSERT_EQ(openFileRequests.size(), 1u);
    EXPECT_EQ(openFileRequests[0].title, "Orvenda Data Files");
    EXPECT_EQ(openFileRequests[0].filter, "Orvenda Data Files(*.txt)");
    EXPECT_EQ(openFileRequests[0].startFile, "");
    for (QLineEdit* box : {window.txtGroups, window.txtUsers, window.txtRelationships}) {
        // Comparing the pointers picks the expected text. In the Users row only txtUsers may hold
        // the path, and the other two boxes must still be empty.
        EXPECT_EQ(box->text(), box == Box() ? "/data/chosen.txt" : "")
            << box->objectName().toStdString();
    }
    // True is expected in the Users row alone; a groups or relationships file must leave the
    // password options disabled.
    EXPECT_EQ(window.optPasswd[0]->isEnabled(), Box() == window.txtUsers)
        << "the password rule follows the user file at once";
    EXPECT_EQ(Box()->toolTip(), "/data/chosen.txt") << "the whole path, however narrow the box";
}

TEST_P(BrowseTest, ACancelledDialogChangesNothing) {
    // The box is filled first, since a cancel that wiped an empty box would go unnoticed.
    Box()->setText(QStringLiteral("typed.txt"));
    openFileAnswers = {QString()};
    QTest::mouseClick(window.cmdBrowse[GetParam().index], Qt::LeftButton);
    EXPECT_EQ(Box()->text(), "typed.txt");
    // The tooltip follows text set by the program too, not just a path from the dialog.
    EXPECT_EQ(Box()->toolTip(), "typed.txt");
}

INSTANTIATE_TEST_SUITE_P(Rows, BrowseTest,
                         ::testing::ValuesIn(std::vector<BrowseRow>{
                             {"Groups", 0, &frmOrvenda::txtGroups},
                             {"Users", 1, &frmOrvenda::txtUsers},
                             {"Relationships", 2, &frmOrvenda::txtRelationships}}),
                         orvenda::testing::RowName());

TEST_F(MainWindowTest, EnterPressesTheButtonThatHasTheFocus) {
    openFileAnswers = {QStringLiteral("/data/users.txt")};
    // Index 1 is the Users row, so the path arriving in txtUsers shows that Enter pressed this
    // very button.
    window.cmdBrowse[1]->setFocus();
    QTest::keyClick(window.cmdBrowse[1], Qt::Key_Return);
    EXPECT_EQ(window.txtUsers->text(), "/data/users.txt");
}

TEST_F(MainWindowTest, EveryBrowseStartsAtTheFileChosenLastInAnyRow) {
    // One real choice, then two cancels. Requests 1 and 2 come from other rows than the first and
    // must both start at the groups file, the last of them after a cancel in between.
    openFileAnswers = {QStringLiteral("/data/groups.txt"), QString(), QString()};
    QTest::mouseClick(window.cmdBrowse[0], Qt::LeftButton);
    QTest::mouseClick(window.cmdBrowse[2], Qt::LeftButton);
    QTest::mouseClick(window.cmdBrowse[1], Qt::LeftButton);
    ASSERT_EQ(openFileRequests.size(), 3u);
    EXPECT_EQ(openFileRequests[1].startFile, "/data/groups.txt");
    EXPECT_EQ(openFileRequests[2].startFile, "/data/groups.txt") << "a cancel forgets nothing";
}

TEST_F(MainWindowTest, EachTargetKindKeepsItsOwnNameAndTheMachineItsPdcChoice) {
    // Saved at run time, because the name differs from one computer to the next.
    const QString computer = window.txtName->text();
    // Unticks the box while the machine is selected. Choosing the domain then shows it ticked and
    // disabled, and the way back must restore the operator's unticked choice, not the forced tick.
    ClickOption(window.chkPDC);
    ClickOption(window.optSelect[1]);
    // The captions set by a switch have no colon, unlike the "Machine &Name:" shown at the start.
    EXPECT_EQ(window.lblName->text(), "Domain &Name");
    EXPECT_EQ(window.txtName->text(), "");
    EXPECT_TRUE(window.chkPDC->isChecked());
    EXPECT_FALSE(window.chkPDC->isEnabled());

    QTest::keyClicks(window.txtName, "SALES");
    ClickOption(window.optSelect[0]);
    EXPECT_EQ(window.lblName->text(), "Machine &Name");
    EXPECT_EQ(window.txtName->text(), computer);
    EXPECT_FALSE(window.chkPDC->isChecked());
    EXPECT_TRUE(window.chkPDC->isEnabled());

    // By keyboard this time, then once more on the option already selected.
    window.optSelect[0]->setFocus();
    // An arrow key changes the selection without any mouse event, so the names must be swapped for
    // this kind of change too.
    QTest::keyClick(window.optSelect[0], Qt::Key_Right);
    ASSERT_TRUE(window.optSelect[1]->isChecked());
    EXPECT_EQ(window.txtName->text(), "SALES");
    // The kind of target does not change here, so the name must stay and not be exchanged for the
    // stored one.
    ClickOption(window.optSelect[1]);
    EXPECT_EQ(window.txtName->text(), "SALES");
    EXPECT_EQ(window.lblName->text(), "Domain &Name");
}

TEST_F(MainWindowTest, TheEngineReadsTheTargetFromTheControlsAsTheyAre) {
    window.txtName->clear();
    // Each pair of backslashes in the source is one in the text, so the box holds \\SERVER1 with a
    // blank on either side.
    QTest::keyClicks(window.txtName, " \\\\SERVER1 ");
    ClickOption(window.chkPDC);
    const TargetSettings machine = window.ReadTargetSettings();
    EXPECT_FALSE(machine.domain);
    // The settings carry the text exactly as typed, blanks included.
    EXPECT_EQ(machine.name, " \\\\SERVER1 ");
    EXPECT_FALSE(machine.applyToPdc);
    EXPECT_FALSE(SetServer());
    // SetServer leaves the name in this global, now without the blanks around it.
    EXPECT_EQ(gsServer, "\\\\SERVER1");

    ClickOption(window.optSelect[1]);
    QTest::keyClicks(window.txtName, "SALES");
    const TargetSettings domain = window.ReadTargetSettings();
    EXPECT_TRUE(domain.domain);
    EXPECT_EQ(domain.name, "SALES");
    // The operator unticked the box for the machine, but choosing the domain ticked it again, and
    // the settings follow the control.
    EXPECT_TRUE(domain.applyToPdc);
}

// The condition comes in as a pointer to a QWidget method, so one helper serves for enabled and
// for visible controls. It returns names and not a count, so a list that should be empty says
// which controls broke the rule.
std::vector<std::string> Names(std::initializer_list<QWidget*> controls,
                               bool (QWidget::*test)() const) {
    std::vector<std::string> names;
    for (QWidget* control : controls) {
        if ((control->*test)()) names.push_back(control->objectName().toStdString());
    }
    return names;
}

TEST_F(MainWindowTest, ScreenRunLocksTheWindowAndOffersCancelUntilScreenIdle) {
    QTest::keyClicks(window.txtUsers, "users.txt");
    // Measured before the run, because hiding and showing controls makes the layout work out its
    // positions again.
    const QRect targetFrame = window.fraTarget->geometry();
    const QRect filesFrame = window.fraFileNames->geometry();
    // Set on purpose, so that the check after ScreenRun proves that a request left from before is
    // cleared.
    gbCancel = true;
    window.ScreenRun();
    EXPECT_FALSE(gbCancel);
    QCoreApplication::processEvents();  // the layout follows the hidden and shown controls
    EXPECT_EQ(window.fraTarget->geometry(), targetFrame) << "the frames above stay in place";
    EXPECT_EQ(window.fraFileNames->geometry(), filesFrame);
    // Copying an initializer_list copies no elements: Names receives a view of this array, which
    // lasts until the test ends.
    const auto inputs = {
        static_cast<QWidget*>(window.txtName),      static_cast<QWidget*>(window.cmdTest),
        static_cast<QWidget*>(window.chkPDC),       static_cast<QWidget*>(window.optSelect[0]),
        static_cast<QWidget*>(window.optSelect[1]), static_cast<QWidget*>(window.txtGroups),
        static_cast<QWidget*>(window.txtUsers),     static_cast<QWidget*>(window.txtRelationships),
        static_cast<QWidget*>(window.cmdBrowse[0]), static_cast<QWidget*>(window.cmdBrowse[1]),
        static_cast<QWidget*>(window.cmdBrowse[2]), static_cast<QWidget*>(window.optPasswd[0]),
        static_cast<QWidget*>(window.optPasswd[1]), static_cast<QWidget*>(window.optPasswd[2]),
        static_cast<QWidget*>(window.chkMustChange)};
    // Hiding a frame hides the widgets inside it as well, so the frame alone is listed here.
    const auto idleOnly = {
        static_cast<QWidget*>(window.fraAction), static_cast<QWidget*>(window.cmdHelp),
        static_cast<QWidget*>(window.cmdOK), static_cast<QWidget*>(window.cmdPreview),
        static_cast<QWidget*>(window.cmdAbout)};
    const auto runOnly = {static_cast<QWidget*>(window.lblProgress),
                          static_cast<QWidget*>(window.pbFileProgress),
                          static_cast<QWidget*>(window.cmdCancel)};
    EXPECT_THAT(Names(inputs, &QWidget::isEnabled), ::testing::IsEmpty());
    EXPECT_THAT(Names(idleOnly, &QWidget::isVisible), ::testing::IsEmpty());
    // Names leaves out the controls that fail the condition, so equal sizes mean that all of them
    // passed.
    EXPECT_EQ(Names(runOnly, &QWidget::isVisible).size(), runOnly.size());
    EXPECT_EQ(window.pbFileProgress->value(), 0);

    // A button's shortcut presses it as a click 100 ms long (animateClick).
    QTest::keyClick(&window, Qt::Key_Escape);
    // Longer than the 100 ms click, so the press has taken effect by the time of the check.
    QTest::qWait(150);
    EXPECT_TRUE(gbCancel) << "Esc presses Cancel";

    window.ScreenIdle();
    // This relies on the user file name typed at the top. Without it the four password controls
    // would stay disabled and only 11 of the 15 inputs would be listed.
    EXPECT_EQ(Names(inputs, &QWidget::isEnabled).size(), inputs.size());
    EXPECT_EQ(Names(idleOnly, &QWidget::isVisible).size(), idleOnly.size());
    EXPECT_THAT(Names(runOnly, &QWidget::isVisible), ::testing::IsEmpty());
    // The first Esc left this true, so it is cleared before checking that the second one does
    // nothing.
    gbCancel = false;
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::qWait(150);
    EXPECT_FALSE(gbCancel) << "no Cancel to press while idle";
}

TEST_F(MainWindowTest, TheProgressDisplayFollowsTheFileBeingLoaded) {
    // The three counts give three cases: a normal file of 40 lines, an empty one, and one of 7
    // lines that later reports more than that.
    glGroupLines = 40;
    glUserLines = 0;
    glRelationshipLines = 7;
    window.ScreenRun();
    window.ScreenPreprocess();
    EXPECT_EQ(window.lblProgress->text(), "Pre-processing...");
    window.ScreenLoad();
    EXPECT_EQ(window.lblProgress->text(), "Loading...");

    window.InitProgress(FileKind::Group);
    EXPECT_TRUE(window.lblActiveFile->isVisible());
    // One marker serves all rows; an equal y shows that it has moved beside the row of the file
    // being loaded.
    EXPECT_EQ(window.lblActiveFile->y(), window.lblGroups->y());
    EXPECT_EQ(window.pbFileProgress->maximum(), 40);
    EXPECT_EQ(window.pbFileProgress->value(), 0);
    window.UpdateProgress(25);
    EXPECT_EQ(window.pbFileProgress->value(), 25);
    // Finishing takes the bar to its end wherever the last update left it, here from 25 to 40.
    window.FinishProgress(FileKind::Group);
    EXPECT_EQ(window.pbFileProgress->value(), 40);

    // An empty file: an empty bar, not Qt's busy indicator (an empty range).
    window.InitProgress(FileKind::User);
    EXPECT_EQ(window.lblActiveFile->y(), window.lblUsers->y());
    // Comparing with minimum() leaves the window free to pick the range for an empty file, as long
    // as the range itself is not empty.
    EXPECT_EQ(window.pbFileProgress->value(), window.pbFileProgress->minimum());
    EXPECT_GT(window.pbFileProgress->maximum(), window.pbFileProgress->minimum());
    window.FinishProgress(FileKind::User);
    // Finishing must not fill the bar here, as it did for the group file.
    EXPECT_EQ(window.pbFileProgress->value(), window.pbFileProgress->minimum());

    // A file that grew since it was checked: a full bar.
    window.InitProgress(FileKind::Relationship);
    EXPECT_EQ(window.lblActiveFile->y(), window.lblRelationships->y());
    window.UpdateProgress(9);
    EXPECT_EQ(window.pbFileProgress->value(), window.pbFileProgress->maximum());

    window.ScreenIdle();
    EXPECT_FALSE(window.lblActiveFile->isVisible());
    // Going idle hides the display but keeps its last text and range. The next run therefore has
    // to set the bar back to 0 and the caption back to its first text, as checked below.
    EXPECT_EQ(window.lblProgress->text(), "Loading...");
    EXPECT_EQ(window.pbFileProgress->maximum(), 7);

    window.ScreenRun();
    EXPECT_EQ(window.pbFileProgress->value(), 0);
    window.ScreenPreprocess();
    EXPECT_EQ(window.lblProgress->text(), "Pre-processing...");
    window.ScreenIdle();
}

TEST_F(MainWindowTest, ClosingTheWindowDuringARunAsksTheRunToStop) {
    window.ScreenRun();
    // close() returns whether the window accepted the close event. During a run it refuses, stays
    // visible and sets gbCancel instead; once ScreenIdle marks the end of the run, the same call
    // succeeds.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(gbCancel);
    EXPECT_TRUE(window.isVisible());
    window.ScreenIdle();
    EXPECT_TRUE(window.close());
}

}  // namespace
}  // namespace orvenda::ui::testing
