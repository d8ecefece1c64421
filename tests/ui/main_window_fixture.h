#pragma once

// The main window as the operator sees it, shown on the offscreen platform, with everything
// it reaches outside itself replaced: a fresh account database, a temporary program folder
// (for the log, the password file and the help file), the open-file dialog, the programs it
// starts (xdg-open among them) and the modal windows, which a test answers in advance.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QString>
#include <deque>
#include <vector>

#include "program/ui/frm_orvenda.h"
#include "tests/support/fresh_account_database.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/fake_desktop_opener.h"
#include "tests/ui/modal_answerer.h"
#include "tests/ui/started_programs.h"

namespace orvenda::ui::testing {

struct OpenFileRequest {
    QString title;
    QString filter;
    QString startFile;
};

// Clicks an option button or a check box on its indicator: the middle of a wide one is not
// part of the button.
void ClickOption(QAbstractButton* option);

class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest();
    ~MainWindowTest() override;

    // The open-file dialog gives these answers in turn; an empty one is a cancelled dialog.
    std::deque<QString> openFileAnswers;
    std::vector<OpenFileRequest> openFileRequests;

    orvenda::testing::FreshAccountDatabase database;
    orvenda::testing::TempProgramFolder programFolder;
    orvenda::testing::TempFolder data;
    StartedPrograms started;
    FakeDesktopOpener desktop;
    ModalAnswerer modals;
    frmOrvenda window;
};

}  // namespace orvenda::ui::testing
