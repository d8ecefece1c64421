/*
 * Applies a load's lines through one worker process per domain controller while keeping the
 * results in the order of the lines. Apply picks the controller, sends the request over that
 * worker's socket and queues a pending line; After queues steps that run in this process.
 * FinishOldest takes the front of the queue, waits for its worker's answer, then logs it, records
 * the password and calls the line's finish function. BeginFile sets the kind and password file
 * that later lines use. Finish drains the queue before it lets the workers end, while a load that
 * stops early kills them.
 */
#include "program/spread/spread_load.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "platform/system/program_folder.h"
#include "program/load/pending_password.h"
#include "program/run/problem_report.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/spread/spread_rule.h"

namespace orvenda {
namespace {

// Lines a worker holds at once: enough to keep its DC busy while this process waits for an
// earlier line of another DC.
constexpr int kLinesInFlightPerWorker = 4;

// The descriptor a worker reads its lines from and writes their outcomes to.
constexpr int kWorkerSocket = 3;

std::string WorkerProgramPath() {
    std::error_code unknown;
    // The link leads to the running executable, so the worker is looked for beside it whatever the
    // current folder is.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", unknown);
    const std::string path = (self.parent_path() / kSpreadWorkerProgramName).string();
    if (unknown || ::access(path.c_str(), X_OK) != 0) {
        throw RunError("Cannot spread the load: the program '" + path +
                       "' that applies lines on each domain controller is missing. Reinstall "
                       "Orvenda.");
    }
    return path;
}

[[noreturn]] void StopSpreadLoad(const std::string& why) {
    throw RunError(why +
                   " The load spread over the domain stopped. Once every domain controller "
                   "answers, run the same load again with --spread: each line goes to the "
                   "domain controller it went to before, which finds what this load made.");
}

AwaitedAccount::Kind KindOfAccount(FileKind kind, const DirectiveState& state) {
    if (kind == FileKind::User) return AwaitedAccount::Kind::User;
    return state.groupType == GroupType::Global ? AwaitedAccount::Kind::GlobalGroup
                                                : AwaitedAccount::Kind::LocalGroup;
}

}  // namespace

SpreadLoad::SpreadLoad(std::vector<std::string> servers)
    : servers_(std::move(servers)), workers_(servers_.size()), linesApplied_(servers_.size(), 0) {
    // Checked before any process is started, so a missing program leaves nothing to clean up.
    const std::string program = WorkerProgramPath();
    try {
        for (std::size_t index = 0; index < servers_.size(); ++index) {
            StartWorker(index, program);
        }
    } catch (const RunError&) {
        // The destructor does not run for an object whose constructor throws, so the workers
        // already started are ended here.
        EndWorkers(true);
        throw;
    }
}

SpreadLoad::~SpreadLoad() { EndWorkers(true); }

void SpreadLoad::StartWorker(std::size_t index, const std::string& workerProgram) {
    int ends[2];
    // Close-on-exec keeps this pair out of workers started later. A copy held there would keep
    // this worker from seeing the end of its stream.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        throw SystemError("Cannot start the worker for " + servers_[index], errno);
    }
    // Taken before the fork, so that the child has something to compare its parent with.
    const pid_t parent = ::getpid();
    char* const arguments[] = {const_cast<char*>(workerProgram.c_str()), nullptr};
    std::fflush(nullptr);  // or the worker would write this process's buffered output again
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls until exec. The worker dies with this process, and
        // stands outside the terminal's process group: Ctrl-C is the run's to handle.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal will come; a changed parent
        // process id shows that.
        if (::getppid() != parent) ::_exit(1);
        ::setpgid(0, 0);
        // The signal mask survives exec, so a signal blocked in this process would otherwise stay
        // blocked in the worker.
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int devNull = ::open("/dev/null", O_RDWR);
        // Standard input and output go to /dev/null, while standard error stays the run's. When
        // the socket already is descriptor 3, dup2 does nothing and leaves close-on-exec set,
        // which is why the flag is cleared separately afterwards.
        if (::dup2(ends[1], kWorkerSocket) < 0 || devNull < 0 || ::dup2(devNull, 0) < 0 ||
            ::dup2(devNull, 1) < 0) {
            ::_exit(127);
        }
        ::fcntl(kWorkerSocket, F_SETFD, 0);
        ::close_range(kWorkerSocket + 1, ~0U, 0);
        ::execv(workerProgram.c_str(), arguments);
        ::_exit(127);
    }
    // Saved at once, because the close that follows may change errno.
    const int forkError = errno;
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        throw SystemError("Cannot start the worker for " + servers_[index], forkError);
    }
    // Stored before the setup is sent, so that EndWorkers finds this process if the sending fails.
    workers_[index].pid = pid;
    workers_[index].socket = ends[0];
    WorkerSetup setup{servers_[index], static_cast<int32_t>(index), platform::system::StateFolder(),
                      glAction, giMustChange};
    // The setup has to be the first frame on the stream, ahead of any line request.
    if (!WriteFrame(ends[0], Encode(setup))) {
        StopSpreadLoad("The worker for " + servers_[index] + " did not start.");
    }
}

