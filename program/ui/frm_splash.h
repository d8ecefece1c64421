#pragma once

// The About box: the program's title, version and picture, and a way to the system's
// information program.

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/system/registry.h"

namespace orvenda::ui {

class frmSplash final : public QDialog {
    Q_OBJECT

  public:
    // `registry` names the system-information program.
    frmSplash(platform::system::Registry& registry, QWidget* owner);

    // Fills in the title and the version; called before the box is shown.
    void FormSetup();

    QFrame* Frame1;
    QLabel* Picture1;
    QLabel* lblProdName;
    QLabel* lblProdVer;
    QPushButton* cmdSysInfo;
    QPushButton* cmdOK;

  private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();

    platform::system::Registry& registry_;
};

}  // namespace orvenda::ui
