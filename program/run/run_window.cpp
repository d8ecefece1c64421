/*
 * Holds the one window pointer the engine reaches through MainWindow, which throws until
 * SetMainWindow has stored a window.
 */
#include "program/run/run_window.h"

#include <stdexcept>

namespace orvenda {
namespace {
RunWindow* gMainWindow = nullptr;
}

RunWindow& MainWindow() {
    if (gMainWindow == nullptr) throw std::logic_error("SetMainWindow must be called before a run");
    return *gMainWindow;
}

void SetMainWindow(RunWindow* window) { gMainWindow = window; }

}  // namespace orvenda
