/*
 * Puts a shell script named xdg-open into a temporary folder and steers it through files beside
 * it. A test writes or removes marker files, the script looks for them on each run, and the script
 * appends to two logs that the test reads back. The two processes share nothing but the folder.
 */
#include "tests/ui/fake_desktop_opener.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvenda::ui::testing {
namespace {

// PATH holds only this folder, so the script names every other program by its full path. The
// call is recorded before the hold, so a test can see a call in progress.
constexpr const char* kScript = R"(#!/bin/sh
folder=$(/usr/bin/dirname "$0")
line=
for argument in "$@"; do line="$line${line:+ | }$argument"; done
printf '%s\n' "$line" >> "$folder/calls"
i=0
while [ -e "$folder/hold" ] && [ $i -lt 500 ]; do /usr/bin/sleep 0.02; i=$((i+1)); done
if [ -e "$folder/slow" ]; then /usr/bin/sleep 0.3; fi
if [ -e "$folder/crash" ]; then kill -KILL $$; fi
printf '%s\n' "$line" >> "$folder/ended"
exit $(/usr/bin/cat "$folder/status")
)";

}  // namespace

// folder_ is declared before path_, so the folder exists when its path goes into PATH.
FakeDesktopOpener::FakeDesktopOpener() : path_("PATH", folder_.path().c_str()) {
    const std::string script = folder_.WriteFile("xdg-open", kScript);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The script reads its exit status from this file, so it must exist before the first call.
    EndWith(0);
}

void FakeDesktopOpener::EndWith(int status) {
    folder_.WriteFile("status", std::to_string(status) + "\n");
}

void FakeDesktopOpener::Crash() { folder_.WriteFile("crash", ""); }

void FakeDesktopOpener::Uninstall() { std::filesystem::remove(folder_.PathOf("xdg-open")); }

void FakeDesktopOpener::Hold() { folder_.WriteFile("hold", ""); }

void FakeDesktopOpener::Release() { std::filesystem::remove(folder_.PathOf("hold")); }

void FakeDesktopOpener::TakeTime() { folder_.WriteFile("slow", ""); }

std::vector<std::string> FakeDesktopOpener::calls() const { return Lines("calls"); }

std::vector<std::string> FakeDesktopOpener::endedCalls() const { return Lines("ended"); }

std::vector<std::string> FakeDesktopOpener::Lines(const char* name) const {
    // A log that no call has written yet fails to open, which gives an empty list.
    std::ifstream in(folder_.PathOf(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace orvenda::ui::testing
