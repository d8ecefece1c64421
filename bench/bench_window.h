#pragma once

// The window of a benchmark run: confirms everything, shows nothing, and names the target
// the benchmark chose.

#include "program/run/quiet_window.h"

namespace orvenda::bench {

class BenchWindow : public QuietWindow {
  public:
    using QuietWindow::QuietWindow;

    MessageAnswer ShowMessage(const MessageBoxRequest&) override { return MessageAnswer::Ok; }
};

}  // namespace orvenda::bench
