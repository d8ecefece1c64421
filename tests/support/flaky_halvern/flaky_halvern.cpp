// libflaky_halvern.so: the functions the program binds, each passed on to the real
// libhalvern.so in the same folder unless the plan in FLAKY_HALVERN_PLAN says that this call fails.
//
// A plan is one or more rules separated by ';', each
//     EXPORT:STATUS[:server=NAME][:sent][:after=N][:count=M][:problem=TEXT]
// EXPORT is an export name or '*' for any of them; with server=NAME the rule takes only the
// calls to that server. The first N calls that a rule matches (default 0) are passed on; the M
// calls after them (default -1, every later call) answer STATUS without reaching the real
// library (with :sent, after reaching it: an answer lost on its way back), and GetLastProblem
// then answers TEXT (the rest of the rule, colons included; default empty); later calls are
// passed on again. A call takes the first rule that names it. The plan is read at every call,
// and the counts start afresh whenever its text changes. A plan that cannot be read stops the
// process with a message.
//
// FLAKY_HALVERN_STAND_IN=NAME=REAL names a server that does not exist: calls to NAME reach the
// real library as calls to REAL, as if a second controller held the same accounts.

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/halvern.h"

namespace {

constexpr const char* kPlanVariable = "FLAKY_HALVERN_PLAN";
constexpr const char* kStandInVariable = "FLAKY_HALVERN_STAND_IN";

[[noreturn]] void Stop(const std::string& message) {
    std::fprintf(stderr, "libflaky_halvern: %s\n", message.c_str());
    std::abort();
}

struct Rule {
    std::string exportName;  // or "*"
    std::string server;      // the only server whose calls it takes; empty: any
    bool sent = false;       // the call reaches the library before its answer is replaced
    int32_t status = 0;
    int64_t after = 0;
    int64_t count = -1;
    std::string problem;  // what GetLastProblem answers after a failed call
    int64_t calls = 0;    // calls matched so far
};

// What a planned failure answers instead of the real library.
struct Failure {
    int32_t status;
    std::string problem;
    bool sent;
};

template <typename Number>
Number ParseNumber(std::string_view text, std::string_view rule) {
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        Stop("bad number '" + std::string(text) + "' in rule '" + std::string(rule) + "'");
    }
    return value;
}

// The pieces of `text` between its `separator`s.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

Rule ParseRule(std::string_view text) {
    const std::vector<std::string_view> parts = Split(text, ':');
    if (parts.size() < 2 || parts[0].empty()) {
        Stop("rule '" + std::string(text) + "' is not EXPORT:STATUS[:after=N][:count=M]");
    }
    Rule rule;
    rule.exportName = parts[0];
    rule.status = ParseNumber<int32_t>(parts[1], text);
    for (std::size_t i = 2; i < parts.size(); ++i) {
        if (parts[i].starts_with("problem=")) {
            const std::size_t start = static_cast<std::size_t>(parts[i].data() - text.data());
            rule.problem = text.substr(start + 8);
            break;
        }
        if (parts[i].starts_with("server=")) {
            rule.server = parts[i].substr(7);
        } else if (parts[i] == "sent") {
            rule.sent = true;
        } else if (parts[i].starts_with("after=")) {
            rule.after = ParseNumber<int64_t>(parts[i].substr(6), text);
        } else if (parts[i].starts_with("count=")) {
            rule.count = ParseNumber<int64_t>(parts[i].substr(6), text);
        } else {
            Stop("unknown part '" + std::string(parts[i]) + "' in rule '" + std::string(text) +
                 "'");
        }
    }
    return rule;
}

class Plan {
  public:
    // What the call of `exportName` answers instead of the real library, if anything.
    std::optional<Failure> InjectedFailure(std::string_view exportName, const char* server) {
        const std::lock_guard lock(mutex_);
        const char* variable = std::getenv(kPlanVariable);
        const std::string text = variable == nullptr ? "" : variable;
        if (text != text_) Reset(text);
        for (Rule& rule : rules_) {
            if (rule.exportName != "*" && rule.exportName != exportName) continue;
            if (!rule.server.empty() &&
                (server == nullptr || strcasecmp(rule.server.c_str(), server) != 0)) {
                continue;
            }
            const int64_t call = rule.calls++;
            const bool failing =
                call >= rule.after && (rule.count < 0 || call < rule.after + rule.count);
            if (!failing) return std::nullopt;
            return Failure{rule.status, rule.problem, rule.sent};
        }
        return std::nullopt;
    }

  private:
    void Reset(const std::string& text) {
        text_ = text;
        rules_.clear();
        if (text.empty()) return;
        for (std::string_view rule : Split(text_, ';')) rules_.push_back(ParseRule(rule));
    }

    std::mutex mutex_;
    std::string text_;
    std::vector<Rule> rules_;
};

Plan& ThePlan() {
    static Plan plan;
    return plan;
}

struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

// The real library, loaded from the folder this one was loaded from.
void* RealLibrary() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&RealLibrary), &self) == 0 || self.dli_fname == nullptr) {
        Stop("cannot find where this library was loaded from");
    }
    const std::string path =
        std::filesystem::path(self.dli_fname).parent_path().append("libhalvern.so").string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) Stop(std::string("cannot load the real library: ") + dlerror());
    return library;
}

void* RealExport(const char* exportName) {
    static const std::unique_ptr<void, LibraryCloser> real(RealLibrary());
    void* address = dlsym(real.get(), exportName);
    if (address == nullptr) Stop(std::string("the real library lacks ") + exportName);
    return address;
}

