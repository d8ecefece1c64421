#pragma once

// A load spread over a domain's writable DCs: one worker process per DC (libnetapi serves one
// server per process), each started from the program's folder, dying with this process and
// out of the terminal's reach, so that Ctrl-C comes to the run alone, which then lets every
// line in flight finish. This process reads the files, chooses each line's DC (spread_rule.h),
// sends the line to that DC's worker and finishes the lines in the files' order as their
// outcomes come back, so the run keeps one log, one password file, one rejects file per data
// file and one journal.

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "program/load/line_dispatch.h"
#include "program/spread/spread_messages.h"

namespace orvenda {

// The program each worker runs, beside the running program.
inline constexpr const char* kSpreadWorkerProgramName = "orvenda-spread-worker";

class SpreadLoad final : public LineDispatch {
  public:
    // Starts a worker for each of `servers` ("\\name", the PDC first); raises a RunError when
    // one cannot be started.
    explicit SpreadLoad(std::vector<std::string> servers);
    // Workers still running are killed: the run stopped.
    ~SpreadLoad() override;
    SpreadLoad(const SpreadLoad&) = delete;
    SpreadLoad& operator=(const SpreadLoad&) = delete;

    void BeginFile(FileKind kind, PasswordFile* passwordFile) override;
    void After(std::function<void()> finish) override;
    void Apply(int32_t lineNumber, FieldSet& fields, const DirectiveState& state,
               std::function<void(const LineEnd&)> finish) override;
    void Drain() override;

    // Every line is finished: the workers are told so and waited for.
    void Finish();

    // How many lines each DC applied, in the order of the servers.
    const std::vector<long>& linesApplied() const { return linesApplied_; }

  private:
    struct Worker {
        pid_t pid = -1;
        int socket = -1;
        int inFlight = 0;
        int nextSlot = 0;
    };
    // A line handed over and not yet finished: one applied by a worker, or one finished as it
    // comes (`worker` empty).
    struct PendingLine {
        std::optional<std::size_t> worker;
        std::function<void()> finishHere;
        std::function<void(const LineEnd&)> finishApplied;
        std::string account;  // the user or group the line names, for a line that makes one
        AwaitedAccount::Kind accountKind = AwaitedAccount::Kind::User;
        std::string password;
        int32_t passwordSlot = -1;
        int32_t lineNumber = 0;
    };

    void StartWorker(std::size_t index, const std::string& workerProgram);
    // Finishes the oldest line handed over, waiting for its outcome.
    void FinishOldest();
    AppliedLine ReceiveFrom(std::size_t index);
    // The accounts in `names` that this load made on a DC other than the `dcIndex`th.
    std::vector<AwaitedAccount> MadeElsewhere(const std::vector<std::string>& names,
                                              std::size_t dcIndex) const;
    void EndWorkers(bool kill);

    std::vector<std::string> servers_;
    std::vector<Worker> workers_;
    std::vector<long> linesApplied_;
    std::deque<PendingLine> pending_;
    FileKind kind_ = FileKind::Group;
    PasswordFile* passwordFile_ = nullptr;
    // By the name in upper case: the DC and kind of each account this load made.
    std::unordered_map<std::string, std::pair<std::size_t, AwaitedAccount::Kind>> made_;
};

}  // namespace orvenda
