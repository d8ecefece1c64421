#include "tests/batch/batch_fixture.h"

#include <regex>

#include "platform/system/computer_name.h"
#include "tests/support/log_file.h"

namespace orvenda::testing {

BatchProgramTest::BatchProgramTest()
    : computer(platform::system::ComputerName()), server("\\\\" + computer) {}

std::string BatchProgramTest::Log() const { return MaskedLog(copy.PathOf("Orvenda.Log")); }

std::string BatchProgramTest::LongUserFile(int count) const {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += "user" + std::to_string(i) + ",,,,,,\r\n";
    return data.WriteFile("long-users.txt", lines);
}

std::vector<int> BatchProgramTest::UsersIn(const std::string& passwords) {
    std::vector<int> users;
    const std::regex line("user(\\d+) +\\S+\r\n");
    for (auto it = std::sregex_iterator(passwords.begin(), passwords.end(), line);
         it != std::sregex_iterator(); ++it) {
        users.push_back(std::stoi((*it)[1].str()));
    }
    return users;
}

}  // namespace orvenda::testing