// The explanation of this thread's last planned failure, if its last call failed as planned.
// Trivially destructible: a thread-local destructor would outlive this library once unloaded.
struct PlannedProblem {
    bool active;
    std::size_t size;
    std::array<char, 4096> text;
};
thread_local PlannedProblem plannedProblem{};

// The server a call reaches: the real one for the stand-in's name.
const char* Reached(const char* server) {
    const char* standIn = std::getenv(kStandInVariable);
    if (standIn == nullptr || server == nullptr) return server;
    const char* real = std::strchr(standIn, '=');
    if (real == nullptr) Stop(std::string(kStandInVariable) + " is not NAME=REAL");
    const std::string_view name(standIn, static_cast<std::size_t>(real - standIn));
    return name.size() == std::strlen(server) && strncasecmp(standIn, server, name.size()) == 0
               ? real + 1
               : server;
}

// Every export's server is its first text argument but for the group calls' selector before
// it; `server` names it for the plan, and the call gets it as Reached() makes it.
template <typename Function, typename... Args>
int32_t PassOn(const char* exportName, const char* server, Args... args) {
    const auto injected = ThePlan().InjectedFailure(exportName, server);
    plannedProblem.active = false;
    if (!injected || injected->sent) {
        const int32_t status = reinterpret_cast<Function*>(RealExport(exportName))(args...);
        if (!injected) return status;
    }
    plannedProblem.active = true;
    plannedProblem.size = std::min(injected->problem.size(), plannedProblem.text.size());
    std::copy_n(injected->problem.data(), plannedProblem.size, plannedProblem.text.data());
    return injected->status;
}

}  // namespace

extern "C" {

int32_t CreateUser(const char* server, const UserRecord* user) {
    return PassOn<decltype(CreateUser)>("CreateUser", server, Reached(server), user);
}

int32_t DeleteUser(const char* server, const char* userName) {
    return PassOn<decltype(DeleteUser)>("DeleteUser", server, Reached(server), userName);
}

int32_t GetUserInfo(const char* server, const char* userName, UserRecord* user) {
    return PassOn<decltype(GetUserInfo)>("GetUserInfo", server, Reached(server), userName, user);
}

int32_t SetUserInfo(const char* server, const char* userName, const UserRecord* user) {
    return PassOn<decltype(SetUserInfo)>("SetUserInfo", server, Reached(server), userName, user);
}

int32_t CreateGroup(int32_t global, const char* server, const char* groupName,
                    const char* comment) {
    return PassOn<decltype(CreateGroup)>("CreateGroup", server, global, Reached(server), groupName,
                                         comment);
}

int32_t DeleteGroup(int32_t global, const char* server, const char* groupName) {
    return PassOn<decltype(DeleteGroup)>("DeleteGroup", server, global, Reached(server), groupName);
}

int32_t GetGroupInfo(int32_t global, const char* server, const char* groupName,
                     GroupRecord* group) {
    return PassOn<decltype(GetGroupInfo)>("GetGroupInfo", server, global, Reached(server),
                                          groupName, group);
}

int32_t SetGroupInfo(int32_t global, const char* server, const char* groupName,
                     const GroupRecord* group) {
    return PassOn<decltype(SetGroupInfo)>("SetGroupInfo", server, global, Reached(server),
                                          groupName, group);
}

int32_t GroupAdjustUsers(int32_t add, const char* server, const char* groupName,
                         const char* userName) {
    return PassOn<decltype(GroupAdjustUsers)>("GroupAdjustUsers", server, add, Reached(server),
                                              groupName, userName);
}

int32_t LocalGroupAdjustMembers(int32_t add, const char* server, const char* groupName,
                                const char* memberName) {
    return PassOn<decltype(LocalGroupAdjustMembers)>("LocalGroupAdjustMembers", server, add,
                                                     Reached(server), groupName, memberName);
}

int32_t GetGroupUsers(const char* server, const char* groupName, int32_t listBox,
                      ListWindow* window) {
    return PassOn<decltype(GetGroupUsers)>("GetGroupUsers", server, Reached(server), groupName,
                                           listBox, window);
}

int32_t GetLocalGroupMembers(const char* server, const char* groupName, int32_t listBox,
                             ListWindow* window) {
    return PassOn<decltype(GetLocalGroupMembers)>("GetLocalGroupMembers", server, Reached(server),
                                                  groupName, listBox, window);
}

int32_t GetDomainName(const char* server, char** result) {
    return PassOn<decltype(GetDomainName)>("GetDomainName", server, Reached(server), result);
}

int32_t GetDomainServer(const char* server, const char* domainName, char** result) {
    return PassOn<decltype(GetDomainServer)>("GetDomainServer", server, Reached(server), domainName,
                                             result);
}

int32_t FindDomainController(const char* domainName, int32_t flags, char** controller,
                             char** domain) {
    return PassOn<decltype(FindDomainController)>("FindDomainController", domainName, flags,
                                                  controller, domain);
}

int32_t GetMinPasswordLength(const char* server, int32_t* length) {
    return PassOn<decltype(GetMinPasswordLength)>("GetMinPasswordLength", server, Reached(server),
                                                  length);
}

int32_t GetLastProblem(char* buffer, int32_t size) {
    if (!plannedProblem.active) {
        return reinterpret_cast<decltype(GetLastProblem)*>(RealExport("GetLastProblem"))(buffer,
                                                                                         size);
    }
    if (buffer == nullptr || size < 1) return 87;
    const std::size_t length = std::min(plannedProblem.size, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, plannedProblem.text.data(), length);
    buffer[length] = '\0';
    return length == plannedProblem.size ? 0 : 234;
}

}  // extern "C"
