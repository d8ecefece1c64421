/*
 * Finds out how this process can log on to the domain. FindCredentials prefers an existing
 * Kerberos ticket cache and otherwise reads the authentication file named in the environment,
 * after checking its type and mode. When neither serves, the returned object carries a problem
 * text for the operator, so callers must look at that before using the rest.
 */
#include "platform/netapi/samba/credentials.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace netapi::samba {
namespace {

constexpr const char* kAuthFileVariable = "ORVENDA_AUTH_FILE";

std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// A cache that kinit filled: KRB5CCNAME names it, else the default file of this user. A
// memory cache lives only in this process: libnetapi names one of its own there once it has
// logged on with a password, which is no ticket of the operator's.
bool HasTicketCache() {
    const char* named = std::getenv("KRB5CCNAME");
    if (named != nullptr && *named != '\0') {
        const std::string_view name = named;
        if (name.starts_with("MEMORY:")) return false;
        // Cuts the five characters of the prefix: "FILE:/tmp/x" is looked up as "/tmp/x".
        if (name.starts_with("FILE:")) return FileExists(std::string(name.substr(5)));
        // Must come after the two prefix tests, since those names contain a colon too. Such caches
        // are taken as present without a look inside.
        if (name.find(':') != std::string_view::npos) return true;  // KEYRING:, KCM:, DIR:
        return FileExists(std::string(name));
    }
    return FileExists("/tmp/krb5cc_" + std::to_string(::getuid()));
}

}  // namespace

Credentials::~Credentials() { std::fill(password.begin(), password.end(), '\0'); }

Credentials ParseAuthFile(std::istream& file) {
    Credentials credentials;
    std::string line;
    while (std::getline(file, line)) {
        // Only the first = separates, so "password = a=b" gives the value "a=b". Lines without one
        // are skipped, and a repeated key keeps its last value.
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = Lowered(Trimmed(std::string_view(line).substr(0, equals)));
        std::string value = Trimmed(std::string_view(line).substr(equals + 1));
        if (key == "username") credentials.username = std::move(value);
        if (key == "password") credentials.password = std::move(value);
        if (key == "domain") credentials.domain = std::move(value);
        std::fill(line.begin(), line.end(), '\0');
    }
    return credentials;
}

Credentials FindCredentials() {
    Credentials none;
    if (HasTicketCache()) {
        none.useTicketCache = true;
        return none;
    }
    const char* path = std::getenv(kAuthFileVariable);
    if (path == nullptr || *path == '\0') {
        none.problem =
            "No credentials for the domain: get a Kerberos ticket with kinit, or name a Samba "
            "authentication file (username =, password =, domain = lines, mode 0600) with " +
            std::string(kAuthFileVariable) + ".";
        return none;
    }
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is accepted, while a directory or
    // device is refused.
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        none.problem = std::string(kAuthFileVariable) + " names " + path +
                       ", which is not a file that can be read. Name the authentication file "
                       "with its full path.";
        return none;
    }
    // Any permission bit for group or others is enough to refuse: 0640 leaves 040 under the mask,
    // 0600 leaves 0.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        none.problem = "The authentication file " + std::string(path) +
                       " can be read or changed by others, so it is not used. Make it private "
                       "with: chmod 600 " +
                       path;
        return none;
    }
    std::ifstream file(path);
    Credentials found = ParseAuthFile(file);
    // Reading to the end sets eof. A file that failed to open never reaches it, so this test
    // catches that case as well as a read that broke off.
    if (!file.eof() || found.username.empty()) {
        none.problem = "The authentication file " + std::string(path) +
                       " could not be read or names no user (a line username = NAME is needed).";
        return none;
    }
    return found;
}

}  // namespace netapi::samba
