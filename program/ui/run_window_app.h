#pragma once

namespace orvenda::ui {

// Runs the program with its window: creates the application, shows the main window and
// returns the exit status when the operator has closed it.
int RunWindowApp(int argc, char** argv);

}  // namespace orvenda::ui
