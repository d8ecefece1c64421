#pragma once

// The completion dialog: the outcome of a run, and the operator's choice to view its log,
// which it records in gbViewLog for the OK command to act on once the dialog has closed.

#include <QDialog>
#include <QPushButton>
#include <QTextEdit>

namespace orvenda::ui {

class frmCompletion final : public QDialog {
    Q_OBJECT

  public:
    explicit frmCompletion(QWidget* owner);

    // Shows `message` in txtMessage; the dialog grows downwards when it needs more lines.
    void SetMessage(const QString& message);

    QTextEdit* txtMessage;
    QPushButton* cmdOK;
    QPushButton* cmdViewLog;

  private:
    void Form_Load();
    void cmdOK_Click();
    void cmdViewLog_Click();
};

}  // namespace orvenda::ui
