#include "program/ui/frm_orvenda.h"

#include <QApplication>
#include <QCloseEvent>
#include <algorithm>
#include <initializer_list>

#include "platform/system/computer_name.h"
#include "platform/system/interrupt.h"
#include "platform/system/registry.h"
#include "program/commands/connection_test.h"
#include "program/commands/preview_command.h"
#include "program/run/prompts.h"
#include "program/run/run_state.h"
#include "program/ui/builtin_viewers.h"
#include "program/ui/desktop_viewers.h"
#include "program/ui/frm_completion.h"
#include "program/ui/frm_splash.h"
#include "program/ui/message_box.h"
#include "program/ui/narrow_text.h"
#include "program/ui/product_art.h"
#include "program/ui/quit_once_viewers_close.h"
#include "program/ui/window_placement.h"

namespace orvenda::ui {
namespace {

constexpr int kWidthTwips = 6690;
constexpr int kHeightTwips = 5520;

bool IsBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

void SetEnabled(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) control->setEnabled(enabled);
}

void SetVisible(std::initializer_list<QWidget*> controls, bool visible) {
    for (QWidget* control : controls) control->setVisible(visible);
}

}  // namespace

frmOrvenda::frmOrvenda(OpenFileDialog openFileDialog)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      dlgCD{std::move(openFileDialog), {}} {
    setObjectName(QStringLiteral("frmOrvenda"));
    setWindowTitle(kAppTitle);
    setWindowIcon(ProductIcon());
    CreateControls();
    ArrangeControls();
    OrderTabStops();
    ConnectHandlers();
    FixClientSize(*this, kWidthTwips, kHeightTwips);
    CenterOnScreen(*this);
    Form_Load();
    SetMainWindow(this);
}

frmOrvenda::~frmOrvenda() {
    SetMainWindow(nullptr);
    SetWaitCursor(false);
}

void frmOrvenda::ConnectHandlers() {
    const auto whenSelected = [this](QButtonGroup* group, void (frmOrvenda::*handler)(int)) {
        connect(group, &QButtonGroup::idToggled, this, [this, handler](int index, bool checked) {
            if (checked) (this->*handler)(index);
        });
    };
    whenSelected(selectGroup_, &frmOrvenda::optSelect_Click);
    whenSelected(actionGroup_, &frmOrvenda::optAction_Click);
    connect(txtUsers, &QLineEdit::textChanged, this, &frmOrvenda::txtUsers_Change);
    for (std::size_t index = 0; index < cmdBrowse.size(); ++index) {
        connect(cmdBrowse[index], &QPushButton::clicked, this,
                [this, index] { cmdBrowse_Click(static_cast<int>(index)); });
    }
    connect(cmdHelp, &QPushButton::clicked, this, &frmOrvenda::cmdHelp_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOrvenda::cmdCancel_Click);
    connect(cmdAbout, &QPushButton::clicked, this, &frmOrvenda::cmdAbout_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmOrvenda::cmdOK_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmOrvenda::cmdPreview_Click);
    connect(cmdTest, &QPushButton::clicked, this, &frmOrvenda::cmdTest_Click);
    // Esc presses Cancel, and only while it is shown.
    cmdCancel->setShortcut(Qt::Key_Escape);
}

void frmOrvenda::Form_Load() { txtName->setText(DisplayText(platform::system::ComputerName())); }

// Each target kind keeps its own name, and the machine kind its PDC choice, while the other
// kind is selected.
void frmOrvenda::optSelect_Click(int index) {
    if (index == 0) {
        lblName->setText(QStringLiteral("Machine &Name"));
        chkPDC->setEnabled(true);
        chkPDC->setChecked(miPdcValue != 0);
        msDomainName = txtName->text();
        txtName->setText(msMachineName);
    } else {
        lblName->setText(QStringLiteral("Domain &Name"));
        miPdcValue = chkPDC->isChecked() ? 1 : 0;
        chkPDC->setChecked(true);
        chkPDC->setEnabled(false);
        msMachineName = txtName->text();
        txtName->setText(msDomainName);
    }
}

// The password options matter only when a user file is named and the action adds accounts.
void frmOrvenda::optAction_Click(int index) {
    EnablePasswordOptions(UserFileNamed() && index != 2);
}

