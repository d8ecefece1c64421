// Users per second into a real domain controller, three ways in one run on the same DC:
// a whole run of the program (RunDataLoad, its pauses counted, not slept), the raw libnetapi
// calls a run makes for each new user (lookup, level-1 add with password, level-3 set), and
// `samba-tool user create`, one process per user.
//
//   scripts/samba-dc test build/bin/dc_bench [USERS]   (default 500)
//
// Needs the ORVENDA_TEST_DC_* settings and ORVENDA_AUTH_FILE that scripts/samba-dc gives.
// Goal: the run at least 90% of the raw loop's rate and at least 5 times samba-tool's.
//
// With --spread, on a domain of several DCs, in one run: the users loaded by a whole run
// through the PDC, then as many other users by a run spread over every writable DC
// (--spread), and the ratio of their rates:
//
//   scripts/samba-dc test --dcs 2 build/bin/dc_bench --spread [USERS]
//
// libnetapi keeps one context per process, so the raw loop runs in a child forked before
// anything here touches libnetapi; the run then has a process of its own.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_window.h"
#include "platform/netapi/samba/account_flags.h"
#include "platform/netapi/samba/credentials.h"
#include "platform/netapi/samba/libnetapi.h"
#include "platform/netapi/samba/libnetapi_session.h"
#include "platform/system/program_folder.h"
#include "platform/system/sleep.h"
#include "program/commands/run_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
}

// Names no earlier run on the same DC used: a tag of this process, a letter per way, a number.
// Appended piece by piece: GCC 12 at -O3 takes "b" + std::to_string(...) for an overlapping
// copy (a false -Wrestrict).
std::string UserName(char way, long i) {
    std::string name = "b";
    name += std::to_string(getpid());
    name += way;
    name += std::to_string(i);
    return name;
}

// Each new user as a run makes it with the "user name" password policy and must-change.
int RawLoop(const std::string& server, long users) {
    netapi::samba::LibnetapiSession session;
    if (session.Prepare(server) != netapi::NERR_Success) return 1;
    std::string comment = "Loaded by the benchmark";
    std::string empty;
    for (long i = 0; i < users; ++i) {
        std::string name = UserName('r', i);
        uint8_t* found = nullptr;
        ::NetUserGetInfo(server.c_str(), name.c_str(), 3, &found);
        const netapi::samba::LibnetapiBuffer lookup(found);
        if (lookup != nullptr) continue;

        const uint32_t flags = netapi::samba::AcbFlagsOf(netapi::UF_NORMAL_ACCOUNT);
        ::USER_INFO_1 add{};
        add.usri1_name = name.c_str();
        add.usri1_password = name.c_str();
        add.usri1_priv = netapi::USER_PRIV_USER;
        add.usri1_comment = comment.c_str();
        add.usri1_flags = flags;
        uint32_t parameter = 0;
        const auto added = static_cast<netapi::NET_API_STATUS>(
            ::NetUserAdd(server.c_str(), 1, netapi::samba::AsInput(add), &parameter));
        if (added != netapi::NERR_Success) {
            std::fprintf(stderr, "dc_bench: raw add of %s failed (%u): %s\n", name.c_str(), added,
                         session.ErrorText(added).c_str());
            return 1;
        }
        std::string fullName = "Bench User " + std::to_string(i);
        ::USER_INFO_3 rest{};
        rest.usri3_name = name.c_str();
        rest.usri3_password_age = 1;
        rest.usri3_password_expired = 1;
        rest.usri3_priv = netapi::USER_PRIV_USER;
        rest.usri3_flags = flags;
        rest.usri3_full_name = fullName.c_str();
        rest.usri3_comment = comment.c_str();
        rest.usri3_home_dir = rest.usri3_script_path = rest.usri3_profile =
            rest.usri3_home_dir_drive = rest.usri3_usr_comment = empty.c_str();
        rest.usri3_acct_expires = netapi::TIMEQ_FOREVER;
        if (::NetUserSetInfo(server.c_str(), name.c_str(), 3, netapi::samba::AsInput(rest),
                             &parameter) != 0) {
            std::fprintf(stderr, "dc_bench: raw set of %s failed\n", name.c_str());
            return 1;
        }
    }
    return 0;
}

// The raw loop's seconds, measured in a child process with its own libnetapi context.
std::optional<double> RawLoopInChild(const std::string& server, long users) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(pipeEnds[0]);
        const auto start = Clock::now();
        const int status = RawLoop(server, users);
        const double seconds = Seconds(start);
        if (status == 0) (void)!write(pipeEnds[1], &seconds, sizeof seconds);
        _exit(status);
    }
    close(pipeEnds[1]);
    double seconds = 0;
    const bool got = read(pipeEnds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return seconds;
}

