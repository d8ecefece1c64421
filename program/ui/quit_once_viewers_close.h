#pragma once

// The end of the program once the operator has closed its window but still waits for a file
// it opened for them: the run log asked for from the report.

#include <QWidget>

namespace orvenda::ui {

// Quits the application as soon as `window`, closed, shows nothing more: every xdg-open it
// started has answered (its failure opens the program's own viewer instead), and every window
// of its own (a viewer, a box) is closed. Those windows go when closed (WA_DeleteOnClose).
void QuitOnceViewersClose(QWidget& window);

}  // namespace orvenda::ui