void frmOrvenda::txtUsers_Change() {
    const bool on = UserFileNamed() && !optAction[2]->isChecked();
    EnablePasswordOptions(on);
    if (!on) {
        optPasswd[0]->setChecked(true);
        chkMustChange->setChecked(true);
    }
}

void frmOrvenda::cmdBrowse_Click(int index) {
    const QString chosen = BrowseForFile(dlgCD, this, QStringLiteral("Orvenda Data Files"),
                                         QStringLiteral("Orvenda Data Files(*.txt)"));
    if (chosen.isEmpty()) return;
    const std::array<QLineEdit*, 3> rows{txtGroups, txtUsers, txtRelationships};
    rows[static_cast<std::size_t>(index)]->setText(chosen);
}

void frmOrvenda::cmdHelp_Click() { OpenHelpFile(HelpFilePath(), this); }

void frmOrvenda::cmdCancel_Click() { RequestCancel(); }

void frmOrvenda::cmdAbout_Click() {
    frmSplash splash(platform::system::SystemRegistry(), this);
    splash.FormSetup();
    splash.exec();
}

void frmOrvenda::cmdOK_Click() {
    runSignals_.emplace([this] { OnRunSignal(); });
    closeAsked_ = false;
    const std::optional<RunResult> result = OkCommand(ReadRunSettings());
    const bool signalled = Terminating();
    const bool closed = closeAsked_ && result == RunResult::Abandoned;
    runSignals_.reset();
    if (signalled || closed) EndProgram(signalled);
}

void frmOrvenda::cmdPreview_Click() {
    runSignals_.emplace([this] { OnRunSignal(); });
    closeAsked_ = false;
    const std::optional<PreviewRun> run = PreviewCommand(ReadRunSettings());
    const bool signalled = Terminating();
    // Stopped by the close: a preview changes nothing, so no report waits for the operator.
    const bool closed = closeAsked_ && run && run->result == RunResult::Stopped;
    runSignals_.reset();
    if (signalled || closed) {
        EndProgram(signalled);
        return;
    }
    if (run) {
        ShowReportViewer(QStringLiteral("Orvenda Preview"), DisplayText(PreviewRunText(*run)),
                         this);
    }
}

void frmOrvenda::cmdTest_Click() { TestCommand(); }

void frmOrvenda::closeEvent(QCloseEvent* event) {
    if (!running_) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    closeAsked_ = true;
    RequestCancel();
}

void frmOrvenda::ScreenRun() {
    gbCancel = false;
    running_ = true;
    SetEnabled({txtName, cmdTest, chkPDC, optSelect[0], optSelect[1], txtGroups, txtUsers,
                txtRelationships, cmdBrowse[0], cmdBrowse[1], cmdBrowse[2], optPasswd[0],
                optPasswd[1], optPasswd[2], chkMustChange},
               false);
    SetVisible({fraAction, cmdHelp, cmdOK, cmdPreview, cmdAbout}, false);
    lblProgress->show();
    pbFileProgress->SetLinesRead(0);
    pbFileProgress->show();
    cmdCancel->show();
}

void frmOrvenda::ScreenIdle() {
    SetVisible({lblActiveFile, lblProgress, pbFileProgress, cmdCancel}, false);
    SetVisible({fraAction, cmdHelp, cmdOK, cmdPreview, cmdAbout}, true);
    SetEnabled({txtGroups, txtUsers, txtRelationships, optSelect[0], optSelect[1], cmdBrowse[0],
                cmdBrowse[1], cmdBrowse[2]},
               true);
    if (UserFileNamed() && !optAction[2]->isChecked()) EnablePasswordOptions(true);
    SetEnabled({txtName, cmdTest}, true);
    // A domain target keeps the PDC box checked and disabled.
    chkPDC->setEnabled(optSelect[0]->isChecked());
    running_ = false;
    // Back where the run was started from: hiding OK for the run took the focus elsewhere.
    cmdOK->setFocus();
}

void frmOrvenda::ScreenPreprocess() { ShowPhase(QStringLiteral("Pre-processing...")); }

void frmOrvenda::ScreenLoad() { ShowPhase(QStringLiteral("Loading...")); }

// The countdown takes the phase's place while it runs; the load's phase comes back after it.
void frmOrvenda::ShowTargetWait(const std::string& text) {
    ShowPhase(text.empty() ? QStringLiteral("Loading...") : DisplayText(text));
}

