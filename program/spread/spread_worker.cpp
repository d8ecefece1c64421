#include "program/spread/spread_worker.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include "platform/system/program_folder.h"
#include "platform/system/sleep.h"
#include "program/accounts/account_records.h"
#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/load/data_line_item.h"
#include "program/load/pending_password.h"
#include "program/run/quiet_window.h"
#include "program/run/run_log.h"

namespace orvenda {
namespace {

using Clock = std::chrono::steady_clock;

// Replication between DCs lags a few seconds, ten under a heavy load: a minute is plenty.
constexpr auto kLongestReplicationWait = std::chrono::seconds(60);
constexpr uint32_t kReplicationPollMilliseconds = 500;

// A DC short of resources gets a breather a few times, as the run's own pause gives it.
constexpr int kResourceRetries = 3;
constexpr uint32_t kResourceRetryMilliseconds = 2000;

std::size_t gDcIndex = 0;

bool RetryAfterBreather(int refusals) {
    if (refusals > kResourceRetries) return false;
    platform::system::Sleep(kResourceRetryMilliseconds);
    return true;
}

// The account's status on the worker's DC: found, not found, or the DC's failure.
int32_t LookUp(const AwaitedAccount& account) {
    if (account.kind == AwaitedAccount::Kind::User) {
        OperationResult unused;
        UserRecord user;
        return LookUpUser(unused, gsServer, account.name, user).status;
    }
    GroupRecord group = BlankGroupRecord();
    const int32_t global =
        account.kind == AwaitedAccount::Kind::GlobalGroup ? halvern::kTrue : halvern::kFalse;
    return halvern::GetGroupInfo(global, gsServer, account.name, group);
}

bool IsNotFound(int32_t status) {
    return status == halvern::kUserNotFound || status == halvern::kGroupNotFound;
}

// Waits until each of `awaited` is on this DC, for a minute at most in all; the line is then
// applied, and its failure, if any, says what is missing.
void WaitUntilReplicated(const std::vector<AwaitedAccount>& awaited) {
    const auto start = Clock::now();
    for (const AwaitedAccount& account : awaited) {
        bool waited = false;
        while (IsNotFound(LookUp(account))) {
            if (Clock::now() - start >= kLongestReplicationWait) {
                WriteLog("'" + account.name + "', made by this load on another domain " +
                         "controller, had not replicated to " + gsServer + " after " +
                         std::to_string(kLongestReplicationWait.count()) + " s");
                return;
            }
            waited = true;
            platform::system::Sleep(kReplicationPollMilliseconds);
        }
        if (waited) {
            const auto seconds =
                std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
            WriteLog("Waited " + std::to_string(seconds) + " s for '" + account.name +
                     "', made by this load on another domain controller, to replicate to " +
                     gsServer);
        }
    }
}

// Holds a new user's password, made by the parent, in this worker's record for the line's
// slot; the parent clears the record once its password file has the password.
class WorkerPasswordKeeper final : public NewPasswordKeeper {
  public:
    explicit WorkerPasswordKeeper(const LineRequest& request) : request_(request) {}

    std::string Hold(const std::string& server, const std::string& userName,
                     std::string_view) override {
        if (request_.passwordSlot >= 0) {
            record_.emplace(WorkerPendingPasswordFileName(gDcIndex, request_.passwordSlot));
            record_->Hold({server, userName, request_.password});
        }
        return request_.password;
    }

    // A create that surely made nothing needs no record; one whose DC was lost leaves it for
    // the next run to settle.
    void Settle(const OperationResult& result) override {
        if (record_ && !result.accountCreated && !result.TargetUnreachable()) record_->Clear();
    }

    bool held() const { return record_ && !record_->held().empty(); }

  private:
    const LineRequest& request_;
    std::optional<PendingPassword> record_;
};

// The worker has no window: what the run would show in a box goes to the parent's, with the
// line's outcome.
class WorkerWindow final : public QuietWindow {
  public:
    std::vector<std::string>* shown = nullptr;  // the current line's

    MessageAnswer ShowMessage(const MessageBoxRequest& request) override {
        if (shown != nullptr) shown->push_back(request.text);
        return request.defaultAnswer;
    }
};

WorkerWindow gWorkerWindow;

}  // namespace

void SetUpWorker(const WorkerSetup& setup) {
    platform::system::SetStateFolder(setup.stateFolder);
    SetMainWindow(&gWorkerWindow);
    gsServer = setup.server;
    gDcIndex = static_cast<std::size_t>(setup.dcIndex);
    glAction = setup.action;
    giMustChange = setup.mustChange;
}

AppliedLine ApplyRequestedLine(const LineRequest& request) {
    AppliedLine applied;
    KeepFormattedLogInMemory(applied.log);
    gWorkerWindow.shown = &applied.problems;
    WaitUntilReplicated(request.awaited);
    FieldSet fields;
    for (const auto& [name, value] : request.fields) {
        if (name) {
            fields.Add(value, *name);
        } else {
            fields.Add(value);
        }
    }
    WorkerPasswordKeeper keeper(request);
    const DataLineItem item(request.kind, fields, request.state, &keeper);
    applied.result = item.Apply(RetryAfterBreather);
    applied.passwordHeld = keeper.held();
    gWorkerWindow.shown = nullptr;
    CloseLog();
    return applied;
}

int ServeSpreadLoad(int fd) {
    try {
        const std::optional<std::string> setup = ReadFrame(fd);
        if (!setup) return 0;
        SetUpWorker(DecodeSetup(*setup));
        while (const std::optional<std::string> frame = ReadFrame(fd)) {
            if (!WriteFrame(fd, Encode(ApplyRequestedLine(DecodeRequest(*frame))))) return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvenda: the worker for %s stopped: %s\n", gsServer.c_str(),
                     error.what());
        return 1;
    }
}

}  // namespace orvenda
