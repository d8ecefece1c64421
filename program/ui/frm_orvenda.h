#pragma once

// The operator's main window: the target, the data files and the action of a run, the
// commands that start a run or a connection test, and, during a run, its progress and the
// Cancel button. The run engine reaches it as its RunWindow.

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "program/commands/ok_command.h"
#include "program/run/run_window.h"
#include "program/ui/browse_for_file.h"
#include "program/ui/file_progress_bar.h"
#include "program/ui/run_signals.h"

namespace orvenda::ui {

class frmOrvenda final : public QWidget, public RunWindow {
    Q_OBJECT

  public:
    // Becomes the engine's main window for its lifetime. `openFileDialog` is the dialog the
    // Browse buttons show.
    explicit frmOrvenda(OpenFileDialog openFileDialog = DesktopOpenFileDialog);
    ~frmOrvenda() override;

    void ScreenRun() override;
    void ScreenIdle() override;
    void ScreenPreprocess() override;
    void ScreenLoad() override;
    void ScreenPreview() override;
    void InitProgress(FileKind kind) override;
    void UpdateProgress(int32_t lines) override;
    void FinishProgress(FileKind kind) override;
    void Repaint() override;
    void ProcessPendingEvents() override;
    void SetWaitCursor(bool waiting) override;
    void ShowTargetWait(const std::string& text) override;
    bool StopRequested() override;
    TargetSettings ReadTargetSettings() override;
    MessageAnswer ShowMessage(const MessageBoxRequest& request) override;
    void ShowCompletion(const std::string& text) override;
    void ViewLog(const std::string& logFile) override;

    // The controls. Arrays are indexed as their handlers receive the index.
    QGroupBox* fraTarget;
    QLabel* lblSelect;
    std::array<QRadioButton*, 2> optSelect;  // machine, domain
    QLabel* lblName;
    QLineEdit* txtName;
    QPushButton* cmdTest;
    QCheckBox* chkPDC;

    QGroupBox* fraFileNames;
    QLabel* lblGroups;
    QLineEdit* txtGroups;
    QLabel* lblUsers;
    QLineEdit* txtUsers;
    QLabel* lblPasswd;
    std::array<QRadioButton*, 3> optPasswd;  // none, user name, random
    QCheckBox* chkMustChange;
    QLabel* lblRelationships;
    QLineEdit* txtRelationships;
    std::array<QPushButton*, 3> cmdBrowse;  // groups, users, relationships
    QLabel* lblActiveFile;

    QGroupBox* fraAction;
    std::array<QRadioButton*, 3> optAction;  // add (ignore existing), add (update), delete

    QPushButton* cmdAbout;
    QPushButton* cmdHelp;
    QPushButton* cmdOK;
    QPushButton* cmdPreview;
    QPushButton* cmdCancel;
    QLabel* lblProgress;
    FileProgressBar* pbFileProgress;

  protected:
    // Closing the window during a run asks the run to stop, as Cancel does, instead of
    // leaving it running behind a closed window; when the operator confirms, the program ends
    // once the run's report is closed. A preview stops at once, and the program ends with it.
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateControls();
    void ArrangeControls();
    void OrderTabStops();
    void ConnectHandlers();

    void Form_Load();
    void optSelect_Click(int index);
    void optAction_Click(int index);
    void txtUsers_Change();
    void cmdBrowse_Click(int index);
    void cmdHelp_Click();
    void cmdCancel_Click();
    void cmdAbout_Click();
    void cmdOK_Click();
    void cmdPreview_Click();
    void cmdTest_Click();

    RunSettings ReadRunSettings() const;
    // Ends the program after a run that a signal (at once) or a confirmed close asked to end.
    void EndProgram(bool signalled);
    void ShowPhase(const QString& phase);

    void EnablePasswordOptions(bool on);
    bool UserFileNamed() const;
    QLabel* RowLabel(FileKind kind) const;
    // Whether the program was asked to end (SIGTERM, SIGHUP) during the run in progress.
    bool Terminating() const;
    void OnRunSignal();

    QButtonGroup* selectGroup_;
    QButtonGroup* passwdGroup_;
    QButtonGroup* actionGroup_;
    CommonDialog dlgCD;

    QString msMachineName;
    QString msDomainName;
    int16_t miPdcValue = 0;

    bool running_ = false;
    bool waitCursorShown_ = false;
    std::optional<RunSignals> runSignals_;  // while a run or a preview is in progress
    bool closeAsked_ = false;               // the window was closed during the run in progress
};

}  // namespace orvenda::ui