void frmOrvenda::ScreenPreview() { ShowPhase(QStringLiteral("Previewing...")); }

void frmOrvenda::InitProgress(FileKind kind) {
    const QLabel* row = RowLabel(kind);
    lblActiveFile->setGeometry(0, row->y(), lblActiveFile->sizeHint().width(), row->height());
    pbFileProgress->SetLineCount(LinesOfKind(kind));
    lblActiveFile->show();
    Repaint();
}

void frmOrvenda::UpdateProgress(int32_t lines) { pbFileProgress->SetLinesRead(lines); }

void frmOrvenda::FinishProgress(FileKind kind) {
    pbFileProgress->SetLinesRead(LinesOfKind(kind));
    Repaint();
}

void frmOrvenda::Repaint() { repaint(); }

void frmOrvenda::ProcessPendingEvents() {
    QCoreApplication::processEvents();
    if (StopRequested()) RequestCancel();
}

void frmOrvenda::SetWaitCursor(bool waiting) {
    if (waiting == waitCursorShown_) return;
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    waitCursorShown_ = waiting;
}

bool frmOrvenda::StopRequested() {
    return runSignals_ &&
           (platform::system::TakeInterrupt() || platform::system::TerminationSignal() != 0);
}

TargetSettings frmOrvenda::ReadTargetSettings() {
    return {optSelect[1]->isChecked(), ToNarrow(txtName->text()), chkPDC->isChecked()};
}

MessageAnswer frmOrvenda::ShowMessage(const MessageBoxRequest& request) {
    // A program asked to end waits for no operator.
    if (Terminating()) return StoppingAnswer(request.buttons);
    const MessageAnswer answer = ShowMessageBox(this, request);
    // The cancel question is a run's only Yes/No question: No keeps the window open as well.
    if (request.buttons == MessageButtons::YesNo && answer == MessageAnswer::No) {
        closeAsked_ = false;
    }
    return answer;
}

void frmOrvenda::ShowCompletion(const std::string& text) {
    if (Terminating()) {
        gbViewLog = false;  // as the dialog does when it opens
        return;
    }
    frmCompletion dialog(this);
    dialog.SetMessage(DisplayText(text));
    // A run that could not write its log has none to offer.
    dialog.cmdViewLog->setVisible(gLogStarted);
    dialog.exec();
}

void frmOrvenda::ViewLog(const std::string& logFile) { OpenLogFile(logFile, this); }

RunSettings frmOrvenda::ReadRunSettings() const {
    return {ToFileName(txtGroups->text()),        ToFileName(txtUsers->text()),
            ToFileName(txtRelationships->text()), actionGroup_->checkedId() + 1,
            passwdGroup_->checkedId() + 1,        chkMustChange->isChecked()};
}

void frmOrvenda::EndProgram(bool signalled) {
    if (signalled) {
        close();
        QCoreApplication::quit();
        return;
    }
    // The log asked for from the report is still on its way (xdg-open may yet fail and leave
    // it to the program's own viewer): closing the window alone must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    close();
    QuitOnceViewersClose(*this);
}

void frmOrvenda::ShowPhase(const QString& phase) {
    lblProgress->setText(phase);
    Repaint();
}

void frmOrvenda::EnablePasswordOptions(bool on) {
    SetEnabled({optPasswd[0], optPasswd[1], optPasswd[2], chkMustChange}, on);
}

bool frmOrvenda::UserFileNamed() const { return !IsBlank(txtUsers->text()); }

QLabel* frmOrvenda::RowLabel(FileKind kind) const {
    switch (kind) {
        case FileKind::Group:
            return lblGroups;
        case FileKind::User:
            return lblUsers;
        case FileKind::Relationship:
            break;
    }
    return lblRelationships;
}

bool frmOrvenda::Terminating() const {
    return runSignals_ && platform::system::TerminationSignal() != 0;
}

// A box or report that waits for the operator gets the answer that stops the run at once, as at
// a terminal: from Ctrl-C as from a request to end the program, which answers every later box
// too. Otherwise the load's next step takes the signal, as it takes a click on Cancel.
void frmOrvenda::OnRunSignal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    if (Terminating() || platform::system::TakeInterrupt()) AnswerToStop(*modal);
}

}  // namespace orvenda::ui
