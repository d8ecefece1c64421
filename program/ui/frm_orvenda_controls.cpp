// The main window's controls: their captions, initial states, places and tab order.

#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <limits>

#include "program/ui/frm_orvenda.h"

namespace orvenda::ui {
namespace {

// Room at the left edge of the "Data Files" frame for the marker of the file being loaded.
constexpr int kMarkerColumnWidth = 10;
// The window's fixed size leaves little room around the controls of its three frames.
constexpr QMargins kFrameMargins(8, 2, 8, 4);
constexpr int kRowSpacing = 2;

QGridLayout* FrameGrid(QGroupBox* frame) {
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(kFrameMargins);
    grid->setVerticalSpacing(kRowSpacing);
    return grid;
}

template <typename Control>
Control* Named(Control* control, const char* name) {
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QLabel* Label(const char* caption, const char* name, QWidget* frame) {
    return Named(new QLabel(QString::fromLatin1(caption), frame), name);
}

QRadioButton* Option(const char* caption, const char* name, QWidget* frame) {
    return Named(new QRadioButton(QString::fromLatin1(caption), frame), name);
}

QLineEdit* TextBox(const char* name, QWidget* frame) {
    auto* box = Named(new QLineEdit(frame), name);
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}

// A data file's path is longer than its box, as a rule: the tooltip shows all of it.
QLineEdit* PathBox(const char* name, QWidget* frame) {
    QLineEdit* box = TextBox(name, frame);
    QObject::connect(box, &QLineEdit::textChanged, box, &QLineEdit::setToolTip);
    return box;
}

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = Named(new QPushButton(QString::fromLatin1(caption), parent), name);
    // Enter presses the button that has the focus; no button is the window's default.
    button->setAutoDefault(true);
    return button;
}

// An exclusive group whose members' ids are their indexes in `options`.
template <std::size_t count>
QButtonGroup* GroupOf(const std::array<QRadioButton*, count>& options, QObject* owner) {
    auto* group = new QButtonGroup(owner);
    for (std::size_t index = 0; index < count; ++index) {
        group->addButton(options[index], static_cast<int>(index));
    }
    return group;
}

// A label's accelerator moves the focus to the selected option of its group, leaving the
// selection as it is.
void FollowSelectedOption(QLabel* label, QButtonGroup* group) {
    label->setBuddy(group->checkedButton());
    QObject::connect(group, &QButtonGroup::buttonToggled, label,
                     [label](QAbstractButton* option, bool checked) {
                         if (checked) label->setBuddy(option);
                     });
}

// Tab enters a group of options at its selected option, and only there. Qt moves a group's
// tab stop only when one of its options takes the focus, which leaves it on an option that is
// not selected after the program changes the selection (None, when the user file name is
// cleared), before the group first has the focus (Shift+Tab into the actions), and after a
// press on an option that was released off it.
void KeepTabStopOnSelectedOption(QButtonGroup* group) {
    const auto moveStop = [group] {
        for (QAbstractButton* option : group->buttons()) {
            option->setFocusPolicy(option == group->checkedButton() ? Qt::StrongFocus
                                                                    : Qt::ClickFocus);
        }
    };
    moveStop();
    QObject::connect(group, &QButtonGroup::buttonToggled, group, moveStop);
    QObject::connect(qApp, &QApplication::focusChanged, group,
                     [group, moveStop](QWidget* old, QWidget*) {
                         const auto* option = qobject_cast<QAbstractButton*>(old);
                         if (option != nullptr && option->group() == group) moveStop();
                     });
}

}  // namespace

void frmOrvenda::CreateControls() {
    fraTarget = Named(new QGroupBox(QStringLiteral("Target SAM Database"), this), "fraTarget");
    lblSelect = Label("&Select By:", "lblSelect", fraTarget);
    optSelect = {Option("Machine Name", "optSelect(0)", fraTarget),
                 Option("Domain Name", "optSelect(1)", fraTarget)};
    lblName = Label("Machine &Name:", "lblName", fraTarget);
    txtName = TextBox("txtName", fraTarget);
    cmdTest = Button("&Test", "cmdTest", fraTarget);
    chkPDC = Named(new QCheckBox(QStringLiteral("&Apply changes to the PDC"), fraTarget), "chkPDC");

    fraFileNames = Named(new QGroupBox(QStringLiteral("Data Files"), this), "fraFileNames");
    lblGroups = Label("&Groups:", "lblGroups", fraFileNames);
    txtGroups = PathBox("txtGroups", fraFileNames);
    lblUsers = Label("&Users:", "lblUsers", fraFileNames);
    txtUsers = PathBox("txtUsers", fraFileNames);
    lblPasswd = Label("&Passwords:", "lblPasswd", fraFileNames);
    optPasswd = {Option("None", "optPasswd(0)", fraFileNames),
                 Option("Username", "optPasswd(1)", fraFileNames),
                 Option("Random", "optPasswd(2)", fraFileNames)};
    chkMustChange =
        Named(new QCheckBox(QStringLiteral("New users must change at &first logon"), fraFileNames),
              "chkMustChange");
    lblRelationships = Label("&Relationships:", "lblRelationships", fraFileNames);
    txtRelationships = PathBox("txtRelationships", fraFileNames);
    cmdBrowse = {Button("&Browse", "cmdBrowse(0)", fraFileNames),
                 Button("Bro&wse", "cmdBrowse(1)", fraFileNames),
                 Button("Brows&e", "cmdBrowse(2)", fraFileNames)};
    lblActiveFile = Label(">", "lblActiveFile", fraFileNames);

    fraAction = Named(new QGroupBox(QStringLiteral("A&ction"), this), "fraAction");
    optAction = {Option("Add (ignore existing)", "optAction(0)", fraAction),
                 Option("Add (update existing)", "optAction(1)", fraAction),
                 Option("Delete", "optAction(2)", fraAction)};

    cmdAbout = Button("Ab&out", "cmdAbout", this);
    cmdHelp = Button("&Help", "cmdHelp", this);
    cmdOK = Button("&OK", "cmdOK", this);
    cmdPreview = Button("Pre&view", "cmdPreview", this);
    cmdCancel = Button("Cancel", "cmdCancel", this);
    lblProgress = Label("Pre-processing...", "lblProgress", this);
    pbFileProgress = Named(new FileProgressBar(this), "pbFileProgress");

    selectGroup_ = GroupOf(optSelect, this);
    passwdGroup_ = GroupOf(optPasswd, this);
    actionGroup_ = GroupOf(optAction, this);

    // The design's initial states; Form_Load adds only the computer's name.
    optSelect[0]->setChecked(true);
    chkPDC->setChecked(true);
    optPasswd[0]->setChecked(true);
    chkMustChange->setChecked(true);
    EnablePasswordOptions(false);
    optAction[0]->setChecked(true);
    QFont bold = lblActiveFile->font();
    bold.setBold(true);
    lblActiveFile->setFont(bold);
    lblProgress->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    for (QWidget* runOnly :
         std::initializer_list<QWidget*>{lblActiveFile, cmdCancel, lblProgress, pbFileProgress}) {
        runOnly->hide();
    }

    lblName->setBuddy(txtName);
    lblGroups->setBuddy(txtGroups);
    lblUsers->setBuddy(txtUsers);
    lblRelationships->setBuddy(txtRelationships);
    FollowSelectedOption(lblSelect, selectGroup_);
    FollowSelectedOption(lblPasswd, passwdGroup_);
    for (QButtonGroup* group : {selectGroup_, passwdGroup_, actionGroup_}) {
        KeepTabStopOnSelectedOption(group);
    }
}

void frmOrvenda::ArrangeControls() {
    // A button beside a text box is as tall as the box.
    for (QPushButton* rowButton : {cmdTest, cmdBrowse[0], cmdBrowse[1], cmdBrowse[2]}) {
        rowButton->setFixedHeight(txtName->sizeHint().height());
    }

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(optSelect[0]);
    kinds->addWidget(optSelect[1]);
    kinds->addStretch();
    QGridLayout* target = FrameGrid(fraTarget);
    target->addWidget(lblSelect, 0, 0);
    target->addLayout(kinds, 0, 1, 1, 2);
    target->addWidget(lblName, 1, 0);
    target->addWidget(txtName, 1, 1);
    target->addWidget(cmdTest, 1, 2);
    target->addWidget(chkPDC, 2, 1, 1, 2);

    auto* passwords = new QHBoxLayout;
    for (QRadioButton* option : optPasswd) passwords->addWidget(option);
    passwords->addStretch();
    QGridLayout* files = FrameGrid(fraFileNames);
    files->setColumnMinimumWidth(0, kMarkerColumnWidth);
    files->addWidget(lblGroups, 0, 1);
    files->addWidget(txtGroups, 0, 2);
    files->addWidget(cmdBrowse[0], 0, 3);
    files->addWidget(lblUsers, 1, 1);
    files->addWidget(txtUsers, 1, 2);
    files->addWidget(cmdBrowse[1], 1, 3);
    files->addWidget(lblPasswd, 2, 1);
    files->addLayout(passwords, 2, 2, 1, 2);
    files->addWidget(chkMustChange, 3, 2, 1, 2);
    files->addWidget(lblRelationships, 4, 1);
    files->addWidget(txtRelationships, 4, 2);
    files->addWidget(cmdBrowse[2], 4, 3);

    QGridLayout* actions = FrameGrid(fraAction);
    for (int row = 0; row < 3; ++row) {
        actions->addWidget(optAction[static_cast<std::size_t>(row)], row, 0);
    }

    // The progress display takes the place of the Action frame while a run is in progress.
    // The area keeps its idle height, so that the frames above it stay where they are.
    auto* bottomArea = new QWidget(this);
    auto* bottom = new QGridLayout(bottomArea);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setVerticalSpacing(kRowSpacing);
    bottom->addWidget(fraAction, 0, 0, 3, 1);
    bottom->addWidget(lblProgress, 0, 0, 1, 2);
    bottom->addWidget(pbFileProgress, 1, 0, 1, 2);
    bottom->addWidget(cmdCancel, 2, 0, 1, 2, Qt::AlignHCenter);
    bottom->addWidget(cmdAbout, 0, 2);
    bottom->addWidget(cmdHelp, 1, 2);
    bottom->addWidget(cmdOK, 2, 2);
    // Beside OK, in the free space right of the Action frame, so nothing else moves.
    bottom->addWidget(cmdPreview, 2, 1, Qt::AlignRight);
    bottom->setColumnStretch(1, 1);
    bottom->setColumnMinimumWidth(2, cmdAbout->sizeHint().width());
    bottomArea->setFixedHeight(bottomArea->sizeHint().height());

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(6, 4, 6, 6);
    window->setSpacing(2);
    window->addWidget(fraTarget);
    window->addWidget(fraFileNames);
    window->addWidget(bottomArea);
}

void frmOrvenda::OrderTabStops() {
    QWidget* const order[] = {
        optSelect[1], optSelect[0], txtName,      cmdTest,      chkPDC,        txtGroups,
        txtUsers,     optPasswd[0], optPasswd[1], optPasswd[2], chkMustChange, txtRelationships,
        cmdBrowse[0], cmdBrowse[1], cmdBrowse[2], optAction[0], optAction[1],  optAction[2],
        cmdAbout,     cmdHelp,      cmdPreview,   cmdOK,        cmdCancel};
    for (std::size_t index = 1; index < std::size(order); ++index) {
        setTabOrder(order[index - 1], order[index]);
    }
}

}  // namespace orvenda::ui
