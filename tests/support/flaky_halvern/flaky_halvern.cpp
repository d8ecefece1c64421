// libflaky_halvern.so: the functions the program binds, each passed on to the real
// libhalvern.so in the same folder unless the plan in FLAKY_HALVERN_PLAN says that this call fails.
//
// A plan is one or more rules separated by ';', each
//     EXPORT:STATUS[:after=N][:count=M][:problem=TEXT]
// EXPORT is an export name or '*' for any of them. The first N calls that a rule matches
// (default 0) are passed on; the M calls after them (default -1, every later call) answer
// STATUS without reaching the real library, and GetLastProblem then answers TEXT (the rest of
// the rule, colons included; default empty); later calls are passed on again. A call takes the
// first rule that names it. The plan is read at every call, and the counts start afresh
// whenever its text changes. A plan that cannot be read stops the process with a message.

#include <dlfcn.h>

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

[[noreturn]] void Stop(const std::string& message) {
    std::fprintf(stderr, "libflaky_halvern: %s\n", message.c_str());
    std::abort();
}

struct Rule {
    std::string exportName;  // or "*"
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
        if (parts[i].starts_with("after=")) {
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
    std::optional<Failure> InjectedFailure(std::string_view exportName) {
        const std::lock_guard lock(mutex_);
        const char* variable = std::getenv(kPlanVariable);
        const std::string text = variable == nullptr ? "" : variable;
        if (text != text_) Reset(text);
        for (Rule& rule : rules_) {
            if (rule.exportName != "*" && rule.exportName != exportName) continue;
            const int64_t call = rule.calls++;
            const bool failing =
                call >= rule.after && (rule.count < 0 || call < rule.after + rule.count);
            if (!failing) return std::nullopt;
            return Failure{rule.status, rule.problem};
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

template <typename Function, typename... Args>
int32_t PassOn(const char* exportName, Args... args) {
    if (const auto injected = ThePlan().InjectedFailure(exportName)) {
        plannedProblem.active = true;
        plannedProblem.size = std::min(injected->problem.size(), plannedProblem.text.size());
        std::copy_n(injected->problem.data(), plannedProblem.size, plannedProblem.text.data());
        return injected->status;
    }
    plannedProblem.active = false;
    return reinterpret_cast<Function*>(RealExport(exportName))(args...);
}

}  // namespace

extern "C" {

int32_t CreateUser(const char* server, const UserRecord* user) {
    return PassOn<decltype(CreateUser)>("CreateUser", server, user);
}

int32_t DeleteUser(const char* server, const char* userName) {
    return PassOn<decltype(DeleteUser)>("DeleteUser", server, userName);
}

int32_t GetUserInfo(const char* server, const char* userName, UserRecord* user) {
    return PassOn<decltype(GetUserInfo)>("GetUserInfo", server, userName, user);
}

int32_t SetUserInfo(const char* server, const char* userName, const UserRecord* user) {
    return PassOn<decltype(SetUserInfo)>("SetUserInfo", server, userName, user);
}

int32_t CreateGroup(int32_t global, const char* server, const char* groupName,
                    const char* comment) {
    return PassOn<decltype(CreateGroup)>("CreateGroup", global, server, groupName, comment);
}

int32_t DeleteGroup(int32_t global, const char* server, const char* groupName) {
    return PassOn<decltype(DeleteGroup)>("DeleteGroup", global, server, groupName);
}

int32_t GetGroupInfo(int32_t global, const char* server, const char* groupName,
                     GroupRecord* group) {
    return PassOn<decltype(GetGroupInfo)>("GetGroupInfo", global, server, groupName, group);
}

int32_t SetGroupInfo(int32_t global, const char* server, const char* groupName,
                     const GroupRecord* group) {
    return PassOn<decltype(SetGroupInfo)>("SetGroupInfo", global, server, groupName, group);
}

int32_t GroupAdjustUsers(int32_t add, const char* server, const char* groupName,
                         const char* userName) {
    return PassOn<decltype(GroupAdjustUsers)>("GroupAdjustUsers", add, server, groupName, userName);
}

int32_t LocalGroupAdjustMembers(int32_t add, const char* server, const char* groupName,
                                const char* memberName) {
    return PassOn<decltype(LocalGroupAdjustMembers)>("LocalGroupAdjustMembers", add, server,
                                                     groupName, memberName);
}

int32_t GetGroupUsers(const char* server, const char* groupName, int32_t listBox,
                      ListWindow* window) {
    return PassOn<decltype(GetGroupUsers)>("GetGroupUsers", server, groupName, listBox, window);
}

int32_t GetLocalGroupMembers(const char* server, const char* groupName, int32_t listBox,
                             ListWindow* window) {
    return PassOn<decltype(GetLocalGroupMembers)>("GetLocalGroupMembers", server, groupName,
                                                  listBox, window);
}

int32_t GetDomainName(const char* server, char** result) {
    return PassOn<decltype(GetDomainName)>("GetDomainName", server, result);
}

int32_t GetDomainServer(const char* server, const char* domainName, char** result) {
    return PassOn<decltype(GetDomainServer)>("GetDomainServer", server, domainName, result);
}

int32_t FindDomainController(const char* domainName, int32_t flags, char** controller,
                             char** domain) {
    return PassOn<decltype(FindDomainController)>("FindDomainController", domainName, flags,
                                                  controller, domain);
}

int32_t GetMinPasswordLength(const char* server, int32_t* length) {
    return PassOn<decltype(GetMinPasswordLength)>("GetMinPasswordLength", server, length);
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