// Pending lines keep no password file of their own: FinishOldest uses the one set here. Lines of
// the previous file must therefore be drained before the next file begins.
void SpreadLoad::BeginFile(FileKind kind, PasswordFile* passwordFile) {
    kind_ = kind;
    passwordFile_ = passwordFile;
}

void SpreadLoad::After(std::function<void()> finish) {
    // With nothing pending the step runs at once; otherwise it takes its turn behind the lines
    // already handed over, which keeps the order of the file.
    if (pending_.empty()) {
        finish();
        return;
    }
    PendingLine line;
    line.finishHere = std::move(finish);
    pending_.push_back(std::move(line));
}

void SpreadLoad::Apply(int32_t lineNumber, FieldSet& fields, const DirectiveState& state,
                       std::function<void(const LineEnd&)> finish) {
    LineRequest request{kind_, state, {}, {}, -1, {}};
    for (const auto& field : fields) request.fields.emplace_back(field.name, field.value);
    // A membership line's names as the line applies them: its item and the others.
    std::string item;
    std::vector<std::string> related;
    if (kind_ == FileKind::Relationship) {
        // The item is taken out of a copy, so the caller's fields and the request still have it.
        FieldSet others = fields;
        item = others.Remove("Item");
        for (const auto& field : others) related.push_back(field.value);
    }
    const std::string name = kind_ == FileKind::Relationship ? std::string() : fields.Value("Name");
    const std::size_t index =
        DcIndexOfAccount(RoutingAccount(kind_, name, state.mode, item, related), servers_.size());
    // With four lines in flight for this worker, the oldest pending lines are finished until one
    // of its own is done. Lines of other workers may have to be finished on the way, because the
    // queue is not reordered.
    Worker& worker = workers_[index];
    while (worker.inFlight >= kLinesInFlightPerWorker) FinishOldest();

    PendingLine line;
    line.worker = index;
    line.finishApplied = std::move(finish);
    line.lineNumber = lineNumber;
    line.account = name;
    line.accountKind = KindOfAccount(kind_, state);
    if (kind_ == FileKind::User && IsAddAction()) {
        request.password = MakePassword(name, fields.Value("FullName"));
        if (passwordFile_ != nullptr) {
            // Slots run 0, 1, 2, 3 and then 0 again. At most three of this worker's lines are
            // still in flight here, and they finish in order, so a slot comes round again only
            // after the line that had it is finished.
            request.passwordSlot = worker.nextSlot;
            worker.nextSlot = (worker.nextSlot + 1) % kLinesInFlightPerWorker;
        }
    }
    if (kind_ == FileKind::Relationship && IsAddAction()) {
        // Routing needed the item apart from the other names; here they are checked together.
        // Names made on this line's own controller are left out, since that controller already has
        // them.
        related.push_back(item);
        request.awaited = MadeElsewhere(related, index);
    }
    line.password = request.password;
    line.passwordSlot = request.passwordSlot;
    if (!WriteFrame(worker.socket, Encode(request))) {
        StopSpreadLoad("The worker for " + servers_[index] + " ended unexpectedly.");
    }
    // Counted and queued only once the whole request is sent, so FinishOldest does not wait for an
    // answer to a request that never left.
    ++worker.inFlight;
    pending_.push_back(std::move(line));
}

