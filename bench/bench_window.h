#pragma once

// The window of a benchmark run: confirms everything, shows nothing, and names the target
// the benchmark chose.

#include <string>
#include <utility>

#include "program/run/run_window.h"

namespace orvenda::bench {

class BenchWindow : public RunWindow {
  public:
    explicit BenchWindow(TargetSettings target) : target_(std::move(target)) {}

    void ScreenRun() override {}
    void ScreenIdle() override {}
    void ScreenPreprocess() override {}
    void ScreenLoad() override {}
    void ScreenPreview() override {}
    void InitProgress(FileKind) override {}
    void UpdateProgress(int32_t) override {}
    void FinishProgress(FileKind) override {}
    void Repaint() override {}
    void ProcessPendingEvents() override {}
    void SetWaitCursor(bool) override {}
    void ShowTargetWait(const std::string&) override {}
    TargetSettings ReadTargetSettings() override { return target_; }
    MessageAnswer ShowMessage(const MessageBoxRequest&) override { return MessageAnswer::Ok; }
    void ShowCompletion(const std::string&) override {}
    void ViewLog(const std::string&) override {}

  private:
    TargetSettings target_;
};

}  // namespace orvenda::bench