// One samba-tool process per user, over LDAP as a remote operator would, as the account of the
// authentication file. samba-tool reads no such file: the password goes to it in PASSWD, never
// on its command line.
std::optional<double> SambaToolLoop(const std::string& server, const std::string& authFile,
                                    long users) {
    std::ifstream file(authFile);
    const netapi::samba::Credentials credentials = netapi::samba::ParseAuthFile(file);
    const std::string account = credentials.domain + "\\" + credentials.username;
    const std::string url = "ldap://" + server;
    std::fflush(nullptr);  // or each child would write our buffered output once more
    const auto start = Clock::now();
    for (long i = 0; i < users; ++i) {
        const std::string name = UserName('t', i);
        const pid_t child = fork();
        if (child < 0) return std::nullopt;
        if (child == 0) {
            if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
            setenv("PASSWD", credentials.password.c_str(), 1);
            execlp("samba-tool", "samba-tool", "user", "create", name.c_str(), "--random-password",
                   "--must-change-at-next-login", "-H", url.c_str(), "-U", account.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "dc_bench: samba-tool user create %s failed\n", name.c_str());
            return std::nullopt;
        }
    }
    return Seconds(start);
}

// The whole run for the same number of new users, into the domain found by name; `way` tags
// the users' names, and `spread` shares them among the domain's writable DCs.
std::optional<double> ProgramRun(const std::string& domain, long users, long& pauses,
                                 char way = 'p', bool spread = false) {
    std::string folder = (std::filesystem::temp_directory_path() / "orvenda-dc-bench-XXXXXX");
    if (mkdtemp(folder.data()) == nullptr) return std::nullopt;
    platform::system::SetProgramFolderForTesting(folder);
    platform::system::SetSleeperForTesting([&pauses](uint32_t) { ++pauses; });
    const std::string groups = folder + "/groups.txt";
    const std::string userFile = folder + "/users.txt";
    const std::string relationships = folder + "/rel.txt";
    std::ofstream(groups, std::ios::binary).flush();
    std::ofstream(relationships, std::ios::binary).flush();
    {
        std::ofstream out(userFile, std::ios::binary);
        for (long i = 0; i < users; ++i) {
            out << UserName(way, i) << ", Bench User " << i << ", Loaded by the benchmark,,,,\r\n";
        }
    }
    orvenda::bench::BenchWindow window({true, domain, true, spread});
    orvenda::SetMainWindow(&window);
    const auto start = Clock::now();
    const orvenda::RunResult result =
        orvenda::RunDataLoad(groups, userFile, relationships, orvenda::kActionAddIgnoreExisting,
                             orvenda::kPasswordUserName, true);
    const double seconds = Seconds(start);
    orvenda::SetMainWindow(nullptr);
    const bool completed = result == orvenda::RunResult::Completed;
    if (!completed)
        std::fprintf(stderr, "dc_bench: the run stopped; its log: %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);
    return completed ? std::optional<double>(seconds) : std::nullopt;
}

void PrintRate(const char* way, long users, double seconds) {
    std::printf("%-28s %8.2f s %8.2f users/s\n", way, seconds,
                static_cast<double>(users) / seconds);
    std::fflush(stdout);
}

// One run through the PDC, then one spread over every writable DC, of `users` new users each.
int SpreadComparison(const std::string& domain, long users) {
    std::printf("%ld new users each way into %s\n", users, domain.c_str());
    long pauses = 0;
    const std::optional<double> single = ProgramRun(domain, users, pauses);
    if (!single) return 1;
    PrintRate("RunDataLoad, the PDC alone:", users, *single);
    const std::optional<double> spread = ProgramRun(domain, users, pauses, 's', true);
    if (!spread) return 1;
    PrintRate("RunDataLoad --spread:", users, *spread);
    std::printf("spread / one DC:  %6.3f\n", *single / *spread);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool spread = argc > 1 && std::string(argv[1]) == "--spread";
    if (spread) {
        --argc;
        ++argv;
    }
    const long users = argc > 1 ? std::atol(argv[1]) : 500;
    const std::string server = Setting("ORVENDA_TEST_DC_SERVER");
    const std::string domain = Setting("ORVENDA_TEST_DC_DOMAIN");
    const std::string authFile = Setting("ORVENDA_AUTH_FILE");
    if (users < 1 || server.empty() || domain.empty() || authFile.empty()) {
        std::fprintf(
            stderr,
            "usage: scripts/samba-dc test build/bin/dc_bench [USERS>0]\n"
            "       scripts/samba-dc test --dcs 2 build/bin/dc_bench --spread [USERS>0]\n");
        return 64;
    }
    setenv("ORVENDA_NETAPI", "samba", 1);
    if (spread) return SpreadComparison(domain, users);

    std::printf("%ld new users each way on %s\n", users, server.c_str());
    const std::optional<double> raw = RawLoopInChild(server, users);
    if (!raw) return 1;
    PrintRate("raw libnetapi loop:", users, *raw);
    long pauses = 0;
    const std::optional<double> run = ProgramRun(domain, users, pauses);
    if (!run) return 1;
    PrintRate("RunDataLoad:", users, *run);
    std::printf("%28s %ld pauses counted, not slept\n", "", pauses);
    const std::optional<double> tool = SambaToolLoop(server, authFile, users);
    if (!tool) return 1;
    PrintRate("samba-tool user create:", users, *tool);
    std::printf("run / raw loop:   %6.3f (goal: at least 0.90)\n", *raw / *run);
    std::printf("run / samba-tool: %6.2f (goal: at least 5)\n", *tool / *run);
    return 0;
}
