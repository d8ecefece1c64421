#pragma once

// A window for a run with no operator at a screen: it shows nothing, processes no events and
// answers every question with its default button; the target is the one it was given.

#include <string>
#include <utility>

#include "program/run/run_window.h"

namespace orvenda {

class QuietWindow : public RunWindow {
  public:
    explicit QuietWindow(TargetSettings target = {}) : target_(std::move(target)) {}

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
    MessageAnswer ShowMessage(const MessageBoxRequest& request) override {
        return request.defaultAnswer;
    }
    void ShowCompletion(const std::string&) override {}
    void ViewLog(const std::string&) override {}

  private:
    TargetSettings target_;
};

}  // namespace orvenda