void SpreadLoad::Drain() {
    while (!pending_.empty()) FinishOldest();
}

void SpreadLoad::Finish() {
    Drain();
    EndWorkers(false);
}

void SpreadLoad::FinishOldest() {
    // Taken off the queue before its finish function runs, so that one that throws does not leave
    // the line to be finished twice.
    PendingLine line = std::move(pending_.front());
    pending_.pop_front();
    if (!line.worker) {
        line.finishHere();
        return;
    }
    const std::size_t index = *line.worker;
    // Waits for this worker even if another has already answered. The other answers stay in their
    // sockets meanwhile, which keeps the log in line order.
    const AppliedLine applied = ReceiveFrom(index);
    --workers_[index].inFlight;
    ++linesApplied_[index];
    WriteLog("Line " + std::to_string(line.lineNumber) + " on " + servers_[index]);
    WriteFormattedLog(applied.log);
    for (const std::string& problem : applied.problems) ShowProblemOnce(problem);
    // A password is recorded only for an account that was really created. passwordHeld must not be
    // set for a line sent without a slot, as passwordFile_ may then be null.
    if (applied.passwordHeld && applied.result.accountCreated) {
        passwordFile_->Record(line.account, line.password);
        // Only now that the password file has it: the worker's record goes.
        PendingPassword(WorkerPendingPasswordFileName(index, line.passwordSlot)).Clear();
    }
    // Filled as lines finish, so MadeElsewhere does not see an account whose line is still
    // pending.
    if (applied.result.accountCreated) made_[AccountKey(line.account)] = {index, line.accountKind};
    // Runs before the check for an unreachable controller, so the caller learns this line's
    // outcome before the exception ends the load.
    line.finishApplied(LineEnd::Applied(applied.result));
    if (applied.result.TargetUnreachable()) {
        StopSpreadLoad("The domain controller " + servers_[index] + " does not answer.");
    }
}

AppliedLine SpreadLoad::ReceiveFrom(std::size_t index) {
    // An answer carries no line number, so a worker has to answer in the order in which it was
    // sent its lines.
    const std::optional<std::string> frame = ReadFrame(workers_[index].socket);
    if (!frame) StopSpreadLoad("The worker for " + servers_[index] + " ended unexpectedly.");
    return DecodeApplied(*frame);
}

std::vector<AwaitedAccount> SpreadLoad::MadeElsewhere(const std::vector<std::string>& names,
                                                      std::size_t dcIndex) const {
    std::vector<AwaitedAccount> elsewhere;
    for (const std::string& name : names) {
        const auto made = made_.find(AccountKey(name));
        if (made != made_.end() && made->second.first != dcIndex) {
            elsewhere.push_back({name, made->second.second});
        }
    }
    return elsewhere;
}

void SpreadLoad::EndWorkers(bool kill) {
    for (Worker& worker : workers_) {
        if (worker.pid < 0) continue;
        // The parameter hides the function of the same name, hence the leading colons.
        if (kill) ::kill(worker.pid, SIGKILL);
        // At the end of its stream an idle worker ends.
        ::close(worker.socket);
        int status = 0;
        // A wait interrupted by a signal is repeated, or the ended worker would remain as a
        // zombie.
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Sets the pid back to -1, so a second call, such as the destructor's after Finish, passes
        // this worker over.
        worker = {};
    }
}

}  // namespace orvenda
